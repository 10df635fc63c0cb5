// The festival fashion dungeon's rules as plain functions over its records and what the
// service keeps per role: a run's stages and goals, which stage is open, whether a play
// may start, what a play keeps, which goals are reached, the ranking score and the
// place rewards. The service and the command call the same functions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "modules/festival_dungeon/festival_dungeon_cfg.h"

namespace court::modules::festival_dungeon {

// ---- Runs, stages, goals, ranks ----------------------------------------------------

// The runs (`sub_id`) in the order their first stage stands in the file.
std::vector<int32_t> runs(const FestivalDungeonData& data);
// A run's stages: its `sub_id` rows in file order (never read from the stage ids).
std::vector<const FestivalStage*> run_stages(const FestivalDungeonData& data, int32_t run);
const FestivalStage* find_stage(const FestivalDungeonData& data, int32_t stage_id);
// A run's goals in file order.
std::vector<const FestivalGoal*> run_goals(const FestivalDungeonData& data, int32_t run);
const FestivalGoal* find_goal(const FestivalDungeonData& data, int32_t goal_id);
// The rank row of a run's place; null for a place the sheet does not pay (after 10).
const FestivalRank* rank_reward(const FestivalDungeonData& data, int32_t run, int32_t place);
// The most stars a run can hold: three a stage.
int32_t stars_possible(const FestivalDungeonData& data, int32_t run);

// ---- What a role holds -------------------------------------------------------------

// What the service keeps of one role's stage: the best stars and best score of its
// plays, and how many plays it has had. A stage never played has no entry.
struct StageResult {
  int32_t stage_id = 0;
  int stars = 0;
  int64_t score = 0;
  int64_t plays = 0;
  friend bool operator==(const StageResult&, const StageResult&) = default;
};

// The entry of a stage in `held` (any order), or null.
const StageResult* result_of(std::span<const StageResult> held, int32_t stage_id);
// The stars a stage holds (0 unplayed).
int stars_of(std::span<const StageResult> held, int32_t stage_id);
// Whether a stage is cleared: it holds a star.
bool cleared(std::span<const StageResult> held, int32_t stage_id);

// A run's first stage is open; stage n once stage n - 1 of the same run holds a star.
bool stage_open(const FestivalDungeonData& data, const FestivalStage& stage, std::span<const StageResult> held);
// The stars held on a run's stages.
int32_t stars_held(const FestivalDungeonData& data, int32_t run, std::span<const StageResult> held);
// What the ranking ranks a role by: the sum of the best scores on a run's stages.
int64_t ranking_score(const FestivalDungeonData& data, int32_t run, std::span<const StageResult> held);

// ---- A play --------------------------------------------------------------------------

// Why a play is refused; the service answers the Reason of the same name.
enum class PlayRefusal : uint8_t { unknown_id, not_running, level_too_low, not_open, at_cap, not_owned };
std::string_view play_refusal_name(PlayRefusal why);

// What a play weighs besides the tables, gathered by the service.
struct PlayFacts {
  std::optional<int32_t> current_run;  // the run now running, none between runs
  int64_t role_level = 0;
  bool outfit_owned = false;  // every worn item is one the role owns (and one is worn)
};

// The first refusal in the order stage, run, level, open, plays, outfit; none when the
// stage may be played. `max_num` 0 sets no limit.
std::optional<PlayRefusal> play_refusal(const FestivalDungeonData& data, int32_t stage_id, const PlayFacts& facts,
                                        std::span<const StageResult> held);

// A stage's entry after a play graded `stars` (0-3) with `score`: one play more, and
// the better stars and the better score kept. A 0-star play clears nothing and keeps
// no score (the entry is otherwise as it was). A play pays nothing itself.
StageResult after_play(const StageResult* held, int32_t stage_id, int stars, int64_t score);

// ---- Goals ------------------------------------------------------------------------

// {"pass",s}: stage s is cleared; {"star",n}: the goal's run holds n stars or more.
bool goal_reached(const FestivalDungeonData& data, const FestivalGoal& goal, std::span<const StageResult> held);
// The goals of a run that `held` reaches, in file order.
std::vector<const FestivalGoal*> goals_reached(const FestivalDungeonData& data, int32_t run,
                                               std::span<const StageResult> held);

// Why a claim is refused; the service answers the Reason of the same name.
enum class ClaimRefusal : uint8_t { unknown_id, not_running, not_reached, already_claimed };
std::string_view claim_refusal_name(ClaimRefusal why);

// A goal pays once per role and run, while its run runs, once reached.
std::optional<ClaimRefusal> claim_refusal(const FestivalDungeonData& data, int32_t goal_id,
                                          std::optional<int32_t> current_run, std::span<const StageResult> held,
                                          bool claimed);

}  // namespace court::modules::festival_dungeon
