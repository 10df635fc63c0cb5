// The daily-activity tables (`activity_base`, `activity_reward`, `activity_exp_get`,
// `activity_limit`, `activity_apply`) as records, and the four notations only they
// use: level formula, weekday set, time window and schedule text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"
#include "common/window_id.h"

namespace court::modules::activity {

// ---- Level formula -------------------------------------------------------------------

// An exact fraction in 64-bit integers, the denominator positive.
struct Fraction {
  int64_t num = 0;
  int64_t den = 1;
  friend bool operator==(const Fraction&, const Fraction&) = default;
  // Rounded down (toward minus infinity).
  int64_t floor() const;
  // "38.4475", "80"; a fraction without a finite decimal shows 6 places and "...".
  std::string decimal() const;
};

// "175/10000*Lev*Lev*Lev": whole numbers and `Lev` joined by "*", "/", "+", "-",
// no spaces, brackets or signs. Kept as written; read_level_formula checks the form.
struct LevelFormula {
  struct Factor {
    bool lev = false;    // `Lev` in place of a literal
    int64_t literal = 0;
    bool divide = false; // joined to the factor before by "/" (else "*" or first)
    int column = 0;      // 1-based character column of the factor in the text
    int op_column = 0;   // column of the operator before it (0 for the first)
  };
  struct Term {
    bool minus = false;  // joined to the term before by "-"
    std::vector<Factor> factors;
  };
  std::string text;
  std::vector<Term> terms;
};

// Errors carry the 1-based column of the fault within the text.
Result<LevelFormula> read_level_formula(std::string_view text);
// The formula at a level: "*" and "/" first, left to right, exactly. Division by 0 or
// a result outside 64 bits is an error at the operator's column.
Result<Fraction> evaluate(const LevelFormula& formula, int64_t level);

// ---- Weekday set, time window, schedule text -----------------------------------------

// "{2,4,6}": distinct weekdays 0 (Sunday) to 6 (Saturday), ascending.
struct WeekdaySet {
  std::vector<int> days;
  bool has(int weekday) const;
};
Result<WeekdaySet> read_weekday_set(std::string_view text);

// "{20:00,20:15}": minutes since midnight; the start minute belongs to the window,
// the end minute does not.
struct TimeWindow {
  int start = 0;
  int end = 0;
  bool contains(int minute_of_day) const { return minute_of_day >= start && minute_of_day < end; }
};
Result<TimeWindow> read_time_window(std::string_view text);

// "周二、四、六|20:00-20:15": the days in words, "|", HH:MM-HH:MM. Shown as written.
struct ScheduleText {
  std::string text;
  std::string days;
  int start = 0;
  int end = 0;
};
Result<ScheduleText> read_schedule_text(std::string_view text);

// "HH:MM" from minutes since midnight.
std::string clock_text(int minute_of_day);

// ---- Records ----------------------------------------------------------------------------

struct ActivityTask {  // activity_base
  int32_t uid = 0;
  std::string desc;
  int32_t type = 0;
  int32_t sub_type = 0;  // read, drives nothing
  std::optional<common::IconName> icon;
  int32_t role_lev = 0;
  LevelFormula experience;
  LevelFormula lead;
  LevelFormula support;
  int32_t count = 0;
  common::WindowId open_win;
  int32_t value = 0;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

struct ActivityChest {  // activity_reward
  int32_t value = 0;
  std::optional<Decimal> reward;
  int line = 0;
};

struct ExpSource {  // activity_exp_get
  int32_t id = 0;
  std::string name;
  std::optional<common::IconName> icon;
  int32_t level = 0;
  common::WindowId open_win;
  std::string desc;
  int32_t recommand = 0;
  int line = 0;
};

struct CalendarEntry {  // activity_limit
  int32_t id = 0;
  std::string title;
  int32_t open_day = 0;  // read, drives nothing
  int32_t tab = 0;       // read, drives nothing
  ScheduleText show_time;
  TimeWindow time;
  WeekdaySet day;
  std::optional<common::IconName> icon;
  int32_t lev = 0;
  common::WindowId win;
  int32_t can_jump = 0;
  std::string desc;
  int line = 0;
};

struct JoinPrompt {  // activity_apply
  int32_t id = 0;
  int32_t icon = 0;  // a timed-activity icon no table configures: read, not shown
  std::string title;
  std::optional<Decimal> img;  // the picture's number; to_string() is the text as written
  std::string msg;
  common::WindowId open_win;
  int32_t lev_limit = 0;
  int line = 0;
};

const common::TableBinding<ActivityTask>& activity_base_binding();
const common::TableBinding<ActivityChest>& activity_reward_binding();
const common::TableBinding<ExpSource>& activity_exp_get_binding();
const common::TableBinding<CalendarEntry>& activity_limit_binding();
const common::TableBinding<JoinPrompt>& activity_apply_binding();

// Every table of the feature, read once.
struct ActivityTables {
  std::vector<ActivityTask> tasks;
  std::vector<ActivityChest> chests;
  std::vector<ExpSource> sources;
  std::vector<CalendarEntry> entries;
  std::vector<JoinPrompt> prompts;
  static Result<ActivityTables> load(common::DataManager& data);
};

}  // namespace court::modules::activity
