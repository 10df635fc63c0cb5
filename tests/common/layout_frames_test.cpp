// The sprite-frame tables: one per folder, one size per frame across them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "common/layout_frames.h"

namespace court::common {
namespace {

namespace fs = std::filesystem;

// A base folder whose res/frames holds the given files.
fs::path frames_dir(const std::string& tag, const std::vector<std::pair<std::string, std::string>>& files) {
  fs::path base = fs::temp_directory_path() / ("court_frames_" + std::to_string(::getpid()) + "_" + tag);
  // The folder is emptied on each call, so the cases that share the tag "bad" do not see each
  // other's files.
  fs::remove_all(base);
  fs::create_directories(base / "res" / "frames");
  // The temporary stream closes after each write, so the files are complete when the loader reads
  // them.
  for (const auto& [name, text] : files) std::ofstream(base / "res" / "frames" / name, std::ios::binary) << text;
  return base;
}

const std::string kHead = "name:str\twidth:int\theight:int\n";

TEST(SpriteFrames, MergesFolderTablesAndRefusesConflicts) {
  // shared appears in both tables with the same size, which is allowed and counts once, so two
  // frames remain. notes.txt is no table and is passed over.
  auto ok = load_sprite_frames(frames_dir("ok", {{"login.tsv", kHead + "btn_1_up\t150\t60\nshared\t10\t10\n"},
                                                 {"mainui.tsv", kHead + "shared\t10\t10\n"},
                                                 {"notes.txt", "ignored"}}));
  ASSERT_TRUE(ok.ok()) << ok.error().format();
  EXPECT_EQ(ok->size(), 2u);
  ASSERT_NE(ok->find("btn_1_up"), nullptr);
  EXPECT_EQ(ok->find("btn_1_up")->size, (engine::Size{150, 60}));

  struct Case {
    std::string_view what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string_view where;
    std::string_view message;
  };
  const Case cases[] = {
      {"conflict", {{"a.tsv", kHead + "x\t1\t1\n"}, {"b.tsv", kHead + "y\t2\t2\nx\t1\t2\n"}}, "b.tsv:3:1",
       "another size in"},
      {"name", {{"a.tsv", kHead + "res/x.png\t1\t1\n"}}, "a.tsv:2:1", "invalid flat frame name"},
      {"size", {{"a.tsv", kHead + "x\t0\t1\n"}}, "a.tsv:2:1", "positive size"},
      {"fields", {{"a.tsv", "name:str\twidth:int\n"}}, "a.tsv:1:1", "has no field height"},
  };
  for (const Case& c : cases) {
    auto r = load_sprite_frames(frames_dir("bad", c.files));
    ASSERT_FALSE(r.ok()) << c.what;
    // The full path starts with a temporary folder, so only its end and the position are compared.
    EXPECT_THAT(r.error().format(), ::testing::HasSubstr(std::string(c.where))) << c.what;
    EXPECT_THAT(r.error().message, ::testing::HasSubstr(std::string(c.message))) << c.what;
  }
  // frames_dir recreates the folder before it returns the path, so this call serves only to get
  // the path for removal.
  fs::remove_all(frames_dir("ok", {}));
  fs::remove_all(frames_dir("bad", {}));
}

}  // namespace
}  // namespace court::common
