// The shipped tutorial steps: one per guide_N of activate_base, at the levels of their
// features' lock texts, pointing at the controls the unlock rules need.
#include <gtest/gtest.h>

#include <string>

#include "common/data_manager.h"
#include "modules/guide/guide_cfg.h"

namespace court::modules::guide {
namespace {

// Compares the loaded steps by position, so a step that is added, removed or moved in the shipped
// table has to change in the list below too.
TEST(GuideCfgRows, AreTheStepsTheUnlockRulesName) {
  common::DataManager data(std::string(COURT_SOURCE_DIR) + "/src/data", Region::zh_cn);
  auto cfg = GuideCfg::load(data);
  ASSERT_TRUE(cfg.ok()) << cfg.error().format();
  struct Row {
    int id;
    const char* cond1;
    const char* cond2;
    const char* target;
    const char* prepare;
  };
  const Row rows[] = {
      {14, "lev_1", "", "Node/node_task/Node/node_in/btn_go", "Node/node_task/Node/node_in/btn_main"},
      {40, "lev_4", "guide_14", "Node/node_task/Node/node_in/btn_go", "Node/node_task/Node/node_in/btn_main"},
      {41, "lev_23", "guide_40", "Node/node_right_bottom/node_btn_bottom/btn_hero", ""},
      {35, "lev_25", "", "Node/node_right_bottom/node_btn_bottom/btn_fashion", ""},
      {42, "lev_40", "guide_14", "Node/node_right_bottom/node_btn_bottom/btn_eqm", ""},
  };
  // Stops here on a count mismatch, because the loop indexes steps() with positions taken from
  // rows.
  ASSERT_EQ(cfg->steps().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    const GuideStep& s = cfg->steps()[i];
    SCOPED_TRACE(r.id);
    EXPECT_EQ(s.id, r.id);
    EXPECT_EQ(s.next, 0) << "each tutorial is one step";
    // The parsed condition is turned back into text, so this covers reading and printing together.
    // An absent condition prints as an empty string.
    EXPECT_EQ(condition_text(s.cond1), r.cond1);
    EXPECT_EQ(condition_text(s.cond2), r.cond2);
    EXPECT_EQ(s.screen, "MainUIView");
    EXPECT_EQ(node_path_text(s.target), r.target);
    EXPECT_EQ(node_path_text(s.prepare), r.prepare);
    ASSERT_TRUE(s.bubble.has_value());
    EXPECT_EQ(s.bubble->name, "i18n_guide_desc_" + std::to_string(r.id));
  }
  // With every next at 0 no step follows another, so all five are first steps. They come out in
  // ascending id, unlike the table, where 35 stands after 41.
  EXPECT_EQ(cfg->first_steps(), (std::vector<int>{14, 35, 40, 41, 42}));
}

TEST(GuideNodePath, ReadsNamesJoinedBySlashes) {
  struct Case {
    const char* text;
    bool ok;
    size_t names;
    int column;  // of the error
  };
  // Columns count from 1 and mark where a valid name fails. In "Node//btn" that is the second
  // slash, column 6; in "Node/" it is also 6, one past the last character. Empty text is valid and
  // gives no names.
  const Case cases[] = {
      {"", true, 0, 0},           {"btn_go", true, 1, 0},  {"Node/node_in/btn_go", true, 3, 0},
      {"/btn_go", false, 0, 1},   {"Node//btn", false, 0, 6}, {"Node/", false, 0, 6},
      {"Node/btn go", false, 0, 9}, {"Node/按钮", false, 0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto p = parse_node_path(c.text);
    ASSERT_EQ(p.ok(), c.ok);
    if (c.ok) EXPECT_EQ(p->size(), c.names);
    else EXPECT_EQ(p.error().pos.column, c.column);
  }
}

}  // namespace
}  // namespace court::modules::guide
