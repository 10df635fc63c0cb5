// The tutorial's data checks over small fixture tables: chains, bubbles, steps the
// unlock rules name, and targets on the real main screen (a hidden feature button).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/features.h"
#include "app/guide_report.h"
#include "common/data_check.h"
#include "common/data_manager.h"
#include "common/feature_registry.h"
#include "platform/temp_folder.h"

namespace court::app {
namespace {

// Checks the tutorial's data checks by writing small tab-separated tables to a temporary folder,
// running one registered check by name and comparing its errors word for word. The row builder and
// this header must agree on the column order, because the expected texts carry line and column
// numbers. One test covers the steps and the unlock rules that name them, the other the node paths
// on the main screen.
constexpr const char* kHeader = "id:key\tnext:int\tcond1:str\tcond2:str\tscreen:str\ttarget:str\tprepare:str\tbubble:str\n";
constexpr const char* kGo = "Node/node_task/Node/node_in/btn_go";
constexpr const char* kMain = "Node/node_task/Node/node_in/btn_main";

// Builds one line in the header's column order, with the screen always MainUIView. Field lengths
// decide the expected columns: in "14, 0, lev_1, empty" the target starts at column 24, and after
// kGo's 34 characters and a tab an empty prepare stands at 59 and the bubble at 60.
std::string row(const std::string& id, const std::string& next, const std::string& c1, const std::string& c2,
                const std::string& target, const std::string& prepare = "", const std::string& bubble = "i18n_guide_desc_14") {
  return id + "\t" + next + "\t" + c1 + "\t" + c2 + "\tMainUIView\t" + target + "\t" + prepare + "\t" + bubble + "\n";
}

// Runs the registered check of that name over a data folder holding `guide_cfg` (and
// the `activate_base` given, if any); every error as text.
std::vector<std::string> run_check(const std::string& name, const std::string& guide_rows,
                                   const std::string& activate_base = "") {
  platform::testing::TempDir temp("court_guide_check_");
  // The unnamed stream closes at the end of the statement, so the table is on disk before the data
  // managers read the folder. Binary mode keeps the line ends the same on each platform.
  std::ofstream(temp.path() / "guide_cfg.tsv", std::ios::binary) << kHeader << guide_rows;
  if (!activate_base.empty()) std::ofstream(temp.path() / "activate_base.tsv", std::ios::binary) << activate_base;
  common::DataManager cn(temp.path().string(), Region::zh_cn), tw(temp.path().string(), Region::zh_tw);
  common::CheckContext ctx{temp.path().string(), cn, tw};
  common::FeatureRegistry features;
  register_features(features);
  ctx.features = &features;
  common::CheckReport report;
  // The name has to match a registered check exactly; with no match nothing runs and the list
  // comes back empty.
  for (const auto& c : features.checks()) {
    if (c.name == name) c.run(ctx, report);
  }
  std::vector<std::string> out;
  for (const Error& e : report.errors()) {
    std::string text = e.format();
    // Cuts the temporary folder's path, which differs from run to run, off the front of the text.
    // An error that does not name guide_cfg.tsv is taken to name activate_base.tsv.
    out.push_back(text.substr(text.find("guide_cfg.tsv") != std::string::npos ? text.find("guide_cfg.tsv")
                                                                              : text.find("activate_base.tsv")));
  }
  return out;
}

TEST(GuideChecks, StepsChainsBubblesAndTheStepsTheUnlockRulesName) {
  struct Case {
    const char* what;
    std::string rows;
    std::string activate_base;
    std::vector<std::string> errors;
  };
  // These rules name steps 40 and 14, so a table lacking either row earns an extra error. That is
  // why most cases carry a plain row 40 beside the one under test.
  const std::string base = "id:int\tcond1:str\tcond2:str\n10002\tguide_40\t\n10004\tguide_14\t\n";
  const Case cases[] = {
      {"sound", row("14", "0", "lev_1", "", kGo, kMain) + row("40", "0", "lev_4", "guide_14", kGo, kMain), base, {}},
      {"a next without its row", row("14", "99", "lev_1", "", kGo) + row("40", "0", "lev_4", "", kGo), base,
       {"guide_cfg.tsv:2:4: error: next names step 99, which has no row"}},
      {"a loop", row("14", "40", "lev_1", "", kGo) + row("40", "14", "lev_4", "", kGo), base,
       {"guide_cfg.tsv:2:4: error: the steps after step 14 come back to it",
        "guide_cfg.tsv:3:4: error: the steps after step 40 come back to it"}},
      {"an unknown bubble", row("14", "0", "lev_1", "", kGo, "", "i18n_nope") + row("40", "0", "", "", kGo), base,
       {"guide_cfg.tsv:2:60: error: bubble: unknown frame 'i18n_nope'"}},
      {"a bubble of another size", row("14", "0", "lev_1", "", kGo, "", "btn_1_up") + row("40", "0", "", "", kGo), base,
       {"guide_cfg.tsv:2:60: error: bubble: 'btn_1_up' is not an i18n_ frame of 387 x 233"}},
      {"a guide token without its step", row("14", "0", "lev_1", "", kGo), base,
       {"activate_base.tsv:2:7: error: cond1: guide_40 names no step of guide_cfg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto errors = run_check("tutorial steps", c.rows, c.activate_base);
    // Equal sizes are asserted first because the loop below indexes both lists.
    ASSERT_EQ(errors.size(), c.errors.size()) << ::testing::PrintToString(errors);
    for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i], c.errors[i]);
  }
}

TEST(GuideChecks, TargetsResolveOnTheMainScreenAndAreNotHiddenByTheirOwnTokens) {
  struct Case {
    const char* what;
    std::string rows;
    std::vector<std::string> errors;
  };
  // btn_hero passes for step 41, whose tokens include guide_40, but fails for step 40, which has
  // just lev_4 and guide_14. There the eight characters of guide_14 move the target from column 24
  // to 32.
  const Case cases[] = {
      {"the shipped targets", row("14", "0", "lev_1", "", kGo, kMain) +
                                  row("41", "0", "lev_23", "guide_40", "Node/node_right_bottom/node_btn_bottom/btn_hero"),
       {}},
      {"40 on btn_hero", row("40", "0", "lev_4", "guide_14", "Node/node_right_bottom/node_btn_bottom/btn_hero"),
       {"guide_cfg.tsv:2:32: error: target: Node/node_right_bottom/node_btn_bottom/btn_hero stays hidden until "
        "feature 10002 opens, which this step's tokens leave locked"}},
      {"a target the screen lacks", row("14", "0", "lev_1", "", "Node/node_task/btn_nope", kMain),
       {"guide_cfg.tsv:2:24: error: target: MainUIView has no node Node/node_task/btn_nope"}},
      {"a prepare the screen lacks", row("14", "0", "lev_1", "", kGo, "Node/btn_nope"),
       {"guide_cfg.tsv:2:59: error: prepare: MainUIView has no node Node/btn_nope"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No activate_base is passed, so the folder holds guide_cfg alone.
    auto errors = run_check("tutorial targets", c.rows);
    ASSERT_EQ(errors.size(), c.errors.size()) << ::testing::PrintToString(errors);
    for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i], c.errors[i]);
  }
}

}  // namespace
}  // namespace court::app
