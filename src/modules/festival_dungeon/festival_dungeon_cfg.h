// The festival fashion dungeon's tables as typed records: the stages of its runs, the
// runs' goals, their rank sheet and the festival fashion bag, with the goal condition.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/stage_model.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::festival_dungeon {

// The festival dungeon's type among the frame's sub-activities (no table numbers it).
inline constexpr int32_t kFestivalDungeonType = 124;

// One stage: the stage model's record (kind fashion) with the run it belongs to. Its
// `place` is its place in the run, counted in file order; `chapter` stays as written.
struct FestivalStage : common::Stage {
  int32_t sub_id = 0;  // the run
  int32_t type = 0;    // 6 in every row; drives nothing
};

// A goal condition: {"pass",stageId} or {"star",n}.
enum class GoalKind : uint8_t { pass, star };
struct GoalCondition {
  GoalKind kind = GoalKind::pass;
  int32_t value = 0;  // the stage id of a pass goal, the star count of a star goal
  friend bool operator==(const GoalCondition&, const GoalCondition&) = default;
};
// Reads one goal condition; errors carry the column within the text.
Result<GoalCondition> read_goal_condition(std::string_view text);
// The condition as the table writes it.
std::string goal_condition_text(const GoalCondition& condition);

struct FestivalGoal {
  int32_t sub_id = 0;
  int32_t id = 0;
  std::vector<common::ItemCount> reward;
  GoalCondition condition;
  std::string name;
  int line = 0;
};

struct FestivalRank {
  int32_t sub_id = 0;
  int32_t rank = 0;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

struct FestivalBagItem {
  int32_t item = 0;
  int line = 0;
};

const common::TableBinding<FestivalStage>& festival_stage_binding();  // festival_act_fashion
const common::TableBinding<FestivalGoal>& festival_goal_binding();    // festival_act_fashion_reward
const common::TableBinding<FestivalRank>& festival_rank_binding();    // festival_act_fashion_rank
const common::TableBinding<FestivalBagItem>& festival_bag_binding();  // festival_act_fashion_bag

// Every table of the dungeon, in file order, with each stage's kind and place set.
struct FestivalDungeonData {
  std::vector<FestivalStage> stages;
  std::vector<FestivalGoal> goals;
  std::vector<FestivalRank> ranks;
  std::vector<FestivalBagItem> bag;

  static Result<FestivalDungeonData> load(common::DataManager& data);
  // The same from records already read (tests, checks): places set as load sets them.
  static FestivalDungeonData of(std::vector<FestivalStage> stages, std::vector<FestivalGoal> goals,
                                std::vector<FestivalRank> ranks, std::vector<FestivalBagItem> bag = {});
};

}  // namespace court::modules::festival_dungeon
