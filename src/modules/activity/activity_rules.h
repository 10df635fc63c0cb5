// The daily activity's rules over its records: tasks and rewards at a level, the
// point chests, the calendar by weekday and time, the join prompts, the experience
// sources; and the day's state as the game service sends it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "modules/activity/activity_cfg.h"

namespace court::modules::activity {

struct ActivityConstants {
  static constexpr int32_t kDailyTask = 1;       // `type` of a daily activity task
  static constexpr int32_t kMentorshipTask = 2;  // `type` of a mentorship task
  static constexpr int32_t kMinLevel = 1;
  static constexpr int32_t kMaxLevel = 100;
  static constexpr int32_t kGoldItem = 10001;    // what a chest's number grants
  static constexpr int kMinutesPerDay = 24 * 60;
};

// A task's rewards at a level: the formulas exact and as credited (rounded down).
struct TaskRewards {
  Fraction experience_exact, lead_exact, support_exact;
  int64_t experience = 0, lead = 0, support = 0;
  int32_t value = 0;
  std::vector<common::ItemCount> items;
};

// activity_base: the tasks in file order.
class ActivityTaskCfg {
 public:
  explicit ActivityTaskCfg(std::vector<ActivityTask> tasks) : tasks_(std::move(tasks)) {}
  const std::vector<ActivityTask>& tasks() const { return tasks_; }
  const ActivityTask* task(int32_t uid) const;
  // Tasks of a type whose `role_lev` is the level or less, in file order.
  std::vector<const ActivityTask*> offered(int32_t type, int32_t level) const;
  // The three formulas at the level; an error names the formula's field and column.
  static Result<TaskRewards> rewards(const ActivityTask& task, int32_t level);

 private:
  std::vector<ActivityTask> tasks_;
};

// A moment of the service's clock as the calendar reads it.
struct DayTime {
  int weekday = 0;        // 0 Sunday .. 6 Saturday
  int minute_of_day = 0;  // 0 .. 1439
};

struct ActivityHelper {
  // Chests in ascending threshold order.
  static std::vector<const ActivityChest*> chests_ascending(const std::vector<ActivityChest>& chests);
  // The chest of a threshold, or null.
  static const ActivityChest* chest(const std::vector<ActivityChest>& chests, int32_t value);
  // Thresholds the points reach, ascending.
  static std::vector<int32_t> chests_reached(const std::vector<ActivityChest>& chests, int64_t points);
  // What a chest's number credits, in gold (rounded down).
  static int64_t chest_gold(const ActivityChest& chest);

  // Calendar entries in id order.
  static std::vector<const CalendarEntry*> entries_by_id(const std::vector<CalendarEntry>& entries);
  static bool runs_on(const CalendarEntry& entry, int weekday) { return entry.day.has(weekday); }
  static bool runs_at(const CalendarEntry& entry, DayTime t) {
    return entry.day.has(t.weekday) && entry.time.contains(t.minute_of_day);
  }
  static bool open_to(const CalendarEntry& entry, int32_t level) { return level >= entry.lev; }
  // The jump an entry offers: its `win` where `can_jump` is 1 and `win` names a window.
  static std::optional<common::WindowId> jump(const CalendarEntry& entry);

  static const JoinPrompt* prompt(const std::vector<JoinPrompt>& prompts, int32_t id);
  static bool receives(const JoinPrompt& prompt, int32_t level) { return level >= prompt.lev_limit; }
  // An entry's start prompt: the first prompt with the entry's title, or null.
  static const JoinPrompt* start_prompt(const std::vector<JoinPrompt>& prompts, const CalendarEntry& entry);

  // Experience sources in id order.
  static std::vector<const ExpSource*> sources_by_id(const std::vector<ExpSource>& sources);
  static bool source_open(const ExpSource& source, int32_t level) { return level >= source.level; }
};

// The day as the game service sends it.
struct ActivityData {
  std::string day;                     // "YYYY-MM-DD" in the service's zone
  int64_t points = 0;                  // daily-task points of the day
  std::map<int32_t, int32_t> progress; // task uid -> actions counted today
  std::set<int32_t> opened;            // chest thresholds opened today
};

enum class ChestState { locked, claimable, opened, unknown };

// Keeps the latest day and answers the screens' questions about it.
class ActivityManager {
 public:
  void set(ActivityData data) { data_ = std::move(data); }
  const ActivityData& data() const { return data_; }
  int32_t done(int32_t uid) const;
  bool finished(const ActivityTask& task) const { return done(task.uid) >= task.count; }
  ChestState chest_state(const std::vector<ActivityChest>& chests, int32_t value) const;

 private:
  ActivityData data_;
};

}  // namespace court::modules::activity
