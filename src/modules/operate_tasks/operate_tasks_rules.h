// The task lists' rules as plain functions over the records: pass levels and
// rewards, seven-day targets, chests and packs, sign-in days and their pay, the
// returning-player event, the festival task lists and the festival cooking tasks.
// The local service decides with the same functions the client and `court tasks` show.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/operate_sheets.h"
#include "modules/operate_tasks/operate_tasks_cfg.h"

namespace court::modules::operate_tasks {

// ---- Progress texts ---------------------------------------------------------------

// The target written in a task text: the digits right after the "/" that follows
// the "%s" (or "%d") placeholder, up to ")" where the text brackets them
// ("完成竞技场挑战(%s/5)次" -> 5, "制作%s/1道C评级料理" -> 1); nullopt when the text
// holds no placeholder and target.
std::optional<int64_t> text_target(std::string_view text);
// The text shown for a count: the placeholder replaced by the count, literally.
std::string shown_text(const std::optional<common::ProgressText>& text, int64_t count);

// ---- Summer pass -----------------------------------------------------------------

inline constexpr int32_t kPassTop = 50;

// The five parameters of a run; an unknown run, or a missing key, is an error naming it.
struct PassParams {
  int64_t lev_cost = 0;       // `gold` per bought level
  int64_t charge = 0;         // `gold` price of the advanced track
  int64_t daily_ext_exp = 0;  // each service day the advanced track is held
  int64_t ext_exp = 0;        // once, on buying the advanced track
  std::vector<common::ItemCount> reward_show_2;  // the showcase, granted as written
};
Result<PassParams> pass_params(const std::vector<PassParam>& rows, int32_t sub_id);

// The run's level rows in level order (none for an unknown run).
std::vector<PassLevel> pass_levels_of_run(const std::vector<PassLevel>& rows, int32_t sub_id);

// Where experience stands: level L once it covers the `exp` of levels 0..L-1; the
// top (50, or the last row, or a row of `exp` 0) keeps any more experience.
struct PassStanding {
  int32_t level = 0;
  int64_t into_level = 0;          // experience past the level's start
  std::optional<int64_t> to_next;  // experience still needed; none at the top
  bool top() const { return !to_next.has_value(); }
};
PassStanding pass_standing(const std::vector<PassLevel>& run_levels, int64_t exp);

// The experience a bought level adds: the current level's `exp` (one level up,
// what lies into the level kept); nullopt at the top, where nothing is sold.
std::optional<int64_t> pass_bought_level_exp(const std::vector<PassLevel>& run_levels, int64_t exp);

// The advanced track's extra for a service day: `daily_ext_exp` unless the day
// already had it (the buying day counts, at its first pass request).
int64_t pass_daily_extra(const PassParams& params, std::optional<int64_t> last_extra_day, int64_t service_day);

enum class PassTrack { free, advanced };
struct PassDue {
  int32_t level = 0;
  PassTrack track = PassTrack::free;
  std::vector<common::ItemCount> reward;
};
// The rewards claimable at `level`: the free one of each level reached, and once the
// advanced track is held the advanced one of each level reached (those reached
// before buying too); none already claimed, none empty (level 0). Level order, the
// free reward of a level before its advanced one.
std::vector<PassDue> pass_rewards_due(const std::vector<PassLevel>& run_levels, int32_t level, bool advanced,
                                      const std::set<int32_t>& claimed_free, const std::set<int32_t>& claimed_advanced);

// The run's tasks of a tab in table order; daily tasks only those of `day` (the
// run's day from 1), weekly and final ones whatever the day.
std::vector<PassTask> pass_tasks_of_tab(const std::vector<PassTask>& rows, int32_t sub_id, int32_t label, int32_t day);
// A task of the run by id, or null.
const PassTask* pass_task(const std::vector<PassTask>& rows, int32_t sub_id, int32_t id);

// ---- Seven-day targets -------------------------------------------------------------

// Target kinds: 1-4 and 16 given, the others ours (one a feature tab).
enum class TargetKind : int32_t {
  login_days = 1,        // the event's login days
  topup_gold = 2,        // `gold` topped up during the event
  role_level = 3,
  grade_index = 4,       // the official grade's index (RoleInfo grade)
  cosmetic_box = 5,      // cosmetic-box upgrades
  horse_race = 6,        // horse races run
  destiny = 7,           // hero destiny steps
  hero_breach = 8,       // hero breakthroughs
  flowers_sent = 9,
  elite_recruit = 10,
  hero_drug = 11,        // hero elixir raises
  ring_step = 12,        // fairy-ring step-ups
  hero_art = 13,         // hero-art raises
  heroes_owned = 14,
  ride_step = 15,        // mount step-ups
  orange_equipment = 16, // orange equipment owned
};
inline constexpr int32_t kSevenDays = 7;

// The counted value of each kind (absent: 0).
using KindValues = std::map<int32_t, int64_t>;
int64_t kind_value(const KindValues& values, int32_t kind);
bool target_reached(const TargetTask& task, const KindValues& values);

// A tab of a day: its targets in table order.
struct TargetTab {
  int32_t day = 0;
  int32_t label = 0;
  std::string title;
  std::vector<TargetTask> tasks;
};
// The tabs of days 1 to `today` (capped at 7), by day then label; none before day 1.
std::vector<TargetTab> target_tabs(const std::vector<TargetTask>& rows, int32_t today);
// A target claimable now: open (its day reached) and its value reached.
bool target_claimable(const TargetTask& task, int32_t today, const KindValues& values);

// The chests the number of targets claimed opens (ours: the progress counts
// claimed targets), as indexes in sheet order.
std::vector<size_t> chests_open(const std::vector<TargetChest>& rows, int64_t targets_claimed);

// The packs of a day in `index` order.
std::vector<TargetPack> packs_of_day(const std::vector<TargetPack>& rows, int32_t day);
enum class PackVerdict { allowed, not_today, vip_too_low, sold_out };
// A pack is bought on its day, by VIP at least `vip`, at most `limit` times (a free
// pack counts against its limit).
PackVerdict pack_verdict(const TargetPack& pack, int32_t today, int32_t vip, int64_t bought);
std::string_view pack_verdict_name(PackVerdict v);  // "allowed", "not_today", "vip_too_low", "sold_out"

// ---- Sign-in ------------------------------------------------------------------------

struct CalendarDate {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};
// "2026-12-21" -> the date; an error for another form or a day the calendar lacks
// (2027-02-29, 2026-04-31).
Result<CalendarDate> read_calendar_date(std::string_view text);
bool date_exists(int32_t year, int32_t month, int32_t day);
int32_t days_in_month(int32_t year, int32_t month);

// The calendar row of (month, day), or null (a day without a row grants nothing).
const SignDay* sign_row(const std::vector<SignDay>& rows, int32_t month, int32_t day);

enum class SignKind { free, remedy, refused };
struct SignVerdict {
  SignKind kind = SignKind::refused;
  int64_t price = 0;  // `gold`: remedy_loss for a remedy, else 0
};
// Today is signed free; a missed earlier day of today's month for `remedy_loss`;
// a signed day, a later day, another month or another year never.
SignVerdict sign_verdict(CalendarDate date, CalendarDate today, bool already_signed, int64_t remedy_loss);
// What a day pays a role of `vip`: the row's reward, twice when `vip_lev` is above 0
// and the role's VIP level at least that.
std::vector<common::ItemCount> sign_pay(const SignDay& row, int32_t vip);
// The month's totals reached at `signed_days`, in order (each once).
std::vector<common::CountReward> sign_totals_reached(const std::vector<common::CountReward>& totals,
                                                     int64_t signed_days);

// ---- Returning players --------------------------------------------------------------

inline constexpr int64_t kAwayDaysToReturn = 7;  // days away that make a role returning
inline constexpr int64_t kReturningDays = 14;    // how long it stays returning
inline constexpr int32_t kComebackSignDays = 7;
inline constexpr int64_t kRecallTop = 5;         // recalled players that still pay

// A role entering after `days_away` days away starts returning.
bool starts_returning(int64_t days_away);
// Whether a role that started returning on service day `start` still is on `today`.
bool still_returning(int64_t start, int64_t today);

// The row of the d-th sign-in day (10000 + d), or null past 7 or below 1.
const ComebackSign* comeback_sign_row(const std::vector<ComebackSign>& rows, int32_t d);
// A task's target: read from its text (nullopt when the text holds none).
std::optional<int64_t> comeback_target(const ComebackTask& task);
// The steps of a kind in table order.
std::vector<ComebackTask> comeback_ladder(const std::vector<ComebackTask>& rows, int32_t task_type);
// The steps of a kind that `count` (since the event began) reaches; cumulative.
std::vector<ComebackTask> comeback_reached(const std::vector<ComebackTask>& rows, int32_t task_type, int64_t count);
// VIP gifts a role of `vip` may claim (vip_lev at most vip), in table order.
std::vector<ComebackVipGift> vip_gifts_open(const std::vector<ComebackVipGift>& rows, int32_t vip);
// Recall rewards that `recalled` players reach (num_need up to min(recalled, 5)).
std::vector<ComebackPersuade> recall_rewards_open(const std::vector<ComebackPersuade>& rows, int64_t recalled);

// ---- Festival task lists ------------------------------------------------------------

// Phoenix-token tasks offered on festival day d: those of day d and those of 9999,
// in file order. A day-d task counts on that day, a 9999 task over the festival;
// nothing resets.
std::vector<PhoenixTask> phoenix_tasks_of_day(const std::vector<PhoenixTask>& rows, int32_t day);
// The target that completes a phoenix task: the one its text shows (task 40002
// writes "3" in finish_conds but "(%s/15)" and "15次" in its texts; 15 holds).
int64_t phoenix_target(const PhoenixTask& task);
// A set-word series (task_type) in file order.
std::vector<SetwordTask> setword_series(const std::vector<SetwordTask>& rows, int32_t task_type);
int64_t setword_target(const SetwordTask& task);
// Lottery-tree tasks of a type in file order.
std::vector<TreeTask> tree_series(const std::vector<TreeTask>& rows, int32_t type);

// ---- Festival cooking -----------------------------------------------------------------

// The kitchen grade a letter of the task texts names: C 2, B 3, A 4, S 5; nullopt else.
std::optional<int32_t> kitchen_grade_of_letter(char letter);
// The series a cooking task counts: 101 court dishes made, 102 S dishes, 103 dishes
// named, 106 different recipes cooked; the dailies 201 C, 202 B, 203 A dishes (a
// service day's count).
inline constexpr int32_t kDishesMade = 101;
inline constexpr int32_t kDishesGradeS = 102;
inline constexpr int32_t kDishesNamed = 103;
inline constexpr int32_t kDistinctDishes = 106;
inline constexpr int32_t kDailyGradeC = 201;
inline constexpr int32_t kDailyGradeB = 202;
inline constexpr int32_t kDailyGradeA = 203;
// The kitchen grade a series counts, or nullopt for one that counts no grade.
std::optional<int32_t> grade_of_series(int32_t group_id);

// The series' tasks in file order.
std::vector<CookingTask> cooking_series(const std::vector<CookingTask>& rows, int32_t group_id);
// The series ids in first-appearance order.
std::vector<int32_t> cooking_series_ids(const std::vector<CookingTask>& rows);
// The task a series shows at `count`: its first task not done; null when all are.
const CookingTask* cooking_shown(const std::vector<CookingTask>& series, int64_t count);
// The tasks `count` completes, in order, and the points they add.
std::vector<CookingTask> cooking_completed(const std::vector<CookingTask>& series, int64_t count);
int64_t cooking_points(const std::vector<CookingTask>& completed);
// The ladder rows `points` reach, as indexes in sheet order.
std::vector<size_t> cooking_ladder_reached(const std::vector<CookingLadderRow>& rows, int64_t points);
// The rank sheet as the frame's (one place a row, with its minimum).
std::vector<common::RankRow> cooking_rank_sheet(const std::vector<CookingRankRow>& rows);
// Place p's row and whether `points` meet its minimum; null row for a place not listed.
struct PlaceStanding {
  const CookingRankRow* row = nullptr;
  bool met = false;
};
PlaceStanding cooking_place(const std::vector<CookingRankRow>& rows, int32_t place, int64_t points);
// The final places by the frame's ranking over the places' minimums.
std::vector<common::RankPlace> cooking_ranking(const std::vector<CookingRankRow>& rows,
                                               std::vector<common::RankEntrant> entrants);

}  // namespace court::modules::operate_tasks
