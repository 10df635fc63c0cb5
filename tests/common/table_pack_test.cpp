// The cooked pack: every shipped table served from it as from the text, and each
// kind of bad pack refused with its file and offset.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/data_manager.h"

namespace court::common {
namespace {

namespace fs = std::filesystem;

// Cooks table folders into one pack file, opens that file again and compares what it serves with
// the parsed text, or spoils its bytes and checks the refusal. cook reads the tables through one
// DataManager per region and hands them to write_pack; TablePack::open checks the result, and a
// DataManager given the opened pack serves tables to expect_same. The BadPack fixture builds a
// tiny folder and keeps the good bytes in memory, so each spoiled case starts from a fresh copy
// written over the same path.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void write_all(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Cooks every table of both regions of `data_dir` into `file`.
void cook(const std::string& data_dir, const std::string& file) {
  // The zh_cn manager supplies the listing and the default tables. The variants must come from the
  // zh_tw one, so that the region's own text and not the default is packed under the true flag.
  DataManager cn(data_dir, Region::zh_cn);
  DataManager tw(data_dir, Region::zh_tw);
  std::vector<PackTable> tables;
  for (const auto& name : (*cn.listing())->defaults) tables.push_back({*cn.get(name), false});
  for (const auto& name : (*cn.listing())->variants) tables.push_back({*tw.get(name), true});
  ASSERT_TRUE(write_pack(file, data_dir, tables));
}

// Field and row counts are fatal checks placed before the loops, because the loops index the pack
// by the text table's sizes.
void expect_same(const ConfigTable& text, const ConfigTable& pack) {
  SCOPED_TRACE(text.path());
  EXPECT_EQ(pack.name(), text.name());
  EXPECT_EQ(pack.path(), text.path());
  EXPECT_EQ(pack.kind(), text.kind());
  ASSERT_EQ(pack.fields().size(), text.fields().size());
  for (size_t c = 0; c < text.fields().size(); ++c) {
    EXPECT_EQ(pack.fields()[c].name, text.fields()[c].name);
    EXPECT_EQ(pack.fields()[c].type, text.fields()[c].type);
  }
  ASSERT_EQ(pack.size(), text.size());
  ASSERT_EQ(pack.com_tab().size(), text.com_tab().size());
  for (size_t i = 0; i < text.com_tab().size(); ++i) EXPECT_EQ(pack.com_tab()[i], text.com_tab()[i]);
  // Rows are numbered from 1, so the last one is row(size()).
  for (size_t r = 1; r <= text.size(); ++r) {
    const ConfigRow& a = *text.row(r);
    const ConfigRow& b = *pack.row(r);
    EXPECT_EQ(b.key(), a.key());
    // Lookup by key must give the very row that row(r) gives, not just an equal one; the pointers
    // are compared.
    if (text.kind() == TableKind::keyed) {
      EXPECT_EQ(pack.find(a.key()), pack.row(r));
    }
    for (size_t c = 0; c < text.fields().size(); ++c) {
      if (text.fields()[c].is_integer()) {
        EXPECT_EQ(b.int_at(c), a.int_at(c));
      } else {
        EXPECT_EQ(b.str_at(c), a.str_at(c));
      }
      EXPECT_EQ(pack.pool_position(b, c), text.pool_position(a, c));
    }
  }
  // An empty table has no row 1 to ask about.
  if (text.size() > 0) {
    const size_t last = text.fields().size() - 1;
    EXPECT_EQ(pack.position(*pack.row(1), last).column, text.position(*text.row(1), last).column);
  }
}

TEST(TablePack, EveryShippedTableBothRegionsAsFromTheText) {
  const std::string file = (fs::temp_directory_path() / "court_pack_test.pack").string();
  const std::string data = default_data_dir();
  cook(data, file);
  auto pack = TablePack::open(file, data);
  ASSERT_TRUE(pack.ok()) << pack.error().format();
  for (Region region : {Region::zh_cn, Region::zh_tw}) {
    DataManager text(data, region);
    DataManager packed(data, region, *pack);
    EXPECT_EQ((*packed.listing())->defaults, (*text.listing())->defaults);
    EXPECT_EQ((*packed.listing())->variants, (*text.listing())->variants);
    // Walking the defaults reaches the variants too: under zh_tw, get gives the variant of a name
    // that has one.
    for (const auto& name : (*text.listing())->defaults) {
      auto a = text.get(name);
      auto b = packed.get(name);
      ASSERT_TRUE(a.ok() && b.ok()) << name;
      expect_same(**a, **b);
    }
  }
  fs::remove(file);
}

// A small data folder of its own, so the bad packs can be made from a known layout.
class BadPack : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("court_bad_pack_" + std::to_string(::getpid()));
    fs::create_directories(dir / "zh_tw");
    write_all((dir / "t.tsv").string(), "id:key\tname:str\n1\tx\n2\ty\n");
    write_all((dir / "zh_tw" / "t.tsv").string(), "id:key\tname:str\n1\tu\n2\tv\n");
    file = (dir / "p.pack").string();
    cook(dir.string(), file);
    good = read_all(file);
  }
  void TearDown() override { fs::remove_all(dir); }

  // memcpy works at any offset, aligned or not; eight bytes must remain from at.
  static uint64_t u64(const std::string& b, size_t at) {
    uint64_t v;
    std::memcpy(&v, b.data() + at, 8);
    return v;
  }
  // The checksum set right again, to make a pack whose only fault is inside.
  static void reseal(std::string& b) {
    // The sum covers the bytes from 64 on and is stored at 24, outside the part it covers, so
    // storing it does not change it.
    const uint64_t sum = pack_checksum(b.data() + 64, b.size() - 64);
    std::memcpy(b.data() + 24, &sum, 8);
  }

  fs::path dir;
  std::string file;
  std::string good;
};

TEST_F(BadPack, EachFaultIsRefusedWithFileAndOffset) {
  // The header holds the directory's offset at byte 32, and the first directory entry holds the
  // offsets of its cells and keys. Reading them here keeps the cases below in step with the
  // layout.
  const uint64_t directory = u64(good, 32);
  const uint64_t cells = u64(good, directory + 64);  // the first table's cells
  const uint64_t keys = u64(good, directory + 72);
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
    std::string message;
  };
  const Case cases[] = {
      {"truncated", [](std::string& b) { b.resize(b.size() - 8); }, "offset 16: truncated"},
      {"wrong checksum", [&](std::string& b) { b[cells] ^= 1; }, "offset 24: checksum mismatch"},
      {"string index out of range",
       [&](std::string& b) {
         b[cells + 4] = 9;  // row 1's name
         reseal(b);
       },
       "offset " + std::to_string(cells + 4) + ": table t: string index out of range"},
      {"key index out of range",
       [&](std::string& b) {
         // The table has two rows, so a key index of 7 cannot name one. Without the reseal the
         // checksum would be refused first.
         b[keys] = 7;
         reseal(b);
       },
       "offset " + std::to_string(keys) + ": table t: key index out of order or range"},
      {"rows without fields",
       [&](std::string& b) {
         std::memset(b.data() + directory + 20, 0, 4);  // the first table's width
         reseal(b);
       },
       "offset " + std::to_string(directory) + ": table 1: rows without fields"},
      {"another version",
       [](std::string& b) {
         // Byte 8 lies before the summed part, so no reseal is needed.
         b[8] = 9;
       },
       "offset 8: pack version 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.spoil(bytes);
    write_all(file, bytes);
    auto pack = TablePack::open(file, dir.string());
    ASSERT_FALSE(pack.ok());
    EXPECT_NE(pack.error().message.find(file + ": " + c.message), std::string::npos) << pack.error().message;
  }
  // The untouched bytes must open again from the same path, which shows that the refusals came
  // from the changes made.
  write_all(file, good);
  EXPECT_TRUE(TablePack::open(file, dir.string()).ok());
}

TEST_F(BadPack, ATableChangedSinceCookingMakesItStale) {
  // Only v becomes w, so the file keeps its length and its size cannot show the change.
  write_all((dir / "zh_tw" / "t.tsv").string(), "id:key\tname:str\n1\tu\n2\tw\n");
  // Ten seconds ahead is a visible change even on a file system that keeps whole seconds.
  struct utimbuf later{time(nullptr) + 10, time(nullptr) + 10};
  ::utime((dir / "zh_tw" / "t.tsv").c_str(), &later);
  auto pack = TablePack::open(file, dir.string());
  ASSERT_FALSE(pack.ok());
  EXPECT_NE(pack.error().message.find("stale: " + (dir / "zh_tw" / "t.tsv").string()), std::string::npos)
      << pack.error().message;
}

}  // namespace
}  // namespace court::common
