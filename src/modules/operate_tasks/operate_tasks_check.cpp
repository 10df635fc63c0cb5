// The task lists' data checks.
#include "modules/operate_tasks/operate_tasks_check.h"

#include <map>
#include <set>
#include <string>
#include <utility>

#include "common/checked_rows.h"
#include "modules/operate_tasks/operate_tasks_cfg.h"
#include "modules/operate_tasks/operate_tasks_rules.h"

namespace court::modules::operate_tasks {

namespace {

// Widening to int64_t lets the messages below pass int32_t fields, 64-bit targets and row indexes
// through the same helper.
std::string n(int64_t v) { return std::to_string(v); }

// A whole number string ("15"), or nullopt.
std::optional<int64_t> whole(const std::optional<Decimal>& d) {
  // An absent number and one that is not whole both come back as nullopt, so callers treat them
  // alike.
  if (!d) return std::nullopt;
  const std::string t = d->to_string();
  // The cap of 12 characters keeps the accumulation below far inside int64_t, so it needs no
  // overflow test.
  if (t.empty() || t.size() > 12) return std::nullopt;
  int64_t v = 0;
  for (char c : t) {
    // Only digits pass, so a minus sign or a decimal point ends in nullopt: "15" gives 1, then 1 *
    // 10 + 5 = 15, while "1.5" stops at the point.
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// A text's target against its row's target field.
template <class R>
void text_equals_field(const common::CheckedRows<R>& t, size_t i, const std::optional<common::ProgressText>& text,
                       const char* text_field, std::optional<int64_t> target, const char* target_field,
                       common::CheckReport& report) {
  // Counted before any test, so the tally covers rows that fail as well as rows that pass.
  report.count("task targets");
  // Without a text there is nothing to compare against, so the row gets this one fault and its
  // target field is not examined.
  if (!text) {
    t.fault(report, i, text_field, "a task text holds its counter and target");
    return;
  }
  if (!target) {
    t.fault(report, i, target_field, "the target is a whole number");
  } else if (*target != text->target) {
    t.fault(report, i, target_field, "the target " + n(*target) + " is not the " + n(text->target) + " the text shows");
  }
}

// Targets rising within each series, in file order.
template <class R, class Series, class Target>
void series_rising(const common::CheckedRows<R>& t, const char* field, Series series_of, Target target_of,
                   common::CheckReport& report) {
  // Holds the latest target seen per series, so rows of different series may be interleaved in the
  // table.
  std::map<int64_t, int64_t> last;
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const int64_t s = series_of(t.rows[i]);
    const auto target = target_of(t.rows[i]);
    // A row without a target is passed over and leaves the series' last value as it was; the next
    // row is compared with the one before the gap.
    if (!target) continue;
    auto it = last.find(s);
    // Equal targets fail too, as each step must be strictly higher than the one before it.
    if (it != last.end() && *target <= it->second) {
      t.fault(report, i, field, "the target " + n(*target) + " does not rise in series " + n(s));
    }
    // Stored even after a fault, so later rows are measured against their direct predecessor: with
    // 10, 5, 7 only the 5 is reported.
    last[s] = *target;
  }
}

// Ids kind x 10000 + step, steps 1, 2, ... in file order within a kind.
template <class R, class Kind>
void ids_by_step(const common::CheckedRows<R>& t, Kind kind_of, common::CheckReport& report) {
  std::map<int64_t, int64_t> steps;
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const int64_t kind = kind_of(t.rows[i]);
    // A kind's counter starts at 0 in the map and is raised before use, so the second row of kind
    // 3 must be 30002. The counter follows rows, not ids: after 20001, a jump to 20003 faults that
    // row and the rows that continue from it, since 20002 and then 20003 were expected.
    const int64_t want = kind * 10000 + ++steps[kind];
    if (t.rows[i].id != want) t.fault(report, i, "id", "step " + n(steps[kind]) + " of kind " + n(kind) + " is " + n(want));
  }
}

void check_pass(common::CheckContext& c, common::CheckReport& report) {
  if (auto t = common::checked_rows(c, pass_reward_binding())) {
    // Levels are gathered per run because the same level number legitimately occurs once in each
    // run; the set serves both the duplicate test and the gap test after the loop.
    std::map<int32_t, std::set<int32_t>> levels;
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const PassLevel& l = t.rows[i];
      report.count("pass levels");
      if (l.lev < 0 || l.lev > kPassTop) t.fault(report, i, "lev", "pass levels are 0 to 50");
      if (!levels[l.sub_id].insert(l.lev).second) t.fault(report, i, "lev", "level " + n(l.lev) + " twice in run " + n(l.sub_id));
      // The two conditions must agree: exp is 0 exactly at the top level. The fault fires both for
      // a top level with exp and for a lower level without it, and the message is chosen by which
      // of the two the row is.
      if ((l.exp == 0) != (l.lev == kPassTop)) {
        t.fault(report, i, "exp", l.lev == kPassTop ? "the top level has no next: exp 0" : "only the top level has exp 0");
      }
      if (l.exp < 0) t.fault(report, i, "exp", "experience is not negative");
      if (l.lev == 0 && (!l.com_reward.empty() || !l.adv_reward.empty())) {
        t.fault(report, i, "com_reward", "level 0 offers no reward");
      }
    }
    // Runs once all rows are read, as a run's levels may stand in any order. Only the first gap of
    // a run is reported. A gap has no row of its own, so the fault is placed on the table's last
    // row; an empty table leaves the map empty and that index is not computed.
    for (const auto& [run, have] : levels) {
      for (int32_t lev = 0; lev <= kPassTop; ++lev) {
        if (!have.count(lev)) {
          t.fault(report, t.rows.size() - 1, "lev", "run " + n(run) + " lacks level " + n(lev));
          break;
        }
      }
    }
  }
  if (auto t = common::checked_rows(c, pass_task_binding())) {
    std::set<std::pair<int32_t, int32_t>> ids;
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const PassTask& r = t.rows[i];
      // A task id has to be unique only within its run, hence the pair as key.
      if (!ids.insert({r.sub_id, r.id}).second) t.fault(report, i, "id", "task " + n(r.id) + " twice in run " + n(r.sub_id));
      if (r.label < kDailyTab || r.label > kFinalTab) t.fault(report, i, "label", "tabs are 1 daily, 2 weekly, 3 final");
      if (r.day < 1) t.fault(report, i, "day", "run days count from 1");
      text_equals_field(t, i, r.desc, "desc", r.num, "num", report);
    }
  }
}

void check_targets(common::CheckContext& c, common::CheckReport& report) {
  if (auto t = common::checked_rows(c, target_task_binding())) {
    std::set<int32_t> ids;
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const TargetTask& r = t.rows[i];
      report.count("seven-day targets");
      // Strictly rising ids also rule out duplicates, so no separate test for them is needed.
      if (i > 0 && r.id <= t.rows[i - 1].id) t.fault(report, i, "id", "target ids rise in file order");
      if (r.day < 1 || r.day > kSevenDays) t.fault(report, i, "day", "days are 1 to 7");
      if (r.num < 1) t.fault(report, i, "num", "a target is 1 or more");
    }
  }
  if (auto t = common::checked_rows(c, target_shop_binding())) {
    std::map<int32_t, std::vector<size_t>> days;
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const TargetPack& p = t.rows[i];
      report.count("gift packs");
      // Pack 200001 must have index 1, pack 200002 index 2, and so on.
      if (p.index != p.id - 200000) t.fault(report, i, "index", "the index of pack " + n(p.id) + " is " + n(p.id - 200000));
      // The first row sets the distance between base and id, and every other row must keep it. A
      // wrong first row therefore shows up as faults on the others, not on itself.
      if (p.base - p.id != t.rows.front().base - t.rows.front().id) {
        t.fault(report, i, "base", "the pack item is not in step with the pack id");
      }
      if (p.rule < 1 || p.rule > kSevenDays) t.fault(report, i, "rule", "packs are sold on days 1 to 7");
      if (p.limit < 1) t.fault(report, i, "limit", "a pack may be bought at least once");
      // Row indexes are kept rather than packs, so that the per-day pass below can still report
      // against the right row.
      days[p.rule].push_back(i);
    }
    for (const auto& [day, at] : days) {
      int free = 0, half = 0, vip = 0;
      for (size_t i : at) {
        const TargetPack& p = t.rows[i];
        // Free packs are sorted out first, because a price of 0 would otherwise fail the
        // half-price test against its original price of 100.
        if (p.price == 0) {
          ++free;
          // A misfit here is still counted as the day's free pack, so it does not also upset the
          // count for the day.
          if (p.price_origin != 100 || p.vip != 0) t.fault(report, i, "price_origin", "a welfare pack is free against 100, for all");
        } else if (p.price * 2 != p.price_origin) {
          // A pack at any other price is counted in no class, so its day normally also fails the
          // one-of-each test below.
          t.fault(report, i, "price", "a half-price pack costs half of " + n(p.price_origin));
        } else if (p.vip == 0) {
          ++half;
        } else {
          ++vip;
          const std::string want = "vip" + n(p.vip);
          // The name must start with "vip" and the level, and the next character must not be a
          // digit; otherwise a pack for VIP 1 would accept a name beginning "vip12".
          if (p.name.rfind(want, 0) != 0 || (p.name.size() > want.size() && p.name[want.size()] >= '0' &&
                                               p.name[want.size()] <= '9')) {
            t.fault(report, i, "vip", "the pack's name does not name VIP " + n(p.vip));
          }
        }
      }
      if (free != 1 || half != 1 || vip != 1) {
        // Placed on the day's last pack, which exists because a day enters the map only together
        // with a row.
        t.fault(report, at.back(), "rule", "day " + n(day) + " sells one free, one half-price and one VIP pack");
      }
    }
  }
  if (auto t = common::checked_rows(c, sign_binding())) {
    std::set<std::pair<int32_t, int32_t>> dates;
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const SignDay& d = t.rows[i];
      report.count("calendar days");
      // 2024 is a leap year: February 29 is a real calendar day the table keeps.
      if (!date_exists(2024, d.month, d.day)) {
        t.fault(report, i, "day", "month " + n(d.month) + " has no day " + n(d.day));
      } else if (!dates.insert({d.month, d.day}).second) {
        t.fault(report, i, "day", n(d.month) + "-" + n(d.day) + " twice");
      }
      if (d.reward.size() != 1) t.fault(report, i, "reward", "a calendar day pays one item group");
      if (d.vip_lev < 0) t.fault(report, i, "vip_lev", "a VIP level is not negative");
    }
    // The empty test comes first because size() - 1 would wrap around on a table with no rows.
    if (!t.rows.empty() && !dates.count({2, 29})) {
      t.fault(report, t.rows.size() - 1, "day", "February 29 has no row (a leap year's day would pay nothing)");
    }
  }
}

void check_comeback(common::CheckContext& c, common::CheckReport& report) {
  if (auto t = common::checked_rows(c, comeback_task_binding())) {
    for (size_t i = 0; i < t.rows.size(); ++i) {
      report.count("task targets");
      // These rows have no numeric target field to compare with the text, so the check is only
      // that a target can be obtained from the row.
      if (!comeback_target(t.rows[i])) t.fault(report, i, "desc", "the text holds the target");
    }
    ids_by_step(t, [](const ComebackTask& r) { return r.task_type; }, report);
    // Rows whose target could not be obtained were reported above, and series_rising skips them
    // without a second fault.
    series_rising(t, "desc", [](const ComebackTask& r) { return r.task_type; },
                  [](const ComebackTask& r) { return comeback_target(r); }, report);
  }
  if (auto t = common::checked_rows(c, comeback_sign_binding())) {
    for (size_t i = 0; i < t.rows.size(); ++i) {
      // Ids follow the row position from 10001, so the third row must be 10003.
      if (t.rows[i].id != 10001 + static_cast<int32_t>(i)) t.fault(report, i, "id", "sign-in day " + n(i + 1) + " is " + n(10001 + i));
    }
  }
}

void check_festival(common::CheckContext& c, common::CheckReport& report) {
  if (auto t = common::checked_rows(c, phoenix_task_binding())) {
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const PhoenixTask& r = t.rows[i];
      const int32_t d = r.activity_days;
      if (!((d >= 1 && d <= kSevenDays) || d == common::kEveryFestivalDay)) {
        t.fault(report, i, "activity_days", "a festival day is 1 to 7, or 9999 every day");
      }
      const auto target = whole(r.finish_conds);
      // The exception covers this single id, and only while both numbers exist and differ. If
      // either is missing or they agree, the row goes through the ordinary comparison below.
      if (r.cond_desc && target && *target != r.cond_desc->target && r.id == 40002) {
        // Shipped knowingly: the text's target completes the task.
        report.count("task targets");
        // A warning instead of a fault; the count is raised here by hand because the continue
        // bypasses text_equals_field, which would have done it.
        report.warn(Error("finish_conds: task 40002 writes " + n(*target) + " but shows " + n(r.cond_desc->target) +
                              "; " + n(r.cond_desc->target) + " completes it",
                          t.binding->position(*t.table, i, "finish_conds")));
        continue;
      }
      text_equals_field(t, i, r.cond_desc, "cond_desc", target, "finish_conds", report);
    }
  }
  if (auto t = common::checked_rows(c, setword_task_binding())) {
    for (size_t i = 0; i < t.rows.size(); ++i) {
      text_equals_field(t, i, t.rows[i].cond_desc, "cond_desc", whole(t.rows[i].finish_conds), "finish_conds", report);
    }
    // The task type is both the id's leading part and the series key, so each type needs ids in
    // unbroken steps and targets that rise along with them.
    ids_by_step(t, [](const SetwordTask& r) { return r.task_type; }, report);
    series_rising(t, "finish_conds", [](const SetwordTask& r) { return r.task_type; },
                  [](const SetwordTask& r) { return whole(r.finish_conds); }, report);
  }
  if (auto t = common::checked_rows(c, tree_task_binding())) {
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const TreeTask& r = t.rows[i];
      text_equals_field(t, i, r.desc, "desc", r.time, "time", report);
      // Faults when both sides are equal: type 5 with an empty list (true, true), or another type
      // with items (false, false). Type 5 with items and another type without them pass.
      if ((r.type == kTreeItemsType) == r.num.items.empty()) {
        t.fault(report, i, "num", r.type == kTreeItemsType ? "type 5 pays an item list" : "this type pays points");
      }
    }
    // The target is wrapped in an optional because series_rising tests and dereferences what it
    // gets; a time of 0 thus still counts as a target.
    series_rising(t, "time", [](const TreeTask& r) { return r.type; },
                  [](const TreeTask& r) { return std::optional<int64_t>(r.time); }, report);
  }
}

void check_cooking_table(common::CheckContext& c, const common::TableBinding<CookingTask>& b,
                         common::CheckReport& report) {
  auto t = common::checked_rows(c, b);
  if (!t) return;
  // Maps each series to the index of its latest row, which gives access to both the neighbour's
  // position and its values.
  std::map<int32_t, size_t> last;
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const CookingTask& r = t.rows[i];
    text_equals_field(t, i, r.desc, "desc", r.count, "count", report);
    auto it = last.find(r.group_id);
    if (it != last.end()) {
      const CookingTask& before = t.rows[it->second];
      // A series must be one unbroken block. If series 1 fills rows 0 and 1, series 2 row 2, and
      // series 1 returns in row 3, then 1 + 1 is not 3 and row 3 is reported.
      if (it->second + 1 != i) t.fault(report, i, "group_id", "the tasks of series " + n(r.group_id) + " follow each other");
      if (r.id != before.id + 1) t.fault(report, i, "id", "series " + n(r.group_id) + " runs on from " + n(before.id));
      if (r.count <= before.count) t.fault(report, i, "count", "the target does not rise in series " + n(r.group_id));
    }
    last[r.group_id] = i;
  }
}

void check_cooking(common::CheckContext& c, common::CheckReport& report) {
  check_cooking_table(c, cooking_daily_binding(), report);
  check_cooking_table(c, cooking_progress_binding(), report);
  if (auto t = common::checked_rows(c, cooking_reward_binding())) {
    // Starting at 1 gives each row a predecessor, and an empty or single-row table passes without
    // a comparison.
    for (size_t i = 1; i < t.rows.size(); ++i) {
      if (t.rows[i].num <= t.rows[i - 1].num) t.fault(report, i, "num", "the ladder's points rise");
    }
  }
  if (auto t = common::checked_rows(c, cooking_rank_binding())) {
    for (size_t i = 0; i < t.rows.size(); ++i) {
      if (t.rows[i].rank != static_cast<int32_t>(i) + 1) t.fault(report, i, "rank", "places run 1, 2, 3 ...");
      // Equal minimums are allowed for neighbouring places: 500, 500, 300 passes, while 300
      // followed by 500 faults the second row.
      if (i > 0 && t.rows[i].limit > t.rows[i - 1].limit) t.fault(report, i, "limit", "a place's minimum never rises");
    }
  }
}

}  // namespace

// The groups share nothing but the context and the report, and none returns a status, so findings
// in one do not keep the next from running. Their order decides only the order of the findings.
void check_operate_tasks(common::CheckContext& context, common::CheckReport& report) {
  check_pass(context, report);
  check_targets(context, report);
  check_comeback(context, report);
  check_festival(context, report);
  check_cooking(context, report);
}

}  // namespace court::modules::operate_tasks
