// Device storage: atomic writes, reading back, bad files, saved accounts.
#include "platform/device_storage.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace court::platform {
namespace {

// Device storage is tested against real files in a temporary folder, mostly by writing through one
// object and opening the folder again to see what reached the disk. The replaced file operations
// below fail at the two steps of a save, writing the temporary file and renaming it into place, to
// show that the old contents outlive both. The remembered account names are kept in the same
// storage, so they are held to the same promise.
class DeviceStorageTest : public testing::TempFolder {};

// Writes only half of the temporary file and then "dies".
class DyingFileOps : public FileOps {
 public:
  // The result of the half write is dropped because the call reports failure in either case; what
  // matters is the partial file it leaves behind.
  Status write_flushed(const std::string& path, std::string_view bytes) override {
    (void)FileOps::write_flushed(path, bytes.substr(0, bytes.size() / 2));
    return Error("killed while writing " + path);
  }
};

// Writes the whole temporary file but dies before putting it in place.
class DyingBeforeRename : public FileOps {
 public:
  // Nothing is moved, so the complete temporary file stays beside the old one.
  Status rename(const std::string&, const std::string& to) override { return Error("killed before replacing " + to); }
};

TEST_F(DeviceStorageTest, ValuesSurviveReopeningWithAnyCharacters) {
  auto s = DeviceStorage::open(folder());
  ASSERT_TRUE(s.ok());
  // Tab, line break and backslash have a meaning in the file's own format, so they have to be
  // escaped on writing and restored on reading.
  const std::string odd = "tab\there\nnew line \\ back slash 中文";
  ASSERT_TRUE(s->set("odd key\t1", odd).ok());
  ASSERT_TRUE(s->set("plain", "v").ok());
  ASSERT_TRUE(s->remove("plain").ok());
  auto again = DeviceStorage::open(folder());
  ASSERT_TRUE(again.ok()) << again.error().format();
  EXPECT_EQ(again->get("odd key\t1"), odd);
  EXPECT_FALSE(again->get("plain").has_value());
}

TEST_F(DeviceStorageTest, AKillDuringAWriteKeepsThePreviousContents) {
  {
    auto s = DeviceStorage::open(folder());
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(s->set("a", "first").ok());
    ASSERT_TRUE(remember_account(*s, "lady_mei").ok());
  }
  // Both failures run over the same folder, so the second also starts with the first one's
  // leftover temporary file.
  for (std::shared_ptr<FileOps> ops : {std::shared_ptr<FileOps>(std::make_shared<DyingFileOps>()),
                                       std::shared_ptr<FileOps>(std::make_shared<DyingBeforeRename>())}) {
    auto s = DeviceStorage::open(folder(), ops);
    ASSERT_TRUE(s.ok());
    EXPECT_FALSE(s->set("a", "second").ok());
    EXPECT_FALSE(remember_account(*s, "lady_lan").ok());
    // The object keeps what the file keeps.
    EXPECT_EQ(s->get("a"), "first");
    EXPECT_EQ(saved_accounts(*s), std::vector<std::string>{"lady_mei"});

    // Opened with the ordinary file operations, as the next start of the app would do.
    auto after = DeviceStorage::open(folder());
    ASSERT_TRUE(after.ok()) << after.error().format();
    EXPECT_EQ(after->get("a"), "first");
    EXPECT_EQ(saved_accounts(*after), std::vector<std::string>{"lady_mei"});
  }
  // A leftover temporary file is simply replaced by the next write.
  auto s = DeviceStorage::open(folder());
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s->set("a", "third").ok());
  EXPECT_EQ(DeviceStorage::open(folder())->get("a"), "third");
}

TEST_F(DeviceStorageTest, ABadFileIsAnErrorWithItsPlaceAndStaysUntouched) {
  struct Case {
    const char* text;
    int line;
    int column;
  };
  const Case cases[] = {
      {"something else\n", 1, 1},
      {"court-device-storage 1\nno tab here\n", 2, 1},
      {"court-device-storage 1\nk\tbad \\q escape\n", 2, 7},
      {"court-device-storage 1\n账号\t旧\\q\n", 2, 5},  // columns count characters, not bytes
      {"court-device-storage 1\n账\\q\tv\n", 2, 2},
      {"court-device-storage 1\nk\t1\nk\t2\n", 3, 1},
  };
  for (const Case& c : cases) {
    write(std::string(DeviceStorage::kFileName), c.text);
    auto s = DeviceStorage::open(folder());
    ASSERT_FALSE(s.ok()) << c.text;
    EXPECT_EQ(s.error().pos.line, c.line) << c.text;
    EXPECT_EQ(s.error().pos.column, c.column) << c.text;
    EXPECT_NE(s.error().format().find(std::string(DeviceStorage::kFileName) + ":"), std::string::npos);
    // Reads the raw bytes back, to show that a refused open neither repaired nor replaced the
    // file.
    std::ifstream in(dir_ / DeviceStorage::kFileName, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text);
  }
}

TEST_F(DeviceStorageTest, SavedAccountsAreNamesMostRecentFirstDeduplicatedAndBounded) {
  auto s = DeviceStorage::open(folder());
  ASSERT_TRUE(s.ok());
  // Remembering two2 again moves it to the front instead of adding it twice. The list holds five
  // names, so six6 pushes out one1 and seven7 pushes out three3, while two2 survives thanks to its
  // second use.
  for (const char* n : {"one1", "two2", "three3", "two2", "four4", "five5", "six6", "seven7"}) {
    ASSERT_TRUE(remember_account(*s, n).ok());
  }
  const std::vector<std::string> want = {"seven7", "six6", "five5", "four4", "two2"};
  EXPECT_EQ(saved_accounts(*s), want);
  EXPECT_EQ(saved_accounts(*DeviceStorage::open(folder())), want);
  EXPECT_FALSE(remember_account(*s, "").ok());
  EXPECT_FALSE(remember_account(*s, "a\nb").ok());
}

}  // namespace
}  // namespace court::platform
