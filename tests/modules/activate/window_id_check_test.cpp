// The window-id check: bad ids in jump fields are reported at their cell.
#include "modules/activate/window_id_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/data_manager.h"
#include "modules/activate/known_views.h"

namespace court::modules::activate {
namespace {

// Writes small tables to a temporary directory, loads them as files and runs the window-id check
// on one named field. The check helper ties this together: it takes the table name, its text and a
// source giving the field and its form, and returns the collected errors. SetUp fills the registry
// of known views first, because the check decides by it which classes exist.
struct WindowIdCheck : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("court_wid_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  common::ViewRegistry registry;
  void SetUp() override {
    std::filesystem::create_directories(dir);
    register_known_views(registry);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Loading from a real file gives the cells the line and column positions that the errors repeat.
  // The load is tested with EXPECT, since a function returning a value cannot use ASSERT.
  std::vector<Error> check(const std::string& name, const std::string& text, WindowIdSource src) {
    auto path = (dir / (name + ".tsv")).string();
    std::ofstream(path, std::ios::binary) << text;
    auto t = common::load_table_file(name, path);
    EXPECT_TRUE(t.ok()) << t.error().format();
    common::CheckReport report;
    check_window_id_field(*t, src, registry, report);
    return report.errors();
  }
};

// Two of the five rows are at fault: an unregistered view, and a known view with a doubled
// underscore before its argument. An alert_ text and an empty cell are accepted in this form.
TEST_F(WindowIdCheck, ReportsEachBadIdAtItsCell) {
  auto errors = check("activity_base",
                      "uid:key\tdesc:str\topen_win:str\n"
                      "1\t装备强化1次\twin_ForgeView\n"
                      "2\t时装\twin_NoSuchView_1\n"
                      "3\tx\talert_快去挑战师徒副本吧\n"
                      "4\t气血\twin_ShopView__2\n"
                      "5\t\t\n",
                      {"activity_base", "open_win", WindowIdField::window_id});
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].pos.line, 3);
  EXPECT_EQ(errors[0].pos.column, 6);  // "2", tab, two characters, tab
  EXPECT_NE(errors[0].message.find("NoSuchView"), std::string::npos);
  EXPECT_EQ(errors[1].pos.line, 5);
  EXPECT_EQ(errors[1].pos.column, 6);
}

TEST_F(WindowIdCheck, FormsOfTheOtherFields) {
  // This field holds the class alone: HeroView passes, as does an empty cell, but the same class
  // with the win_ prefix is refused.
  auto wins = check("activate_win", "win:str\tid:int\nHeroView\t10002\n\t10006\nwin_HeroView\t10002\n",
                    {"activate_win", "win", WindowIdField::bare_class});
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0].pos.line, 4);

  auto ways = check("cooking_output_way",
                    "id:key\toutput_way:str\n"
                    "1\t{\"种植产出\",\"win_CourtyardUIView\"},{\"随机商城\",\"win_ShopView_5_1\"}\n"
                    "2\t{\"家园商店\",\"alert_no\"}\n"
                    "3\t{\"x\",\"win_Missing\"}\n",
                    {"cooking_output_way", "output_way", WindowIdField::where_to_get});
  ASSERT_EQ(ways.size(), 2u);
  EXPECT_EQ(ways[0].pos.line, 3);
  EXPECT_EQ(ways[1].pos.line, 4);

  // A table without the named column gives one error that names it, so a renamed column cannot
  // pass as having nothing to check.
  auto missing = check("achievement_base", "id:key\tname:str\n1\ta\n",
                       {"achievement_base", "jump", WindowIdField::window_id});
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(missing[0].message.find("jump"), std::string::npos);
}

}  // namespace
}  // namespace court::modules::activate
