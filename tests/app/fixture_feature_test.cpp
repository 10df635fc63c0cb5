// A feature added by the recipe alone (tests/app/fixture_feature): registered beside
// the shipped ones, opened through the router, and its bad cell found by the checks
// at its position; and a bad cell of the shipped data found by `court check`.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/features.h"
#include "app/fixture_feature/pastime_feature.h"
#include "app/run_script.h"
#include "app/test_words.h"
#include "base/clock.h"
#include "common/data_check.h"
#include "common/data_manager.h"
#include "common/feature_registry.h"
#include "common/layout.h"
#include "common/layout_frames.h"
#include "common/window_router.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "platform/temp_folder.h"

namespace court::fixture::pastime {
namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(COURT_FIXTURES) / "feature";

using app::testing::NoGate;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the one occurrence of `from` in the file by `to`.
void replace_in(const fs::path& path, const std::string& from, const std::string& to) {
  std::string text = read_file(path);
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << path;
  ASSERT_EQ(text.find(from, at + 1), std::string::npos) << from << " twice in " << path;
  text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> formatted(const common::CheckReport& report) {
  std::vector<std::string> out;
  for (const Error& e : report.errors()) out.push_back(e.format());
  return out;
}

TEST(FixtureFeature, RegistersBesideTheShippedFeaturesAndOpensThroughTheRouter) {
  common::FeatureRegistry registry;
  app::register_features(registry);
  register_feature(registry);
  EXPECT_TRUE(registry.owns_view("PastimeRewardView"));
  EXPECT_TRUE(registry.owns_view("MainUIView"));

  common::DataManager data((kFixture / "src" / "data").string(), Region::zh_cn);
  auto rows = pastime_reward_binding().load(data);
  ASSERT_TRUE(rows.ok()) << rows.error().format();
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].reward, (std::vector<common::ItemCount>{{20001, 5}, {20002, 1}}));
  EXPECT_EQ((*rows)[1].id, 2);
  EXPECT_EQ((*rows)[1].line, 3);
  // The schema the registry holds is the binding's: the checks read what the view reads.
  const common::TableSchema* declared = nullptr;
  for (const auto& t : registry.tables()) {
    if (t.feature == "pastime") declared = &t.schema;
  }
  ASSERT_NE(declared, nullptr);
  EXPECT_EQ(declared->table, "pastime_reward");
  ASSERT_NE(declared->field("reward"), nullptr);
  EXPECT_EQ(declared->field("reward")->form, common::CellForm::item_list);

  auto frames = common::load_sprite_frames(kFixture);
  ASSERT_TRUE(frames.ok()) << frames.error().format();
  common::LayoutLibrary layouts(kFixture, *frames, nullptr);
  app::testing::KeyWords words{true};  // keys in brackets
  common::FeatureContext context(data, layouts, words, Region::zh_cn);
  common::ViewRegistry views;
  common::register_views(registry, context, views);
  NoGate gate;
  ManualClock clock;
  engine::Scene scene{clock};
  std::vector<std::string> shown;
  common::WindowRouter router(views, gate, &scene, [&](const std::string& t) { shown.push_back(t); });

  common::RouteDecision d = router.open("win_PastimeRewardView");
  ASSERT_EQ(d.kind, common::RouteKind::opened) << common::describe(d);
  ASSERT_NE(d.view, nullptr);
  EXPECT_NE(dynamic_cast<PastimeRewardView*>(d.view), nullptr) << "the feature's factory, not a placeholder";
  auto* item = app::find_node(scene.root(), "PastimeRewardView/Node/txt_item");
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->as<engine::GUIText>(), nullptr);
  EXPECT_EQ(item->as<engine::GUIText>()->text(), "20001");
  EXPECT_EQ(app::find_node(scene.root(), "PastimeRewardView/Node/txt_desc")->as<engine::GUIText>()->text(),
            "初次垂钓的奖励");
  EXPECT_TRUE(shown.empty());
  // The shipped classes without a view still open their placeholders.
  EXPECT_EQ(router.decide("win_MainUIView").kind, common::RouteKind::opened);
}

TEST(FixtureFeature, TheChecksFindItsBadCellAtItsPosition) {
  platform::testing::TempDir temp("court_fixture_feature_");
  fs::copy(kFixture, temp.path(), fs::copy_options::recursive);
  const fs::path data_dir = temp.path() / "src" / "data";
  const fs::path table = data_dir / "pastime_reward.tsv";

  common::FeatureRegistry registry;
  register_feature(registry);
  // The shared table and schema checks, as the feature list registers them.
  registry.feature("shared")
      .check("tables", common::check_tables)
      .check("schemas", [](common::CheckContext& c, common::CheckReport& report) {
        common::check_schemas(*c.features, c, report);
      });
  auto check = [&] {
    common::DataManager cn(data_dir.string(), Region::zh_cn);
    common::DataManager tw(data_dir.string(), Region::zh_tw);
    common::CheckContext ctx{data_dir.string(), cn, tw, temp.path().string()};
    common::CheckReport report;
    common::run_checks(registry, ctx, report);
    return report;
  };
  {
    auto clean = formatted(check());
    ASSERT_TRUE(clean.empty()) << clean.front();
  }

  // Line 2's reward cell, "{20001,5},{20002,1}", starts at column 3.
  struct Case {
    const char* cell;
    int column;  // of the fault
  };
  const Case cases[] = {
      {"{20001,5},{20002,-1}", 13},  // a negative count, at its group
      {"{20001,5},{20001,1}", 13},   // an item twice, at its second group
      {"{20001,5}.{20002,1}", 12},   // a bad separator, at itself
      {"{20001,5},{20002,x}", 20},   // a count that is no number, at itself
  };
  const std::string original = read_file(table);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    std::ofstream(table, std::ios::binary) << original;
    replace_in(table, "{20001,5},{20002,1}", c.cell);
    auto errors = formatted(check());
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.front());
    std::string where = table.string() + ":2:" + std::to_string(c.column) + ": error: reward: ";
    EXPECT_EQ(errors[0].substr(0, where.size()), where) << errors[0];
  }
}

// The shipped data with one bad decimal: "0.86" written "0,86" on line 3.
class BrokenShippedData : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(COURT_SOURCE_DIR) / "src" / "data", data_dir_, fs::copy_options::recursive);
    replace_in(data_dir_ / "attr_fight_ratio.tsv", "2\t0.86\n", "2\t0,86\n");
  }
  // "attr:key\tratio:str", line 3 "2\t0,86": the cell starts at column 3, its
  // comma (the fault) is at column 4.
  std::string where() const { return (data_dir_ / "attr_fight_ratio.tsv").string() + ":3:4: error: ratio: "; }

  platform::testing::TempDir temp_{"court_broken_data_"};
  fs::path data_dir_ = temp_.path() / "data";
};

TEST_F(BrokenShippedData, TheRegisteredChecksNameTheFileLineAndCell) {
  common::FeatureRegistry registry;
  app::register_features(registry);
  common::DataManager cn(data_dir_.string(), Region::zh_cn);
  common::DataManager tw(data_dir_.string(), Region::zh_tw);
  common::CheckContext ctx{data_dir_.string(), cn, tw};
  common::CheckReport report;
  common::run_checks(registry, ctx, report);
  auto errors = formatted(report);
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(errors[0].substr(0, where().size()), where()) << errors[0];
}

TEST_F(BrokenShippedData, TheCourtCheckCommandNamesTheFileLineAndCell) {
  // The command binary sits at the top of the build folder, beside tests/.
  fs::path court = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "court";
  if (!fs::exists(court)) GTEST_SKIP() << "no court binary at " << court;
  std::string command = court.string() + " check --data " + data_dir_.string() + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;
  EXPECT_EQ(out.substr(0, where().size()), where()) << out;
  EXPECT_NE(out.find(": 1 error"), std::string::npos) << out;
}

}  // namespace
}  // namespace court::fixture::pastime
