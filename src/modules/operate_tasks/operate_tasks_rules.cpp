// The task lists' rules: pass levels and rewards, seven-day targets and packs,
// sign-in days, returning players, festival task lists and festival cooking.
#include "modules/operate_tasks/operate_tasks_rules.h"

#include <algorithm>

#include "base/excerpt.h"

namespace court::modules::operate_tasks {

// ---- Progress texts ---------------------------------------------------------------

std::optional<int64_t> text_target(std::string_view text) {
  // A text that fails to parse and one that parses without a target both end as nullopt, so a
  // caller cannot tell the two apart.
  auto p = common::read_progress_text(text);
  if (!p.ok() || !p->has_value()) return std::nullopt;
  return (*p)->target;
}

// With no parsed text the result is an empty string, and the count is dropped.
std::string shown_text(const std::optional<common::ProgressText>& text, int64_t count) {
  return text ? text->render(count) : std::string();
}

// ---- Summer pass -----------------------------------------------------------------

Result<PassParams> pass_params(const std::vector<PassParam>& rows, int32_t sub_id) {
  // The first row matching run and name wins. The pointer leads into `rows`, which outlives the
  // lookups made here.
  auto find = [&](std::string_view name) -> const PassParam* {
    for (const PassParam& p : rows) {
      if (p.sub_id == sub_id && p.name == name) return &p;
    }
    return nullptr;
  };
  PassParams out;
  // Pairing each key with the address of its field lets one loop fill and check all four numbers.
  // A new numeric parameter needs an entry here, and the list order decides which missing key is
  // reported first.
  const std::pair<const char*, int64_t*> numbers[] = {
      {"lev_cost", &out.lev_cost}, {"charge", &out.charge}, {"daily_ext_exp", &out.daily_ext_exp}, {"ext_exp", &out.ext_exp}};
  for (const auto& [name, into] : numbers) {
    const PassParam* p = find(name);
    if (!p) return Error("pass run " + std::to_string(sub_id) + " has no " + name);
    *into = p->value_int;
  }
  // The showcase is kept apart from the loop because it is read from `value_term` as an item list,
  // not from `value_int`.
  const PassParam* show = find("reward_show_2");
  if (!show) return Error("pass run " + std::to_string(sub_id) + " has no reward_show_2");
  auto items = common::read_item_list(show->value_term);
  // The parser's message knows nothing of the pass, so the key and the run are put in front of it.
  if (!items.ok()) return Error("reward_show_2 of pass run " + std::to_string(sub_id) + ": " + items.error().message);
  out.reward_show_2 = std::move(items).value();
  return out;
}

std::vector<PassLevel> pass_levels_of_run(const std::vector<PassLevel>& rows, int32_t sub_id) {
  auto out = common::rows_of_run(rows, sub_id);
  // Stable, so rows that share a level keep their table order; level_row then takes the first of
  // them.
  std::stable_sort(out.begin(), out.end(), [](const PassLevel& a, const PassLevel& b) { return a.lev < b.lev; });
  return out;
}

namespace {

// The row of a level in a run's sorted rows, or null.
const PassLevel* level_row(const std::vector<PassLevel>& run_levels, int32_t lev) {
  for (const PassLevel& l : run_levels) {
    if (l.lev == lev) return &l;
  }
  return nullptr;
}

}  // namespace

// Walks up from level 0, paying each level's `exp` out of the total. With 100 for level 0, 150 for
// level 1 and a costlier level 2, 260 experience stands at level 2 with 10 into it. Negative
// experience counts as 0. With no rows at all, the standing is level 0, already at the top.
PassStanding pass_standing(const std::vector<PassLevel>& run_levels, int64_t exp) {
  PassStanding s;
  int64_t left = std::max<int64_t>(exp, 0);
  while (true) {
    const PassLevel* row = level_row(run_levels, s.level);
    // Moving up needs a row for this level, a level below 50, a positive cost and a row for the
    // next level. Without the cost check a row of `exp` 0 would be passed for nothing. The cap
    // also bounds the loop, since each further round raises the level by one.
    const bool has_next = row && s.level < kPassTop && row->exp > 0 && level_row(run_levels, s.level + 1);
    if (!has_next) {
      s.into_level = left;
      s.to_next.reset();
      return s;
    }
    // Strictly less: exactly 100 of 100 moves on to the next level with 0 into it, so `to_next` is
    // at least 1 whenever it is set.
    if (left < row->exp) {
      s.into_level = left;
      s.to_next = row->exp - left;
      return s;
    }
    left -= row->exp;
    ++s.level;
  }
}

std::optional<int64_t> pass_bought_level_exp(const std::vector<PassLevel>& run_levels, int64_t exp) {
  const PassStanding s = pass_standing(run_levels, exp);
  if (s.top()) return std::nullopt;
  // The row cannot be null here: a standing below the top means pass_standing has just found this
  // level's row in the same list. At 40 into a level costing 150, adding 150 leaves 40 into the
  // next.
  return level_row(run_levels, s.level)->exp;
}

int64_t pass_daily_extra(const PassParams& params, std::optional<int64_t> last_extra_day, int64_t service_day) {
  // Comparing with >= also refuses a service day earlier than the last paid one, so a day that
  // steps back pays nothing twice. Whether the advanced track is held is not tested here; that is
  // up to the caller.
  if (last_extra_day && *last_extra_day >= service_day) return 0;
  return params.daily_ext_exp;
}

// The order of the result follows `run_levels`, so pass the sorted rows of pass_levels_of_run. The
// two claimed sets hold level numbers, one set for each track, so claiming the free reward of
// level 3 leaves its advanced one due.
std::vector<PassDue> pass_rewards_due(const std::vector<PassLevel>& run_levels, int32_t level, bool advanced,
                                      const std::set<int32_t>& claimed_free, const std::set<int32_t>& claimed_advanced) {
  std::vector<PassDue> out;
  for (const PassLevel& l : run_levels) {
    // Skipping instead of stopping keeps the selection right even for rows out of level order.
    if (l.lev > level) continue;
    if (!l.com_reward.empty() && !claimed_free.count(l.lev)) out.push_back({l.lev, PassTrack::free, l.com_reward});
    if (advanced && !l.adv_reward.empty() && !claimed_advanced.count(l.lev)) {
      out.push_back({l.lev, PassTrack::advanced, l.adv_reward});
    }
  }
  return out;
}

std::vector<PassTask> pass_tasks_of_tab(const std::vector<PassTask>& rows, int32_t sub_id, int32_t label, int32_t day) {
  std::vector<PassTask> out;
  for (const PassTask& t : rows) {
    if (t.sub_id != sub_id || t.label != label) continue;
    // `day` matters for the daily tab alone; for other tabs the argument is ignored.
    if (label == kDailyTab && t.day != day) continue;
    out.push_back(t);
  }
  return out;
}

// Both run and id must match, so another run's task is not returned. The result points into `rows`
// and lasts only as long as that vector is unchanged.
const PassTask* pass_task(const std::vector<PassTask>& rows, int32_t sub_id, int32_t id) {
  for (const PassTask& t : rows) {
    if (t.sub_id == sub_id && t.id == id) return &t;
  }
  return nullptr;
}

// ---- Seven-day targets -------------------------------------------------------------

int64_t kind_value(const KindValues& values, int32_t kind) {
  auto it = values.find(kind);
  return it == values.end() ? 0 : it->second;
}

// A kind without an entry reads as 0, so a target whose `num` is 0 is reached from the start.
bool target_reached(const TargetTask& task, const KindValues& values) { return kind_value(values, task.type) >= task.num; }

std::vector<TargetTab> target_tabs(const std::vector<TargetTask>& rows, int32_t today) {
  std::vector<TargetTab> out;
  // Day 9 still shows days 1 to 7; a `today` of 0 or less leaves the loop without a round.
  const int32_t last = std::min(today, kSevenDays);
  for (int32_t day = 1; day <= last; ++day) {
    // The day's distinct labels are gathered and sorted first, so tabs come in label order however
    // the rows are mixed, while tasks inside a tab keep table order. Each label comes from a row
    // of the day, so no tab is empty.
    std::vector<int32_t> labels;
    for (const TargetTask& t : rows) {
      if (t.day == day && std::find(labels.begin(), labels.end(), t.label) == labels.end()) labels.push_back(t.label);
    }
    std::sort(labels.begin(), labels.end());
    for (int32_t label : labels) {
      TargetTab tab{day, label, "", {}};
      for (const TargetTask& t : rows) {
        if (t.day != day || t.label != label) continue;
        // The first row of the tab gives the title; `label_text` of later rows is not looked at.
        if (tab.tasks.empty()) tab.title = t.label_text;
        tab.tasks.push_back(t);
      }
      out.push_back(std::move(tab));
    }
  }
  return out;
}

bool target_claimable(const TargetTask& task, int32_t today, const KindValues& values) {
  // Earlier days stay claimable: a day 2 target can still be claimed on day 9, while a row of day
  // 8 never can. Claims already made are not known here, so the caller has to check them.
  return task.day >= 1 && task.day <= std::min(today, kSevenDays) && target_reached(task, values);
}

std::vector<size_t> chests_open(const std::vector<TargetChest>& rows, int64_t targets_claimed) {
  std::vector<common::LadderRow> ladder;
  // One ladder row for each chest, in the same order, so the indexes returned fit `rows` as well.
  for (const TargetChest& c : rows) ladder.push_back({c.num, c.rewards});
  return common::ladder_reached(ladder, targets_claimed);
}

std::vector<TargetPack> packs_of_day(const std::vector<TargetPack>& rows, int32_t day) {
  std::vector<TargetPack> out;
  for (const TargetPack& p : rows) {
    // `rule` holds the day on which the pack is sold; pack_verdict reads it the same way.
    if (p.rule == day) out.push_back(p);
  }
  std::stable_sort(out.begin(), out.end(), [](const TargetPack& a, const TargetPack& b) { return a.index < b.index; });
  return out;
}

// The order of the checks picks the reason given: a sold-out pack of another day answers
// not_today, and too low a VIP level is reported before the limit.
PackVerdict pack_verdict(const TargetPack& pack, int32_t today, int32_t vip, int64_t bought) {
  if (pack.rule != today) return PackVerdict::not_today;
  if (vip < pack.vip) return PackVerdict::vip_too_low;
  if (!common::purchase_allowed(pack.limit, bought)) return PackVerdict::sold_out;
  return PackVerdict::allowed;
}

std::string_view pack_verdict_name(PackVerdict v) {
  // No default case, so a compiler can warn when a new verdict is added without a name.
  switch (v) {
    case PackVerdict::allowed: return "allowed";
    case PackVerdict::not_today: return "not_today";
    case PackVerdict::vip_too_low: return "vip_too_low";
    case PackVerdict::sold_out: return "sold_out";
  }
  return "allowed";
}

// ---- Sign-in ------------------------------------------------------------------------

int32_t days_in_month(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Guards the table index, and the 0 makes date_exists refuse every day of such a month.
  if (month < 1 || month > 12) return 0;
  // 2028 and 2000 are leap years, 2100 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool date_exists(int32_t year, int32_t month, int32_t day) {
  return year >= 1 && day >= 1 && day <= days_in_month(year, month);
}

Result<CalendarDate> read_calendar_date(std::string_view text) {
  // Reads exactly `n` digits and refuses signs and spaces. It indexes `text` without a bounds
  // check, so the length must be tested first. At most four digits are read, so the number cannot
  // overflow.
  auto digits = [&](size_t from, size_t n, int32_t& out) {
    out = 0;
    for (size_t i = from; i < from + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  CalendarDate d;
  // The size test has to stay in front: the short circuit keeps the later index reads inside the
  // text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(0, 4, d.year) || !digits(5, 2, d.month) ||
      !digits(8, 2, d.day)) {
    return Error("a date is written YYYY-MM-DD, not \"" + excerpt(text) + "\"");
  }
  // A well-formed text can still name no day: "2026-13-01" passes the form check and fails here,
  // as month 13 has 0 days.
  if (!date_exists(d.year, d.month, d.day)) return Error("no such date: " + std::string(text));
  return d;
}

const SignDay* sign_row(const std::vector<SignDay>& rows, int32_t month, int32_t day) {
  for (const SignDay& r : rows) {
    if (r.month == month && r.day == day) return &r;
  }
  return nullptr;
}

// An empty verdict means refused at price 0. With today 2026-03-05, the 5th is free, 2026-03-02
// costs `remedy_loss`, and 2026-02-28 and 2026-03-06 are refused. The signed check comes first, so
// a day already signed is neither free nor sold again.
SignVerdict sign_verdict(CalendarDate date, CalendarDate today, bool already_signed, int64_t remedy_loss) {
  if (already_signed) return {};
  if (date == today) return {SignKind::free, 0};
  if (date.year == today.year && date.month == today.month && date.day < today.day) {
    return {SignKind::remedy, remedy_loss};
  }
  return {};
}

std::vector<common::ItemCount> sign_pay(const SignDay& row, int32_t vip) {
  // A copy, so that doubling does not change the sheet's row.
  std::vector<common::ItemCount> out = row.reward;
  // Without the test for above 0, a row with `vip_lev` 0 would double for everyone, since VIP 0
  // already meets it.
  if (row.vip_lev > 0 && vip >= row.vip_lev) {
    for (common::ItemCount& i : out) i.count *= 2;
  }
  return out;
}

// Eight signed days reach totals of 3 and 7 but not 15. Totals already paid are returned too, so
// the caller must keep track of what was claimed.
std::vector<common::CountReward> sign_totals_reached(const std::vector<common::CountReward>& totals,
                                                     int64_t signed_days) {
  std::vector<common::CountReward> out;
  for (const common::CountReward& t : totals) {
    if (signed_days >= t.n) out.push_back(t);
  }
  return out;
}

// ---- Returning players --------------------------------------------------------------

bool starts_returning(int64_t days_away) { return days_away >= kAwayDaysToReturn; }

// The start day counts as the first: a start on day 100 holds through day 113 and ends on 114. A
// `today` before the start is not returning.
bool still_returning(int64_t start, int64_t today) { return today >= start && today - start < kReturningDays; }

const ComebackSign* comeback_sign_row(const std::vector<ComebackSign>& rows, int32_t d) {
  // Without this range check, a row with id 10008 would be found for day 8.
  if (d < 1 || d > kComebackSignDays) return nullptr;
  for (const ComebackSign& r : rows) {
    if (r.id == 10000 + d) return &r;
  }
  return nullptr;
}

std::optional<int64_t> comeback_target(const ComebackTask& task) {
  if (!task.desc) return std::nullopt;
  return task.desc->target;
}

std::vector<ComebackTask> comeback_ladder(const std::vector<ComebackTask>& rows, int32_t task_type) {
  std::vector<ComebackTask> out;
  for (const ComebackTask& t : rows) {
    if (t.task_type == task_type) out.push_back(t);
  }
  return out;
}

std::vector<ComebackTask> comeback_reached(const std::vector<ComebackTask>& rows, int32_t task_type, int64_t count) {
  std::vector<ComebackTask> out;
  for (const ComebackTask& t : comeback_ladder(rows, task_type)) {
    auto target = comeback_target(t);
    // A step without a target is never reached, whatever the count. With targets 1, 3 and 10, a
    // count of 5 gives the first two steps.
    if (target && count >= *target) out.push_back(t);
  }
  return out;
}

std::vector<ComebackVipGift> vip_gifts_open(const std::vector<ComebackVipGift>& rows, int32_t vip) {
  std::vector<ComebackVipGift> out;
  for (const ComebackVipGift& g : rows) {
    if (vip >= g.vip_lev) out.push_back(g);
  }
  return out;
}

std::vector<ComebackPersuade> recall_rewards_open(const std::vector<ComebackPersuade>& rows, int64_t recalled) {
  // Eight recalled players count as 5, so a row needing 6 stays closed.
  const int64_t counted = std::min(recalled, kRecallTop);
  std::vector<ComebackPersuade> out;
  for (const ComebackPersuade& p : rows) {
    // The lower bound keeps out a row with `num_need` 0, which would otherwise open with nobody
    // recalled.
    if (p.num_need >= 1 && p.num_need <= counted) out.push_back(p);
  }
  return out;
}

// ---- Festival task lists ------------------------------------------------------------

std::vector<PhoenixTask> phoenix_tasks_of_day(const std::vector<PhoenixTask>& rows, int32_t day) {
  std::vector<PhoenixTask> out;
  for (const PhoenixTask& t : rows) {
    if (common::festival_day_holds(t.activity_days, day)) out.push_back(t);
  }
  return out;
}

namespace {

// Takes the leading digits of the decimal's text and stops at the first other character: "3.5"
// gives 3, and a text starting with a minus gives 0. An absent number is 0 too.
int64_t number_of(const std::optional<Decimal>& d) {
  if (!d) return 0;
  auto text = d->to_string();
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

int64_t phoenix_target(const PhoenixTask& task) {
  // The text is what the player is shown and what the name counts; where the two
  // disagree (40002), the shown target holds.
  if (task.cond_desc) return task.cond_desc->target;
  // Used only when the task has no parsed text; if `finish_conds` is absent as well, the target is
  // 0.
  return number_of(task.finish_conds);
}

std::vector<SetwordTask> setword_series(const std::vector<SetwordTask>& rows, int32_t task_type) {
  std::vector<SetwordTask> out;
  for (const SetwordTask& t : rows) {
    if (t.task_type == task_type) out.push_back(t);
  }
  return out;
}

// Same precedence as phoenix_target: the target in the text first, then the leading digits of
// `finish_conds`.
int64_t setword_target(const SetwordTask& task) {
  if (task.cond_desc) return task.cond_desc->target;
  return number_of(task.finish_conds);
}

std::vector<TreeTask> tree_series(const std::vector<TreeTask>& rows, int32_t type) {
  std::vector<TreeTask> out;
  for (const TreeTask& t : rows) {
    if (t.type == type) out.push_back(t);
  }
  return out;
}

// ---- Festival cooking -----------------------------------------------------------------

std::optional<int32_t> kitchen_grade_of_letter(char letter) {
  // Capitals only: 'a' yields nullopt just as an unknown letter does.
  switch (letter) {
    case 'C': return 2;
    case 'B': return 3;
    case 'A': return 4;
    case 'S': return 5;
    default: return std::nullopt;
  }
}

// Goes through the letters so that the grade numbers are written in one place. Series that count
// dishes of any grade, such as 101 or 106, fall to nullopt.
std::optional<int32_t> grade_of_series(int32_t group_id) {
  switch (group_id) {
    case kDishesGradeS: return kitchen_grade_of_letter('S');
    case kDailyGradeC: return kitchen_grade_of_letter('C');
    case kDailyGradeB: return kitchen_grade_of_letter('B');
    case kDailyGradeA: return kitchen_grade_of_letter('A');
    default: return std::nullopt;
  }
}

std::vector<CookingTask> cooking_series(const std::vector<CookingTask>& rows, int32_t group_id) {
  std::vector<CookingTask> out;
  for (const CookingTask& t : rows) {
    if (t.group_id == group_id) out.push_back(t);
  }
  return out;
}

std::vector<int32_t> cooking_series_ids(const std::vector<CookingTask>& rows) {
  std::vector<int32_t> out;
  for (const CookingTask& t : rows) {
    // A linear search instead of a set, because a set would lose the order in which the series
    // first appear.
    if (std::find(out.begin(), out.end(), t.group_id) == out.end()) out.push_back(t.group_id);
  }
  return out;
}

// Relies on the series listing its counts in rising order: with 1, 5 and 10, a count of 5 shows
// the task of 10. An empty series also gives null. The result points into `series`, so keep that
// vector alive; a temporary from cooking_series would leave the pointer dangling.
const CookingTask* cooking_shown(const std::vector<CookingTask>& series, int64_t count) {
  for (const CookingTask& t : series) {
    if (count < t.count) return &t;
  }
  return nullptr;
}

// Tests each task by itself, so unlike cooking_shown it does not depend on rising counts.
std::vector<CookingTask> cooking_completed(const std::vector<CookingTask>& series, int64_t count) {
  std::vector<CookingTask> out;
  for (const CookingTask& t : series) {
    if (count >= t.count) out.push_back(t);
  }
  return out;
}

// Adds whatever it is given without looking at counts, so pass tasks filtered by
// cooking_completed; a task listed twice is added twice.
int64_t cooking_points(const std::vector<CookingTask>& completed) {
  int64_t sum = 0;
  for (const CookingTask& t : completed) sum += t.point;
  return sum;
}

std::vector<size_t> cooking_ladder_reached(const std::vector<CookingLadderRow>& rows, int64_t points) {
  std::vector<common::LadderRow> ladder;
  // Same order as the sheet, so the indexes returned can be used on `rows`.
  for (const CookingLadderRow& r : rows) ladder.push_back({r.num, r.reward});
  return common::ladder_reached(ladder, points);
}

std::vector<common::RankRow> cooking_rank_sheet(const std::vector<CookingRankRow>& rows) {
  std::vector<common::RankRow> out;
  // A place becomes a range that starts and ends at the same rank, with `limit` as its minimum.
  for (const CookingRankRow& r : rows) out.push_back({{r.rank, r.rank}, r.reward, r.limit});
  return out;
}

PlaceStanding cooking_place(const std::vector<CookingRankRow>& rows, int32_t place, int64_t points) {
  for (const CookingRankRow& r : rows) {
    // A listed place whose minimum is missed still returns its row, with `met` false, so the
    // caller can show what was needed. The row points into `rows`.
    if (r.rank == place) return {&r, points >= r.limit};
  }
  return {};
}

std::vector<common::RankPlace> cooking_ranking(const std::vector<CookingRankRow>& rows,
                                               std::vector<common::RankEntrant> entrants) {
  // The minimums come from the same sheet that cooking_place reads, so a changed `limit` affects
  // both. `entrants` is taken by value and moved on, leaving the caller's list as it was unless
  // moved in.
  return common::rank_entrants(std::move(entrants), common::place_minimums(cooking_rank_sheet(rows), false));
}

}  // namespace court::modules::operate_tasks
