// The story-task chain: the current goal by level, and the check that each goal's
// progress text counts to its row's target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_manager.h"
#include "modules/story_task/story_task_cfg.h"

namespace court::modules::story_task {
namespace {

Result<common::ConfigTable> table(const std::string& rows) {
  return common::parse_table("story_task", "id:key\tname:str\tgoal:str\ttarget:int\topen_win:str\n" + rows,
                             "story_task.tsv");
}

TEST(StoryTask, TheShippedChainMovesOnAtEachTargetAndStaysOnItsLast) {
  common::DataManager data(common::default_data_dir(), Region::zh_cn);
  auto chain = load_story_tasks(data);
  ASSERT_TRUE(chain.ok()) << chain.error().format();
  struct Case {
    int level;
    int id;
  };
  // Each boundary is tried from both sides: level 4 is still on task 1 and level 5 moves to task
  // 2. Levels 40 and 100 share the last task.
  for (const Case c : {Case{1, 1}, Case{4, 1}, Case{5, 2}, Case{9, 2}, Case{10, 3}, Case{40, 5}, Case{100, 5}}) {
    const StoryTaskRow* row = current_story_task(*chain, c.level);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id, c.id) << c.level;
  }
  auto* t = data.get("story_task").value();
  EXPECT_TRUE(story_task_faults(*t, *chain).empty());
  EXPECT_EQ(current_story_task({}, 3), nullptr);
  EXPECT_EQ(window_id_text(chain->front().open_win), "win_DungeonChapterView_1");
  // A goal without a counter is refused when the table is read (the cell's form).
  auto plain = table("1\t乙\t等级达到五级\t10\t\n");
  ASSERT_TRUE(plain.ok());
  // The table parses because its shape is right; the refusal comes from the typed read, which
  // looks inside the goal cell.
  EXPECT_FALSE(story_task_binding().read(*plain).ok());
}

TEST(StoryTask, GoalsThatDisagreeWithTheirTargetsAreFoundAtTheirCells) {
  // The second row's text and target agree on 0, so only the lower bound on targets is broken
  // there.
  auto t = table("1\t甲\t等级达到%d/5\t6\twin_DungeonChapterView_1\n"
                 "2\t丙\t等级达到%d/0\t0\t\n");
  ASSERT_TRUE(t.ok()) << t.error().format();
  auto rows = story_task_binding().read(*t);
  ASSERT_TRUE(rows.ok()) << rows.error().format();
  std::vector<std::string> got;
  for (const Error& e : story_task_faults(*t, *rows)) got.push_back(e.format());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "story_task.tsv:2:5: error: goal counts to 5 but the row's target is 6",
                     "story_task.tsv:3:14: error: target must be 1 or more",
                 }));
}

}  // namespace
}  // namespace court::modules::story_task
