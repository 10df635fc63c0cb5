// The festival fashion dungeon's data checks.
#include "modules/festival_dungeon/festival_dungeon_check.h"

#include <map>
#include <string>

#include "common/checked_rows.h"
#include "modules/festival_dungeon/festival_dungeon_rules.h"

namespace court::modules::festival_dungeon {

namespace {

// Compares the rows of the stage, goal and rank tables with values worked out from the run number
// and a row's place in its run. Stages are read first because goals and ranks are judged against
// them: a goal needs its run's last stage and stage count, a rank needs its run to exist. Faults
// are collected in the report and the checks go on, so one pass can show many of them. The row
// checks take plain records and a table, and check_festival_dungeon feeds them from the check
// context.
std::string num(int64_t v) { return std::to_string(v); }

// Run 10001 is block 0 and run 10090 is block 89, whose first stage is 99001 and first subject
// 78901.
constexpr int32_t kFirstRun = 10001;
constexpr int32_t kLastRunBlock = 89;  // keeps stage ids below 100000 and subjects below 79000

// The names the goals' conditions give them (the tables' own wording).
constexpr std::string_view kPassName = "通关副本";
// The star count goes between head and tail, so a goal of 12 stars is named "副本总星数12星".
constexpr std::string_view kStarNameHead = "副本总星数";
constexpr std::string_view kStarNameTail = "星";

// The index i has to be that of the record in the table's rows, since the binding turns it and the
// field name into the cell to blame.
void fault(const common::ConfigTable& table, const common::TableBinding<FestivalStage>& b, size_t i,
           std::string_view field, const std::string& message, common::CheckReport& report) {
  report.add(Error(std::string(field) + ": " + message, b.position(table, i, field)));
}

// The stages of each run in file order.
std::map<int32_t, std::vector<const FestivalStage*>> by_run(const std::vector<FestivalStage>& stages) {
  std::map<int32_t, std::vector<const FestivalStage*>> out;
  // The map holds pointers into the caller's vector, so that vector must outlive it and stay
  // unchanged. A run gets an entry only with its first stage, so no list here is empty.
  for (const FestivalStage& s : stages) out[s.sub_id].push_back(&s);
  return out;
}

}  // namespace

// The place in the run is counted here because the binding does not fill it. For the third stage
// of run 10003 the block is 2, so the id must be 12003 and the subject 70203.
void check_stage_rows(const common::ConfigTable& table, const std::vector<FestivalStage>& stages,
                      common::CheckReport& report) {
  const auto& b = festival_stage_binding();
  std::map<int32_t, int32_t> placed;       // run -> stages so far
  std::map<int32_t, size_t> first_of_run;  // run -> index of its first stage
  for (size_t i = 0; i < stages.size(); ++i) {
    const FestivalStage& s = stages[i];
    report.count("festival stages");
    const int32_t block = s.sub_id - kFirstRun;
    if (block < 0 || block > kLastRunBlock) {
      fault(table, b, i, "sub_id", "a run is 10001 to " + num(kFirstRun + kLastRunBlock), report);
      // The id and subject rules are built on the block, so a row with a run out of range gets
      // this one fault and is not counted in any run.
      continue;
    }
    const int32_t n = ++placed[s.sub_id];
    // emplace leaves an existing entry alone, so the index stays that of the run's first row. That
    // row sets the chapter name and NPC the later rows must repeat.
    first_of_run.emplace(s.sub_id, i);
    const FestivalStage& first = stages[first_of_run[s.sub_id]];
    if (s.id != 10000 + 1000 * block + n) {
      fault(table, b, i, "id", "stage " + num(n) + " of run " + num(s.sub_id) + " is " + num(10000 + 1000 * block + n),
            report);
    }
    if (s.fashion_subject != 70000 + 100 * block + n) {
      fault(table, b, i, "fashion_subject",
            "stage " + num(n) + " of run " + num(s.sub_id) + " is judged by " + num(70000 + 100 * block + n), report);
    }
    if (s.type != 6) fault(table, b, i, "type", "a festival stage is of type 6", report);
    if (s.chapter != 1) fault(table, b, i, "chapter", "a run is one chapter: 1", report);
    if (s.chapter_name != first.chapter_name) {
      fault(table, b, i, "chapter_name", "run " + num(s.sub_id) + " is \"" + first.chapter_name + "\"", report);
    }
    if (s.shownpc != first.shownpc) {
      fault(table, b, i, "shownpc", "run " + num(s.sub_id) + " shows NPC " + num(first.shownpc), report);
    }
    if (s.max_num < 0) fault(table, b, i, "max_num", "plays are 0 (no limit) or more", report);
    if (!s.cost.empty()) fault(table, b, i, "cost", "a festival stage costs nothing to enter", report);
    const std::pair<const char*, int32_t> pay[] = {{"role_exp", s.role_exp}, {"partner_exp", s.partner_exp},
                                                   {"coin", s.coin},         {"honor", s.honor},
                                                   {"attainment", s.attainment}};
    // Each payout is tested by itself, so a row with two of them set gets two faults, each at its
    // own cell.
    for (const auto& [field, value] : pay) {
      if (value != 0) fault(table, b, i, field, "a festival stage pays nothing: its goals and ranks do", report);
    }
    if (!s.rare_out.empty()) fault(table, b, i, "rare_out", "a festival stage drops nothing", report);
  }
}

void check_goal_rows(const common::ConfigTable& table, const std::vector<FestivalGoal>& goals,
                     const std::vector<FestivalStage>& stages, common::CheckReport& report) {
  const auto& b = festival_goal_binding();
  auto put = [&](size_t i, std::string_view field, const std::string& message) {
    report.add(Error(std::string(field) + ": " + message, b.position(table, i, field)));
  };
  const auto runs_of = by_run(stages);
  std::map<int32_t, int32_t> counted;    // run -> goals so far
  std::map<int32_t, int32_t> last_star;  // run -> the highest star goal so far
  std::map<int32_t, size_t> top_star;    // run -> index of that goal
  for (size_t i = 0; i < goals.size(); ++i) {
    const FestivalGoal& g = goals[i];
    report.count("festival goals");
    auto run = runs_of.find(g.sub_id);
    // Passing this test makes the later back() and at() calls valid, as a run found here has at
    // least one stage.
    if (run == runs_of.end()) {
      put(i, "sub_id", "run " + num(g.sub_id) + " has no stages");
      continue;
    }
    const int32_t k = ++counted[g.sub_id];
    // Each run has a block of ten ids: run 10001 starts at 10001 and run 10002 at 10011. The
    // second goal of run 10003 is 10001 + 20 + 2 - 1 = 10022. Pass and star goals share the count
    // k.
    const int32_t want_id = 10001 + 10 * (g.sub_id - kFirstRun) + k - 1;
    if (g.id != want_id) put(i, "id", "goal " + num(k) + " of run " + num(g.sub_id) + " is " + num(want_id));
    const int32_t last_stage = run->second.back()->id;
    if (k == 1 && g.condition.kind != GoalKind::pass) put(i, "condition", "a run's first goal is its \"pass\" goal");
    if (g.condition.kind == GoalKind::pass) {
      if (g.condition.value != last_stage) {
        put(i, "condition", "a pass goal names the run's last stage " + num(last_stage));
      }
      if (g.name != kPassName) put(i, "name", "a pass goal is named \"" + std::string(kPassName) + "\"");
      continue;
    }
    const int32_t n = g.condition.value;
    auto prev = last_star.find(g.sub_id);
    // Equal counts are a fault too, as the goals must rise strictly.
    if (prev != last_star.end() && n <= prev->second) {
      put(i, "condition", "star goals rise: " + num(n) + " after " + num(prev->second));
    }
    if (n > 3 * static_cast<int32_t>(run->second.size())) {
      put(i, "condition", num(n) + " stars is more than the run's " + num(run->second.size()) + " stages hold");
    }
    // Only a higher count replaces the kept one, so later goals are compared with the highest so
    // far: after 5 and 3, a 4 is still a fault.
    if (prev == last_star.end() || n > prev->second) {
      last_star[g.sub_id] = n;
      top_star[g.sub_id] = i;
    }
    const std::string want_name = std::string(kStarNameHead) + num(n) + std::string(kStarNameTail);
    if (g.name != want_name) put(i, "name", "a goal of " + num(n) + " stars is named \"" + want_name + "\"");
  }
  // The top goal is known only after all rows are seen. A run of 8 stages must reach 24 stars; a
  // run without star goals has no entry here.
  for (const auto& [run, i] : top_star) {
    const int32_t all = 3 * static_cast<int32_t>(runs_of.at(run).size());
    if (last_star[run] != all) {
      put(i, "condition", "run " + num(run) + "'s top star goal is three a stage: " + num(all));
    }
  }
}

void check_rank_rows(const common::ConfigTable& table, const std::vector<FestivalRank>& ranks,
                     const std::vector<FestivalStage>& stages, common::CheckReport& report) {
  const auto& b = festival_rank_binding();
  auto put = [&](size_t i, std::string_view field, const std::string& message) {
    report.add(Error(std::string(field) + ": " + message, b.position(table, i, field)));
  };
  const auto runs_of = by_run(stages);
  std::map<int32_t, int32_t> placed;  // run -> places so far
  for (size_t i = 0; i < ranks.size(); ++i) {
    const FestivalRank& r = ranks[i];
    report.count("festival ranks");
    if (!runs_of.count(r.sub_id)) {
      put(i, "sub_id", "run " + num(r.sub_id) + " has no stages");
      continue;
    }
    // The expected place comes from counting rows, not from the rank before, so one wrong number
    // does not spoil the rest: 1, 2, 4, 4 gives a fault at the third row only.
    const int32_t want = ++placed[r.sub_id];
    if (r.rank != want) put(i, "rank", "place " + num(want) + " of run " + num(r.sub_id) + " comes next");
    if (want > 10) put(i, "rank", "the sheet pays places 1 to 10");
  }
  // Goes over the runs of the stages rather than those of the rank rows, so a run with no rank row
  // at all is reported as paying 0 places. With no row to blame, the fault points at the start of
  // the table.
  for (const auto& entry : runs_of) {
    const int32_t run = entry.first;
    if (placed[run] < 10) {
      report.add(Error("festival_act_fashion_rank: run " + num(run) + " pays " + num(placed[run]) +
                           " places, not 10",
                       SourcePos{table.path(), 1, 1}));
    }
  }
}

void check_festival_dungeon(common::CheckContext& ctx, common::CheckReport& report) {
  auto stages = common::checked_rows(ctx, festival_stage_binding());
  if (!stages) return;
  check_stage_rows(*stages.table, stages.rows, report);
  // Goals and ranks are read independently, so goals that cannot be read do not keep the ranks
  // from being checked.
  if (auto goals = common::checked_rows(ctx, festival_goal_binding())) {
    check_goal_rows(*goals.table, goals.rows, stages.rows, report);
  }
  if (auto ranks = common::checked_rows(ctx, festival_rank_binding())) {
    check_rank_rows(*ranks.table, ranks.rows, stages.rows, report);
  }
}

}  // namespace court::modules::festival_dungeon
