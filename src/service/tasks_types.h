// Operation task lists: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace court::service {

// Every request of the section names the session's role (login token and zone) and
// one run of a sub-activity (`sub_id`); the service acts on the stored role.
struct TasksRunRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
};
// A claim or a purchase of one row of the run's tables: a task, a level, a chest's
// threshold, a pack, a signed-days total, a gift (`id` as the request names it).
struct TasksClaimRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t id = 0;
};

// A task as it stands for the role: the count its counter holds over the task's span
// (its run, or its day for a daily one), the target, reached and claimed.
struct TaskLine {
  int32_t id = 0;
  int64_t count = 0;
  int64_t target = 0;
  bool reached = false;
  bool claimed = false;
  bool operator==(const TaskLine&) const = default;
};

// What a claim, a purchase or a sign-in moved: items granted and spent, and for the
// pass its experience and level after it.
struct TasksChange {
  std::vector<ItemCredit> granted;
  std::vector<ItemCredit> spent;
  int64_t exp = 0;
  int32_t level = 0;
  int64_t points = 0;  // cooking points after it
};

// The summer adventure pass of a run: experience, level, the advanced track, the
// levels whose rewards were claimed on each track, and the tasks offered today
// (daily ones of the run's day, every weekly and final one).
struct PassState {
  int32_t day = 0;  // the run's day, from 1
  int64_t exp = 0;
  int32_t level = 0;
  bool advanced = false;
  std::vector<int32_t> free_claimed;      // ascending levels
  std::vector<int32_t> advanced_claimed;  // ascending levels
  std::vector<TaskLine> tasks;            // table order
};
// A pass claim: `track` 0 a task's experience (`id` the task), 1 the free reward of
// level `id`, 2 its advanced reward.
struct PassClaimRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t track = 0;
  int32_t id = 0;
};
// Buys `levels` pass levels (each the current level's `exp` for `lev_cost`).
struct PassBuyLevelRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t levels = 1;
};

// The seven-day targets of a run: the day (1-7), the targets of days 1 to today,
// how many were claimed (what the chests count), the chests opened and the packs
// bought.
struct TargetState {
  int32_t day = 0;
  std::vector<TaskLine> targets;
  int64_t claimed = 0;
  std::vector<int32_t> chests;  // thresholds opened, ascending
  std::vector<int32_t> packs;   // pack ids bought, ascending
};

// The sign-in of a run for the service date's month: the date, the days signed,
// the totals claimed and the price of a missed day.
struct SignState {
  std::string date;  // "YYYY-MM-DD", the service date
  std::vector<int32_t> signed_days;  // days of the month, ascending
  std::vector<int32_t> totals;       // signed-day counts claimed, ascending
  int64_t remedy_price = 0;
};

// The returning-player event of a run for the role: whether it is returning and
// until when, the gift, the sign-in days made, today's sign, the tasks, the VIP
// gifts and recall rewards claimed, the players it recalled and whether it entered
// a code.
struct RegressState {
  bool returning = false;
  int64_t returning_until = 0;  // unix seconds (0 when not returning)
  bool gift_claimed = false;
  int32_t signed_days = 0;
  bool signed_today = false;
  std::vector<TaskLine> tasks;        // table order
  std::vector<int32_t> vip_claimed;   // gift ids, ascending
  int64_t recalled = 0;
  std::vector<int32_t> recall_claimed;  // reward ids, ascending
  bool code_entered = false;
};
// A claim of the event: `part` 0 a task, 1 a VIP gift, 2 a recall reward (`id` its row).
struct RegressClaimRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t part = 0;
  int32_t id = 0;
};
// The role's recall code (one a role, made on first asking) and its players recalled.
struct RecallCode {
  std::string code;
  int64_t recalled = 0;
};
struct RecallEnterRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  std::string code;
};
struct RecallEntered {
  int64_t recaller = 0;  // the role whose code it is
};

// A festival task list of a run (phoenix, set-word or lottery-tree tasks by the
// run's type): the festival day and the tasks offered on it.
struct FestivalTasks {
  int32_t day = 0;
  std::vector<TaskLine> tasks;
  int64_t points = 0;  // the lottery tree's points kept
};

// The festival cooking of a run: the day, the tasks and each series' shown one, the
// points (claimed tasks add theirs), the ladder rows claimed, and the role's place as
// it stands by the frame's ranking.
struct CookingState {
  int32_t day = 0;
  std::vector<TaskLine> tasks;  // every series' tasks in file order, then the dailies (today's counts)
  std::vector<int32_t> shown;   // per series in file order its first task not done (0: all done)
  int64_t points = 0;
  std::vector<int32_t> ladder;  // thresholds claimed, ascending
  int32_t place = 0;            // 0: unplaced
};
// A cooking claim: `ladder` false a task (`id`), true the ladder row of `id` points.
struct CookingClaimRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  bool ladder = false;
  int32_t id = 0;
};

}  // namespace court::service
