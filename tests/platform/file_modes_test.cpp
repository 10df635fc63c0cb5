// The files that hold secrets are made owner-only, whatever the umask lets through.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/device_storage.h"
#include "platform/sqlite_db.h"
#include "platform/temp_folder.h"

namespace court::platform {
namespace {

mode_t mode_of(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

// A umask of 022 lets 0644 through: the files must not rely on it.
class FileModesTest : public ::testing::Test {
 protected:
  void SetUp() override { old_ = ::umask(022); }
  void TearDown() override { ::umask(old_); }
  mode_t old_ = 0;
};

TEST_F(FileModesTest, TheDeviceFileAndTheServiceDatabaseAreOwnerOnly) {
  testing::TempDir temp("court_modes_");
  auto device = DeviceStorage::open((temp.path() / "device").string());
  ASSERT_TRUE(device.ok());
  ASSERT_TRUE(set_quick_login_secret(*device, std::string(64, 'a')).ok());
  EXPECT_EQ(mode_of(device->path()), 0600u);

  const auto db_path = temp.path() / "service.sqlite";
  auto db = SqliteDb::open(db_path.string(), 0);
  ASSERT_TRUE(db.ok()) << db.error().message;
  ASSERT_TRUE((*db)->exec("CREATE TABLE t (v TEXT)").ok());
  {
    // The journal written inside a transaction takes the file's mode.
    SqlTransaction tx(**db);
    ASSERT_TRUE(tx.started().ok());
    ASSERT_TRUE((*db)->exec("INSERT INTO t (v) VALUES ('x')").ok());
    const auto journal = temp.path() / "service.sqlite-journal";
    ASSERT_TRUE(std::filesystem::exists(journal));
    EXPECT_EQ(mode_of(journal), 0600u);
    ASSERT_TRUE(tx.commit().ok());
  }
  EXPECT_EQ(mode_of(db_path), 0600u);
}

}  // namespace
}  // namespace court::platform
