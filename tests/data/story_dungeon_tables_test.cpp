// The shipped story-dungeon content the screens and the service rely on: the two
// chapters and their reward kinds, six sections each in play order with the stars
// the reward rows count to, the rows' thresholds, and the explanation's row.
#include <gtest/gtest.h>

#include <vector>

#include "common/data_manager.h"
#include "component/rule_tips_view.h"
#include "modules/story_dungeon/story_dungeon_cfg.h"

namespace court {
namespace {

namespace sd = modules::story_dungeon;

TEST(StoryDungeonTables, ChaptersSectionsAndRewardRowsAsShipped) {
  common::DataManager data(common::default_data_dir(), Region::zh_cn);
  auto loaded = sd::StoryDungeonData::load(data);
  ASSERT_TRUE(loaded.ok()) << loaded.error().format();
  const struct {
    int32_t id;
    sd::RewardKind kind;
    std::vector<sd::SexSet> sets;
    std::vector<int32_t> sections;
    int possible;
    std::vector<int32_t> thresholds;
  } chapters[] = {
      {10001, sd::RewardKind::rows, {}, {1001, 1002, 1003, 1004, 1005, 1006}, 16, {4, 8, 12, 16}},
      {10002, sd::RewardKind::fashion, {{0, 70003}, {1, 80003}}, {2001, 2002, 2003, 2004, 2005, 2006}, 15, {}},
  };
  ASSERT_EQ(loaded->chapters().size(), std::size(chapters));
  for (const auto& c : chapters) {
    SCOPED_TRACE(c.id);
    const sd::Chapter* row = loaded->chapter(c.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind(), c.kind);
    EXPECT_EQ(row->fashion, c.sets);
    std::vector<int32_t> sections;
    for (const sd::Section* s : loaded->sections(c.id)) sections.push_back(s->id);
    EXPECT_EQ(sections, c.sections);
    EXPECT_EQ(loaded->possible_stars(c.id), c.possible);
    std::vector<int32_t> thresholds;
    for (const sd::Reward* r : loaded->rewards(c.id)) thresholds.push_back(r->stars);
    EXPECT_EQ(thresholds, c.thresholds);
  }
  EXPECT_EQ(loaded->chapter(10002)->fashion_name, "长情");
  auto rules = component::rule_tips_binding().load(data);
  ASSERT_TRUE(rules.ok());
  EXPECT_TRUE(component::RuleTipsView::find(*rules, 10070).ok()) << "the map's explanation";
}

}  // namespace
}  // namespace court
