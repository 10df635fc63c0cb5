// `court festival dungeon RUN`: a festival dungeon run's stages with the stars given,
// the goals those stars reach and what a place of the run's ranking pays.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "festival_text.h"
#include "festival_verbs.h"
#include "modules/festival_dungeon/festival_dungeon_cfg.h"
#include "modules/festival_dungeon/festival_dungeon_rules.h"

namespace court::cli {

namespace fd = modules::festival_dungeon;

namespace {

using festival_text::items;
using festival_text::num;
using festival_text::fail;

}  // namespace

// Built once on first use and shared by later calls. The stars rule in the last string is the one
// festival_dungeon enforces through stage_open.
const CommandSpec& festival_dungeon_spec() {
  static const CommandSpec kSpec{
      "festival dungeon",
      "festival dungeon RUN [--stars S1,...] [--place P]",
      "a festival dungeon run: its stages (id, name, subject, NPC, stars), the goals reached and a place's reward",
      {{"stars", "S1,...", "the stars (0-3) held on the run's stages in order; stages not given hold none"},
       {"place", "P", "a place of the run's ranking (from 1): what it pays, or none"},
       data_option(),
       root_option()},
      "0 shown, 1 a run the data lacks or stars the rules refuse, 2 bad usage",
      "A stage holds stars only once the stage before it holds one."};
  return kSpec;
}

// Checks the words and options first, then loads the tables, then tests the stars against the
// run's own stages. All refusals come before the first printf, so standard output holds either the
// full report or nothing from this function.
int festival_dungeon(const Argv& argv) {
  auto args = parse_args(argv, festival_dungeon_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court festival dungeon takes one run");
  auto run = whole_number(args->positional[0]);
  if (!run || *run < 1 || *run > INT32_MAX) {
    return usage_error("a run is a whole number from 1, not '" + args->positional[0] + "'");
  }
  // Position matters: the first count belongs to the run's first stage, so a skipped stage needs
  // an explicit 0, as in `2,0,1`.
  std::vector<int> stars;
  if (auto given = args->get("stars")) {
    for (const std::string& part : split_on(*given, ',')) {
      auto s = whole_number(part);
      if (!s || *s < 0 || *s > 3) return usage_error("--stars takes counts of 0 to 3, not '" + part + "'");
      stars.push_back(static_cast<int>(*s));
    }
  }
  // Empty means --place was not given, and the place line is then left out rather than printed as
  // "none".
  std::optional<int64_t> place;
  if (auto given = args->get("place")) {
    place = whole_number(*given);
    if (!place || *place < 1 || *place > INT32_MAX) {
      return usage_error("--place takes a place from 1, not '" + *given + "'");
    }
  }
  auto root = args->root();
  if (!root) return 1;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto tables = fd::FestivalDungeonData::load(data);
  if (!tables.ok()) return fail(tables.error().format());
  // The range check above keeps the run within 1 to INT32_MAX, so this cast loses nothing.
  const int32_t id = static_cast<int32_t>(*run);
  const auto stages = fd::run_stages(*tables, id);
  // Besides reporting an unknown run, this guards stages.front() in the heading below, which needs
  // at least one stage.
  if (stages.empty()) return fail("run " + num(id) + " has no row in festival_act_fashion");
  // Fewer stars than stages is fine, as the rest hold none. More is refused here so that stages[i]
  // in the next two loops stays in range.
  if (stars.size() > stages.size()) {
    return fail("run " + num(id) + " has " + num(stages.size()) + " stages, not " + num(stars.size()));
  }
  // Stages given 0 stars get no entry, so an absent entry stands for no stars.
  std::vector<fd::StageResult> held;
  for (size_t i = 0; i < stars.size(); ++i) {
    if (stars[i] > 0) held.push_back({stages[i]->id, stars[i], 0, 1});
  }
  // Runs after held is complete, because whether a stage is open depends on the stars of others.
  // With `2,0,1` the third stage is refused, since the second holds none; the second itself, at 0,
  // is not tested.
  for (size_t i = 0; i < stars.size(); ++i) {
    if (stars[i] > 0 && !fd::stage_open(*tables, *stages[i], held)) {
      return fail("stage " + num(stages[i]->id) + " holds no stars before stage " + num(stages[i - 1]->id) +
                 " holds one");
    }
  }
  // Both totals cover the whole run, including the stages for which no stars were given.
  std::printf("run %d %s: %zu stages, %d of %d stars\n", id, stages.front()->chapter_name.c_str(), stages.size(),
              fd::stars_held(*tables, id, held), fd::stars_possible(*tables, id));
  for (const fd::FestivalStage* s : stages) {
    std::printf("stage\t%d\t%s\tsubject %d\tnpc %d\t%d stars\n", s->id, s->name.c_str(), s->fashion_subject,
                s->shownpc, fd::stars_of(held, s->id));
  }
  for (const fd::FestivalGoal* g : fd::run_goals(*tables, id)) {
    std::printf("goal\t%d\t%s\t%s\t%s\t%s\n", g->id, g->name.c_str(), fd::goal_condition_text(g->condition).c_str(),
                fd::goal_reached(*tables, *g, held) ? "reached" : "not reached", items(g->reward).c_str());
  }
  if (place) {
    // A place without a reward row gives a null pointer, which prints "none" and still exits with
    // 0.
    const fd::FestivalRank* r = fd::rank_reward(*tables, id, static_cast<int32_t>(*place));
    std::printf("place %lld: %s\n", static_cast<long long>(*place), r ? items(r->reward).c_str() : "none");
  }
  return 0;
}

}  // namespace court::cli
