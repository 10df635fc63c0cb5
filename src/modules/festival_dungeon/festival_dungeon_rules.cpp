// The festival fashion dungeon's rules.
#include "modules/festival_dungeon/festival_dungeon_rules.h"

#include <algorithm>
#include <limits>

#include "common/stage_rules.h"

namespace court::modules::festival_dungeon {

// Answers every question by scanning the dungeon's tables and the role's `held` entries in order;
// nothing is stored between calls. The pointers handed out lead into `data`, or into `held` for
// results, so they last only while those stay unchanged. play_refusal and claim_refusal are the
// gates, built on the lookups and star counts above them. after_play checks nothing itself, so a
// play has to pass play_refusal before its result is kept. Stages, stars and goals are tied
// together by `sub_id`, never by the numbering of ids.
std::vector<int32_t> runs(const FestivalDungeonData& data) {
  std::vector<int32_t> out;
  for (const FestivalStage& s : data.stages) {
    if (std::find(out.begin(), out.end(), s.sub_id) == out.end()) out.push_back(s.sub_id);
  }
  return out;
}

// An unknown run gives an empty list, which makes the star and score sums built on it 0.
std::vector<const FestivalStage*> run_stages(const FestivalDungeonData& data, int32_t run) {
  std::vector<const FestivalStage*> out;
  for (const FestivalStage& s : data.stages) {
    if (s.sub_id == run) out.push_back(&s);
  }
  return out;
}

const FestivalStage* find_stage(const FestivalDungeonData& data, int32_t stage_id) {
  for (const FestivalStage& s : data.stages) {
    if (s.id == stage_id) return &s;
  }
  return nullptr;
}

std::vector<const FestivalGoal*> run_goals(const FestivalDungeonData& data, int32_t run) {
  std::vector<const FestivalGoal*> out;
  for (const FestivalGoal& g : data.goals) {
    if (g.sub_id == run) out.push_back(&g);
  }
  return out;
}

const FestivalGoal* find_goal(const FestivalDungeonData& data, int32_t goal_id) {
  for (const FestivalGoal& g : data.goals) {
    if (g.id == goal_id) return &g;
  }
  return nullptr;
}

const FestivalRank* rank_reward(const FestivalDungeonData& data, int32_t run, int32_t place) {
  for (const FestivalRank& r : data.ranks) {
    if (r.sub_id == run && r.rank == place) return &r;
  }
  return nullptr;
}

// A run of 7 stages gives 21, and a run without stages gives 0.
int32_t stars_possible(const FestivalDungeonData& data, int32_t run) {
  return 3 * static_cast<int32_t>(run_stages(data, run).size());
}

const StageResult* result_of(std::span<const StageResult> held, int32_t stage_id) {
  for (const StageResult& r : held) {
    if (r.stage_id == stage_id) return &r;
  }
  return nullptr;
}

int stars_of(std::span<const StageResult> held, int32_t stage_id) {
  const StageResult* r = result_of(held, stage_id);
  return r ? r->stars : 0;
}

bool cleared(std::span<const StageResult> held, int32_t stage_id) { return stars_of(held, stage_id) > 0; }

// `stage` must be a row of `data`: the walk stops at its id with `before` on the row ahead of it.
// With rows 11, 12 and 15 in one run, asking for 15 leaves `before` on 12, so gaps in the ids do
// no harm.
bool stage_open(const FestivalDungeonData& data, const FestivalStage& stage, std::span<const StageResult> held) {
  const FestivalStage* before = nullptr;
  for (const FestivalStage* s : run_stages(data, stage.sub_id)) {
    if (s->id == stage.id) break;
    before = s;
  }
  // An empty optional means there is no earlier stage, which differs from 0, an earlier stage not
  // yet cleared.
  return common::stage_open_in_order(before ? std::optional<int>(stars_of(held, before->id)) : std::nullopt);
}

// Walks the run's stages rather than `held`, so entries of other runs may stay in `held` without
// being counted.
int32_t stars_held(const FestivalDungeonData& data, int32_t run, std::span<const StageResult> held) {
  int32_t total = 0;
  for (const FestivalStage* s : run_stages(data, run)) total += stars_of(held, s->id);
  return total;
}

// Best scores of 1200 and 800 with a third stage unplayed give 2000. The sum is 64-bit like the
// scores.
int64_t ranking_score(const FestivalDungeonData& data, int32_t run, std::span<const StageResult> held) {
  int64_t total = 0;
  for (const FestivalStage* s : run_stages(data, run)) {
    if (const StageResult* r = result_of(held, s->id)) total += r->score;
  }
  return total;
}

std::string_view play_refusal_name(PlayRefusal why) {
  switch (why) {
    case PlayRefusal::unknown_id: return "unknown_id";
    case PlayRefusal::not_running: return "not_running";
    case PlayRefusal::level_too_low: return "level_too_low";
    case PlayRefusal::not_open: return "not_open";
    case PlayRefusal::at_cap: return "at_cap";
    case PlayRefusal::not_owned: return "not_owned";
  }
  // Reached only by a value outside the enumerators. With no default case above, a compiler can
  // warn when a new refusal lacks a name.
  return "unknown_id";
}

std::optional<PlayRefusal> play_refusal(const FestivalDungeonData& data, int32_t stage_id, const PlayFacts& facts,
                                        std::span<const StageResult> held) {
  const FestivalStage* stage = find_stage(data, stage_id);
  if (!stage) return PlayRefusal::unknown_id;
  // The empty case is tested first because reading an empty optional is undefined; between runs
  // every known stage is refused here.
  if (!facts.current_run || *facts.current_run != stage->sub_id) return PlayRefusal::not_running;
  // The stage model's entry check; a festival stage costs nothing to enter.
  common::EntryFacts entry;
  entry.role_level = facts.role_level;
  entry.min_lev = stage->min_lev;
  entry.stage_open = stage_open(data, *stage, held);
  const StageResult* r = result_of(held, stage_id);
  // Every play counts, not just cleared ones: after_play raises `plays` for a 0-star play too, so
  // failed tries use up the cap.
  entry.clears_spent = r ? r->plays : 0;
  // The stage model counts `max_num` as a cap; here 0 sets none.
  entry.max_num = stage->max_num > 0 ? stage->max_num : std::numeric_limits<int64_t>::max();
  entry.cost_held = true;
  if (auto why = common::entry_refusal(entry)) {
    switch (*why) {
      case common::EntryRefusal::level_too_low: return PlayRefusal::level_too_low;
      case common::EntryRefusal::not_open: return PlayRefusal::not_open;
      case common::EntryRefusal::at_cap: return PlayRefusal::at_cap;
      case common::EntryRefusal::feature_locked:
      // This break leaves only the switch, so either value would go on to the outfit check instead
      // of refusing.
      case common::EntryRefusal::short_of_goods: break;  // neither applies to a festival stage
    }
  }
  // Weighed last, so a stage that is also closed or at its cap reports that reason and not the
  // outfit.
  if (!facts.outfit_owned) return PlayRefusal::not_owned;
  return std::nullopt;
}

// Works on a copy, so the caller has to store the returned entry. Stars and score are kept apart
// and may come from different plays: 2 stars, score 500 and 3 plays, followed by a play of 3 stars
// and 450, become 3 stars, 500 and 4 plays.
StageResult after_play(const StageResult* held, int32_t stage_id, int stars, int64_t score) {
  StageResult r = held ? *held : StageResult{stage_id, 0, 0, 0};
  r.stage_id = stage_id;
  ++r.plays;
  if (stars > 0) {
    // The clamp keeps a stage within three stars, the bound stars_possible counts on.
    r.stars = common::kept_stars(r.stars, std::min(stars, 3));
    r.score = std::max(r.score, score);
  }
  return r;
}

// `condition.value` changes meaning with the kind: a stage id for a pass goal, a number of stars
// otherwise.
bool goal_reached(const FestivalDungeonData& data, const FestivalGoal& goal, std::span<const StageResult> held) {
  if (goal.condition.kind == GoalKind::pass) return cleared(held, goal.condition.value);
  return stars_held(data, goal.sub_id, held) >= goal.condition.value;
}

// Goals already claimed are listed too, since `held` knows nothing of claims; a caller wanting
// only the unpaid ones must filter.
std::vector<const FestivalGoal*> goals_reached(const FestivalDungeonData& data, int32_t run,
                                               std::span<const StageResult> held) {
  std::vector<const FestivalGoal*> out;
  for (const FestivalGoal* g : run_goals(data, run)) {
    if (goal_reached(data, *g, held)) out.push_back(g);
  }
  return out;
}

std::string_view claim_refusal_name(ClaimRefusal why) {
  switch (why) {
    case ClaimRefusal::unknown_id: return "unknown_id";
    case ClaimRefusal::not_running: return "not_running";
    case ClaimRefusal::not_reached: return "not_reached";
    case ClaimRefusal::already_claimed: return "already_claimed";
  }
  return "unknown_id";
}

// `claimed` must be the caller's record for this very goal, as nothing here looks it up. That flag
// is what stops a second payment.
std::optional<ClaimRefusal> claim_refusal(const FestivalDungeonData& data, int32_t goal_id,
                                          std::optional<int32_t> current_run, std::span<const StageResult> held,
                                          bool claimed) {
  const FestivalGoal* goal = find_goal(data, goal_id);
  if (!goal) return ClaimRefusal::unknown_id;
  if (!current_run || *current_run != goal->sub_id) return ClaimRefusal::not_running;
  // Tested before the goal's condition, so a paid goal answers already_claimed whatever `held` now
  // shows.
  if (claimed) return ClaimRefusal::already_claimed;
  if (!goal_reached(data, *goal, held)) return ClaimRefusal::not_reached;
  return std::nullopt;
}

}  // namespace court::modules::festival_dungeon
