// `court activity ...`: the daily-activity and achievement rules over the shipped
// tables, one line per result.
#include <charconv>
#include <cstdio>
#include <string>

#include "args.h"
#include "commands.h"
#include "common/data_manager.h"
#include "modules/achievement/achievement_rules.h"
#include "modules/activity/activity_rules.h"
#include "moment.h"

namespace court::cli {

namespace act = modules::activity;
namespace ach = modules::achievement;

// Answers queries about activity and achievement rules by calling the rule modules and printing
// what they return. cmd_activity parses the words against the spec, checks the query name and its
// word count, then runs one branch per query. The formula branch needs only its own argument and
// the level, so it finishes before the data root is looked up; the other branches share one load
// of both table sets. level_of and moment hand a failure back to the branch, which reports it
// through usage_error. Results go to standard output and errors to standard error.
const CommandSpec& activity_spec() {
  // Built on the first call and shared afterwards, so the returned reference stays valid. Each
  // option here has a placeholder, so the parser demands a value for it, and none repeats:
  // "--level 5 --level 9" leaves 9.
  static const CommandSpec kSpec{
      "activity",
      "activity formula F --level N | tasks --level N | calendar --at \"YYYY-MM-DD HH:MM\" [--level N] | "
      "prompt ID --level N | achievement ID --value V | tiers --points P",
      "the daily activity's and achievements' rules over the shipped tables",
      {{"level", "N", "the role's level (1-100)"},
       {"at", "\"YYYY-MM-DD HH:MM\"", "a moment of the service's clock"},
       {"value", "V", "an achievement's progress value"},
       {"points", "P", "achievement points"},
       data_option(),
       root_option()},
      "0 printed, 1 unknown id or the tables do not load, 2 bad usage",
      "formula: a level formula's exact value and the credit (rounded down)\n"
      "tasks: the tasks offered at the level and their rewards\n"
      "calendar: per entry, whether it runs at the moment, is open to the level, and its jump\n"
      "prompt: whether a role of the level receives the prompt, and what OK opens\n"
      "achievement: the shown text for the value and whether it is finished\n"
      "tiers: the tiers the points reach"};
  return kSpec;
}

namespace {

// --level N in 1-100 (required).
std::optional<int32_t> level_of(const Args& args, std::string& error) {
  // The message goes into error instead of being printed, so the caller must pass it to
  // usage_error when the result is empty.
  auto text = args.get("level");
  if (!text) {
    error = "--level N is required";
    return std::nullopt;
  }
  // whole_number takes the entire text or nothing, so "12x", "+5" and an empty "--level=" all end
  // in the range message.
  auto v = whole_number(*text);
  if (!v || *v < act::ActivityConstants::kMinLevel || *v > act::ActivityConstants::kMaxLevel) {
    error = "--level takes a level 1-100, not '" + *text + "'";
    return std::nullopt;
  }
  // The range test above was made on the 64-bit value, so this narrowing loses nothing.
  return static_cast<int32_t>(*v);
}

// "YYYY-MM-DD HH:MM" to weekday and minute.
std::optional<act::DayTime> moment(const std::string& t) {
  // Text that read_local_moment refuses gives nullopt, and the calendar branch quotes it in its
  // usage error.
  auto m = read_local_moment(t);
  if (!m) return std::nullopt;
  // Adding 4 places day 0 on weekday 4, so day 3 falls on 0. The extra 7 is for negative days,
  // whose remainder in C++ is zero or negative: day -1 gives (-1 + 7 + 4) % 7 = 3.
  return act::DayTime{static_cast<int>(((m->day % 7) + 7 + 4) % 7), static_cast<int>(m->minute)};
}

// A window id as written; "none" for the empty one.
std::string window_text(const common::WindowId& id) {
  return id.kind == common::WindowIdKind::none ? "none" : common::window_id_text(id);
}

}  // namespace

// Returns the exit status: 0 for a printed result, 1 for tables or ids that fail, 2 for bad usage
// or an unusable data root.
int cmd_activity(const Argv& argv) {
  auto args = parse_args(argv, activity_spec());
  // parse_args has already printed the help or the error, so only its status is passed on: 0 after
  // --help, 2 otherwise.
  if (!args) return args.exit_code;
  if (args->positional.empty()) return usage_error("court activity takes formula, tasks, calendar, prompt, achievement or tiers");
  const std::string what = args->positional[0];
  // The count includes the query word itself: "formula F" is 2 and "tasks" is 1.
  const size_t want_positional = (what == "formula" || what == "prompt" || what == "achievement") ? 2 : 1;
  // The name is tested before the count, so a misspelled query is reported as unknown and not as
  // having the wrong number of arguments. A new query must be added here and, if it takes a word,
  // to the count above.
  if (what != "formula" && what != "tasks" && what != "calendar" && what != "prompt" && what != "achievement" &&
      what != "tiers") {
    return usage_error("unknown activity query '" + what + "'");
  }
  if (args->positional.size() != want_positional) return usage_error("court activity " + what + ": wrong number of arguments");
  std::string error;

  if (what == "formula") {
    auto level = level_of(*args, error);
    if (!level) return usage_error(error);
    auto f = act::read_level_formula(args->positional[1]);
    // Reading and evaluating can each fail; both report the column within the formula and count as
    // bad usage, since the formula came from the command line.
    if (!f.ok()) return usage_error("formula:" + std::to_string(f.error().pos.column) + ": " + f.error().message);
    auto v = act::evaluate(*f, *level);
    if (!v.ok()) return usage_error("formula:" + std::to_string(v.error().pos.column) + ": " + v.error().message);
    std::printf("%s -> %lld\n", v->decimal().c_str(), static_cast<long long>(v->floor()));
    return 0;
  }

  auto root = args->root();
  // root() has already printed why, so nothing is added here.
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto activity = act::ActivityTables::load(data);
  if (!activity.ok()) {
    std::fprintf(stderr, "%s\n", activity.error().format().c_str());
    return 1;
  }
  // Both table sets are loaded whichever query follows, so a broken achievement table also stops
  // "tasks" with status 1.
  auto achievements = ach::AchievementTables::load(data);
  if (!achievements.ok()) {
    std::fprintf(stderr, "%s\n", achievements.error().format().c_str());
    return 1;
  }

  if (what == "tasks") {
    auto level = level_of(*args, error);
    if (!level) return usage_error(error);
    act::ActivityTaskCfg cfg(activity->tasks);
    // Tasks are listed by type, the daily ones first and then the mentorship ones.
    for (int32_t type : {act::ActivityConstants::kDailyTask, act::ActivityConstants::kMentorshipTask}) {
      for (const auto* t : cfg.offered(type, *level)) {
        auto r = act::ActivityTaskCfg::rewards(*t, *level);
        // A reward that cannot be worked out ends the listing with status 1; lines printed before
        // it stay on standard output.
        if (!r.ok()) {
          std::fprintf(stderr, "error: task %d: %s\n", t->uid, r.error().message.c_str());
          return 1;
        }
        std::printf("%d %s type %d points %d experience %lld lead %lld support %lld\n", t->uid, t->desc.c_str(),
                    t->type, t->value, static_cast<long long>(r->experience), static_cast<long long>(r->lead),
                    static_cast<long long>(r->support));
      }
    }
    return 0;
  }

  if (what == "calendar") {
    auto at_text = args->get("at");
    if (!at_text) return usage_error("--at \"YYYY-MM-DD HH:MM\" is required");
    auto at = moment(*at_text);
    if (!at) return usage_error("--at takes \"YYYY-MM-DD HH:MM\", not '" + *at_text + "'");
    // Stays empty without --level, and the lines then leave out the part about being open to the
    // level.
    std::optional<int32_t> level;
    // Presence is tested first because level_of treats a missing --level as an error, while here
    // it is optional.
    if (args->get("level")) {
      level = level_of(*args, error);
      if (!level) return usage_error(error);
    }
    for (const auto* e : act::ActivityHelper::entries_by_id(activity->entries)) {
      auto jump = act::ActivityHelper::jump(*e);
      std::string line = std::to_string(e->id) + " " + e->title + " " + e->show_time.text + " " +
                         (act::ActivityHelper::runs_at(*e, *at) ? "running" : "not running");
      if (level) line += act::ActivityHelper::open_to(*e, *level) ? " open" : " from level " + std::to_string(e->lev);
      // "jump none" covers both an entry without a jump and a jump whose window id is the empty
      // kind.
      line += " jump " + (jump ? window_text(*jump) : std::string("none"));
      std::printf("%s\n", line.c_str());
    }
    return 0;
  }

  if (what == "prompt") {
    auto id = whole_number(args->positional[1]);
    if (!id) return usage_error("prompt takes an id, not '" + args->positional[1] + "'");
    auto level = level_of(*args, error);
    if (!level) return usage_error(error);
    // A null result means no prompt has this id; that is status 1, unlike an id that is not a
    // number, which is status 2.
    const act::JoinPrompt* p = act::ActivityHelper::prompt(activity->prompts, static_cast<int32_t>(*id));
    if (!p) {
      std::fprintf(stderr, "error: no join prompt %lld\n", static_cast<long long>(*id));
      return 1;
    }
    const std::string opens = window_text(p->open_win);
    if (act::ActivityHelper::receives(*p, *level)) {
      std::printf("%d %s received; OK opens %s\n", p->id, p->title.c_str(), opens.c_str());
    } else {
      std::printf("%d %s not received below level %d\n", p->id, p->title.c_str(), p->lev_limit);
    }
    return 0;
  }

  if (what == "achievement") {
    auto id = whole_number(args->positional[1]);
    if (!id) return usage_error("achievement takes an id, not '" + args->positional[1] + "'");
    auto value_text = args->get("value");
    if (!value_text) return usage_error("--value V is required");
    auto value = whole_number(*value_text);
    // whole_number accepts a minus sign, so negative values need their own test; 0 is allowed.
    if (!value || *value < 0) return usage_error("--value takes a count 0 or more, not '" + *value_text + "'");
    const ach::Achievement* a = ach::by_id(achievements->achievements, static_cast<int32_t>(*id));
    if (!a) {
      std::fprintf(stderr, "error: no achievement %lld\n", static_cast<long long>(*id));
      return 1;
    }
    std::printf("%s %s\n", ach::shown_text(*a, *value).c_str(), ach::finished(*a, *value) ? "finished" : "open");
    return 0;
  }

  // tiers
  auto points_text = args->get("points");
  // Only "tiers" can get this far: the name check let six queries through and the other five have
  // returned.
  if (!points_text) return usage_error("--points P is required");
  auto points = whole_number(*points_text);
  if (!points || *points < 0) return usage_error("--points takes a count 0 or more, not '" + *points_text + "'");
  for (const auto* t : ach::tiers_ascending(achievements->tiers)) {
    // A tier is reached at exactly its points: with --points 100, a tier of 100 prints "reached"
    // and one of 101 "not reached".
    std::printf("%d %d %s\n", t->id, t->point, *points >= t->point ? "reached" : "not reached");
  }
  return 0;
}

}  // namespace court::cli
