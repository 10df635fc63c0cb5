// `court tasks SUB ...`: the task lists' rules over their tables, tab-separated.
// `list` (the tasks a table offers at given counts), `pass` (a pass level and the
// rewards due), `seven` (a seven-day view), `sign` (a sign-in day), `regress` (the
// returning-player event), `cooking` (festival cooking) and `variant` (a regional
// variant by the converter).
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "args.h"
#include "commands.h"
#include "common/data_manager.h"
#include "common/window_id.h"
#include "modules/activate_operate/activate_operate_cfg.h"
#include "modules/operate_tasks/operate_tasks_cfg.h"
#include "modules/operate_tasks/operate_tasks_rules.h"
#include "modules/operate_tasks/task_listing.h"
#include "subcommands.h"
#include "tasks_variant.h"

namespace court::cli {

namespace ot = modules::operate_tasks;

namespace {

// Runs each subcommand in the same pattern: parse and check the arguments, load the tables, ask
// the rules in operate_tasks, and print tab-separated lines through print_line. tasks_family ties
// names to spec and run functions, and cmd_tasks hands it to run_family. The run functions share
// the small parsers whole_in, count_option and read_pairs, which bound numbers so that later casts
// to int32_t lose nothing. They do no rule arithmetic themselves; they turn options into the
// rules' inputs and results into text.
const CommandSpec& tasks_list_spec();
const CommandSpec& tasks_pass_spec();
const CommandSpec& tasks_seven_spec();
const CommandSpec& tasks_sign_spec();
const CommandSpec& tasks_regress_spec();
const CommandSpec& tasks_cooking_spec();
int run_tasks_list(const Argv& argv);
int run_tasks_pass(const Argv& argv);
int run_tasks_seven(const Argv& argv);
int run_tasks_sign(const Argv& argv);
int run_tasks_regress(const Argv& argv);
int run_tasks_cooking(const Argv& argv);

// Pairs each subcommand name with the function giving its spec and the one running it. The
// functions are declared above because this table comes before their bodies; the pair for variant
// comes from tasks_variant.h. A new subcommand needs an entry here to be reachable.
const CommandFamily& tasks_family() {
  static const CommandFamily kFamily{
      "tasks", "subcommand", "SUB",
      "the task lists' rules: tasks offered, pass levels, seven-day targets, sign-in days, returning players, "
      "festival cooking, regional variants",
      " ...",
      {Subcommand{"list", tasks_list_spec, run_tasks_list}, Subcommand{"pass", tasks_pass_spec, run_tasks_pass},
       Subcommand{"seven", tasks_seven_spec, run_tasks_seven}, Subcommand{"sign", tasks_sign_spec, run_tasks_sign},
       Subcommand{"regress", tasks_regress_spec, run_tasks_regress},
       Subcommand{"cooking", tasks_cooking_spec, run_tasks_cooking},
       Subcommand{"variant", tasks_variant_spec, tasks_variant}}};
  return kFamily;
}

// Takes the wide type so that 32-bit ids and 64-bit counts print through one helper.
std::string num(int64_t v) { return std::to_string(v); }

// Returns 1 so that a caller can report and leave in one statement. It is for data that can't
// answer the request; bad arguments go through usage_error.
int fail(const std::string& message) {
  std::fprintf(stderr, "error: %s\n", message.c_str());
  return 1;
}

// Keeps an empty cell visible, so that a reader of the output doesn't see two tabs side by side.
std::string or_dash(const std::string& s) { return s.empty() ? "-" : s; }

// A whole number within [least, most], or nullopt.
std::optional<int64_t> whole_in(const std::string& text, int64_t least, int64_t most) {
  auto v = whole_number(text);
  // Both ends are included.
  if (!v || *v < least || *v > most) return std::nullopt;
  return v;
}

// The value of --NAME as a whole number from 0 (`fallback` when absent); false, with
// the usage error given, when it is none.
bool count_option(const Args& a, const std::string& name, int64_t fallback, int64_t& out, int& code) {
  // Set before the lookup, so an absent option is a success with out already usable. The fallback
  // itself isn't range-checked.
  out = fallback;
  auto v = a.get(name);
  if (!v) return true;
  // The upper bound lets callers narrow the result to int32_t without loss.
  auto n = whole_in(*v, 0, INT32_MAX);
  if (!n) {
    code = usage_error("--" + name + " takes a whole number from 0, not '" + *v + "'");
    return false;
  }
  out = *n;
  return true;
}

// "A:N,B:N" into a map; false for words of another form.
bool read_pairs(const std::string& text, std::map<int32_t, int64_t>& out) {
  for (const std::string& part : split_on(text, ',')) {
    const auto kv = split_on(part, ':');
    // Exactly one colon is needed: "101" gives one piece and "1:2:3" gives three, and both are
    // refused.
    if (kv.size() != 2) return false;
    auto k = whole_in(kv[0], 0, INT32_MAX);
    auto v = whole_in(kv[1], 0, INT32_MAX);
    if (!k || !v) return false;
    // A repeated key keeps its last count: "101:3,101:5" leaves 5. When a later pair is refused,
    // out still holds the earlier ones, so callers must drop it on false.
    out[static_cast<int32_t>(*k)] = *v;
  }
  return true;
}

// YYYY-MM-DD in digits (whether the day exists is the calendar's to say).
bool date_shaped(const std::string& t) {
  // The length test comes first because the indexing after it relies on ten characters. A month
  // written with one digit makes nine and fails here.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  // The eight digit positions; 4 and 7 are the dashes tested above.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

// Shared by all the run functions here. A load error is printed before nullopt comes back, so
// callers just return 1.
std::optional<ot::OperateTasksCfg> load(const Args& args, Region region) {
  auto root = args.root();
  if (!root) return std::nullopt;
  common::DataManager data(args.data_dir(*root), region);
  auto c = ot::OperateTasksCfg::load(data);
  if (!c.ok()) {
    std::fprintf(stderr, "%s\n", c.error().format().c_str());
    return std::nullopt;
  }
  // Moved out because the DataManager ends with this call; what is returned has to stand without
  // it.
  return std::move(c).value();
}

// One line of cells joined by tabs; a line break or tab inside a cell is written as
// the tables write it (\n, \t), so every fact stays on its line.
void print_line(const std::vector<std::string>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    // A tab goes before every cell but the first, so an empty cell still holds its column.
    if (i) out += '\t';
    for (char ch : cells[i]) {
      if (ch == '\n') {
        out += "\\n";
      } else if (ch == '\t') {
        out += "\\t";
      } else if (ch == '\\') {
        // The backslash is doubled so that a cell containing a backslash followed by n can be told
        // from a cell with a real line break.
        out += "\\\\";
      } else {
        out += ch;
      }
    }
  }
  std::printf("%s\n", out.c_str());
}

}  // namespace

const CommandSpec& tasks_spec() {
  // Derived from the family table, so the help and the dispatch share one list of subcommands.
  static const CommandSpec kSpec = family_spec(tasks_family());
  return kSpec;
}

int cmd_tasks(const Argv& argv) { return run_family(tasks_family(), tasks_spec(), argv); }

namespace {

// ---- court tasks list -------------------------------------------------------------------

const CommandSpec& tasks_list_spec() {
  static const CommandSpec kSpec{
      "tasks list",
      "tasks list TABLE [--run SUB_ID] [--day D] [--label L] [--series S] [--count N | --counts ID:N,...] "
      "[--region zh_cn|zh_tw] [--data DIR]",
      "prints the tasks a task table offers, a line each: id, text shown, target, reached or open, reward, jump or -",
      {{"run", "SUB_ID", "the pass run (act_sub_summer_adventure_task)"},
       {"day", "D", "the pass's run day, the seven-day day (days 1 to D) or the festival day"},
       {"label", "L", "the tab (pass, seven-day)"},
       {"series", "S", "the series: task_type, type or group_id"},
       {"count", "N", "the count every task is shown with (default 0)"},
       {"counts", "ID:N,...", "the counts of single tasks"},
       region_option(),
       data_option(),
       root_option()},
      "0 printed, 1 a run without tasks or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Checks the table name, then the filters against that table, then the counts, and loads the data
// last. Anything wrong with the options therefore shows up without reading a table.
int run_tasks_list(const Argv& argv) {
  auto args = parse_args(argv, tasks_list_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court tasks list takes one task table");
  const ot::TaskTableUse* use = ot::task_table(args->positional[0]);
  if (!use) {
    // The error lists every known table name, built from the same list that task_table's callers
    // choose from.
    std::string names;
    for (const auto& t : ot::task_tables()) names += (names.empty() ? "" : ", ") + std::string(t.table);
    return usage_error("no task table '" + args->positional[0] + "' (" + names + ")");
  }
  ot::TaskQuery q;
  for (const char* f : {"run", "day", "label", "series"}) {
    auto v = args->get(f);
    if (!v) continue;
    bool takes = false;
    // A filter is accepted only if the chosen table declares it. An option that doesn't apply is
    // refused, since ignoring it would print a list the user believes is filtered.
    for (std::string_view u : use->filters) takes = takes || u == f;
    if (!takes) return usage_error("--" + std::string(f) + " does not go with " + args->positional[0]);
    auto n = whole_in(*v, 0, INT32_MAX);
    if (!n) return usage_error("--" + std::string(f) + " takes a whole number from 0, not '" + *v + "'");
    // Chooses the query field that the option fills, and falls through to series as the last of
    // the four. The std::string wrapper makes == compare the text and not the pointers. A field
    // whose option is absent stays empty, which is different from 0.
    std::optional<int32_t>& into = f == std::string("run")   ? q.run
                                   : f == std::string("day") ? q.day
                                   : f == std::string("label") ? q.label
                                                               : q.series;
    into = static_cast<int32_t>(*n);
  }
  if (args->get("count") && args->get("counts")) return usage_error("give --count or --counts, not both");
  int code = 0;
  if (!count_option(*args, "count", 0, q.count, code)) return code;
  // With --counts alone, q.count keeps its default of 0 from the line before.
  if (auto c = args->get("counts"); c && !read_pairs(*c, q.counts)) {
    return usage_error("--counts takes ID:N pairs joined by commas, not '" + *c + "'");
  }
  // The filter loop accepts --run for a table but doesn't demand it; this table alone makes it
  // compulsory.
  if (use->table == "act_sub_summer_adventure_task" && !q.run) return usage_error("the pass's tasks need --run SUB_ID");
  auto region = args->region();
  if (!region) return 2;
  auto cfg = load(*args, *region);
  if (!cfg) return 1;
  auto lines = ot::list_tasks(*cfg, use->table, q);
  if (!lines.ok()) return fail(lines.error().message);
  // An empty list is an error only when a run was named. For other queries it prints nothing and
  // returns 0.
  if (lines->empty() && q.run) return fail("run " + num(*q.run) + " has no tasks");
  for (const ot::TaskLine& l : *lines) {
    // Reward and jump may be empty and become a dash, so each line has six filled-out columns at
    // its end.
    print_line({num(l.id), l.text, num(l.target), l.reached ? "reached" : "open", or_dash(l.reward), or_dash(l.jump)});
  }
  return 0;
}

// ---- court tasks pass -------------------------------------------------------------------

const CommandSpec& tasks_pass_spec() {
  static const CommandSpec kSpec{
      "tasks pass", "tasks pass SUB_ID EXP [--advanced] [--claimed L,aL,...] [--data DIR]",
      "prints the pass level at EXP experience, the experience to the next level (or top) and the rewards due on "
      "each track",
      {{"advanced", "", "the advanced track is held"},
       {"claimed", "L,aL,...", "levels claimed: L the free reward of level L, aL its advanced one"},
       data_option(),
       root_option()},
      "0 printed, 1 a run without levels or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Works out the standing from the experience first, then asks for the rewards due at that level,
// leaving out the levels listed in --claimed.
int run_tasks_pass(const Argv& argv) {
  auto args = parse_args(argv, tasks_pass_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 2) return usage_error("court tasks pass takes a run and an experience");
  auto run = whole_in(args->positional[0], 0, INT32_MAX);
  if (!run) return usage_error("a run is a whole number, not '" + args->positional[0] + "'");
  // Experience may exceed 32 bits. Half the 64-bit range is the limit, so adding two such values
  // still can't overflow.
  auto exp = whole_in(args->positional[1], 0, INT64_MAX / 2);
  if (!exp) return usage_error("experience is a whole number from 0, not '" + args->positional[1] + "'");
  // Kept apart because the same level can be claimed on one track and still be due on the other.
  std::set<int32_t> free_claimed, adv_claimed;
  if (auto c = args->get("claimed")) {
    for (const std::string& w : split_on(*c, ',')) {
      // The leading a picks the track and is cut off before parsing: "a12" puts 12 in the advanced
      // set, "12" puts it in the free one.
      const bool adv = !w.empty() && w[0] == 'a';
      auto l = whole_in(adv ? w.substr(1) : w, 0, ot::kPassTop);
      if (!l) return usage_error("--claimed takes levels 0-50, a before an advanced one, not '" + w + "'");
      (adv ? adv_claimed : free_claimed).insert(static_cast<int32_t>(*l));
    }
  }
  // The region is fixed here, as this subcommand has no --region option.
  auto cfg = load(*args, Region::zh_cn);
  if (!cfg) return 1;
  const auto levels = ot::pass_levels_of_run(cfg->pass_levels, static_cast<int32_t>(*run));
  // An unknown run is caught here, so the standing is worked out from at least one level.
  if (levels.empty()) return fail("run " + num(*run) + " has no pass levels");
  const ot::PassStanding s = ot::pass_standing(levels, *exp);
  print_line({"level", num(s.level)});
  // An empty to_next means there is no further level to reach.
  print_line({"next", s.to_next ? num(*s.to_next) : "top"});
  for (const ot::PassDue& d :
       ot::pass_rewards_due(levels, s.level, args->has("advanced"), free_claimed, adv_claimed)) {
    print_line({d.track == ot::PassTrack::free ? "free" : "advanced", num(d.level), ot::items_text(d.reward)});
  }
  return 0;
}

// ---- court tasks seven ------------------------------------------------------------------

const CommandSpec& tasks_seven_spec() {
  static const CommandSpec kSpec{
      "tasks seven",
      "tasks seven DAY [--level N] [--grade G] [--vip V] [--topup G] [--logins N] [--orange N] [--claimed N] "
      "[--bought ID,...] [--data DIR]",
      "prints the seven-day tabs of days 1 to DAY with each target reached or open, the chests and the day's packs "
      "with their price and allowed or why not",
      {{"level", "N", "the role level"},
       {"grade", "G", "the official grade's index"},
       {"vip", "V", "the VIP level"},
       {"topup", "G", "gold topped up during the event"},
       {"logins", "N", "login days of the event"},
       {"orange", "N", "orange equipment owned"},
       {"claimed", "N", "targets claimed (what the chests count)"},
       {"bought", "ID,...", "packs bought"},
       data_option(),
       root_option()},
      "0 printed, 1 tables that do not load, 2 bad usage"};
  return kSpec;
}

// Gathers the player's state from the options, then prints three groups in order: the tabs with
// their targets, the chests and the packs of the day.
int run_tasks_seven(const Argv& argv) {
  auto args = parse_args(argv, tasks_seven_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court tasks seven takes one day");
  auto day = whole_in(args->positional[0], 1, ot::kSevenDays);
  if (!day) return usage_error("the day is 1 to 7, not '" + args->positional[0] + "'");
  ot::KindValues values;
  int code = 0;
  // Ties an option name to the target kind it supplies. A target kind that isn't listed here gets
  // no value from the command line.
  const std::pair<const char*, ot::TargetKind> kinds[] = {
      {"logins", ot::TargetKind::login_days}, {"topup", ot::TargetKind::topup_gold},
      {"level", ot::TargetKind::role_level},  {"grade", ot::TargetKind::grade_index},
      {"orange", ot::TargetKind::orange_equipment}};
  for (const auto& [name, kind] : kinds) {
    int64_t v = 0;
    if (!count_option(*args, name, 0, v, code)) return code;
    // Stored even when the option is absent, so all five kinds have an entry and a missing one
    // counts as 0.
    values[static_cast<int32_t>(kind)] = v;
  }
  int64_t vip = 0, claimed = 0;
  if (!count_option(*args, "vip", 0, vip, code) || !count_option(*args, "claimed", 0, claimed, code)) return code;
  std::map<int32_t, int64_t> bought;
  if (auto b = args->get("bought")) {
    for (const std::string& w : split_on(*b, ',')) {
      auto id = whole_in(w, 0, INT32_MAX);
      if (!id) return usage_error("--bought takes pack ids joined by commas, not '" + w + "'");
      // Repeating an id counts another purchase: "7,7" records two of pack 7.
      ++bought[static_cast<int32_t>(*id)];
    }
  }
  auto cfg = load(*args, Region::zh_cn);
  if (!cfg) return 1;
  const int32_t today = static_cast<int32_t>(*day);
  // The tabs are asked for up to today, while the packs further down are asked for today alone.
  for (const ot::TargetTab& tab : ot::target_tabs(cfg->targets, today)) {
    print_line({"tab", num(tab.day), num(tab.label), tab.title});
    for (const ot::TargetTask& t : tab.tasks) {
      print_line({"target", num(t.id), t.desc, num(t.num), ot::target_reached(t, values) ? "reached" : "open",
                  ot::items_text(t.rewards), or_dash(common::window_id_text(t.jump))});
    }
  }
  // The result holds positions in cfg->chests, not chest numbers, so the loop looks for its own
  // index i in it. Every chest is printed, and membership decides between open and closed.
  const auto open = ot::chests_open(cfg->chests, claimed);
  for (size_t i = 0; i < cfg->chests.size(); ++i) {
    const bool is_open = std::find(open.begin(), open.end(), i) != open.end();
    print_line({"chest", num(cfg->chests[i].num), is_open ? "open" : "closed", ot::items_text(cfg->chests[i].rewards)});
  }
  for (const ot::TargetPack& p : ot::packs_of_day(cfg->packs, today)) {
    // Packs not named in --bought count as 0 purchases, and testing first keeps the map from
    // growing.
    const int64_t had = bought.count(p.id) ? bought[p.id] : 0;
    // The verdict weighs the day, the VIP level and the purchases so far; its name goes in the
    // last column.
    print_line({"pack", num(p.id), p.name, num(p.price), num(p.price_origin),
                std::string(ot::pack_verdict_name(ot::pack_verdict(p, today, static_cast<int32_t>(vip), had)))});
  }
  return 0;
}

// ---- court tasks sign -------------------------------------------------------------------

const CommandSpec& tasks_sign_spec() {
  static const CommandSpec kSpec{
      "tasks sign", "tasks sign YYYY-MM-DD [--today YYYY-MM-DD] [--signed N] [--vip V] [--data DIR]",
      "prints a calendar day's row, what it pays at the VIP level, free, remedy PRICE or refused, and the month's "
      "totals reached at N signed days",
      {{"today", "YYYY-MM-DD", "the service date (default: the day itself)"},
       {"signed", "N", "days of the month signed"},
       {"vip", "V", "the VIP level"},
       data_option(),
       root_option()},
      "0 printed, 1 no such date or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Needs two sets of tables: the calendar rows from OperateTasksCfg, and the month's totals and the
// remedy price from ActivateOperateCfg. All lookups are done before the first line is printed, so
// a missing piece gives an error and no partial answer.
int run_tasks_sign(const Argv& argv) {
  auto args = parse_args(argv, tasks_sign_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court tasks sign takes one date");
  int64_t signed_days = 0, vip = 0;
  int code = 0;
  if (!count_option(*args, "signed", 0, signed_days, code) || !count_option(*args, "vip", 0, vip, code)) return code;
  // Two separate checks: text of the wrong shape is bad usage, while a well-shaped date that the
  // calendar refuses is reported through fail and returns 1.
  if (!date_shaped(args->positional[0])) return usage_error("a date is written YYYY-MM-DD, not '" + args->positional[0] + "'");
  auto date = ot::read_calendar_date(args->positional[0]);
  if (!date.ok()) return fail(date.error().message);
  // Without --today the date is judged as if it were the current day.
  ot::CalendarDate today = *date;
  if (auto t = args->get("today")) {
    if (!date_shaped(*t)) return usage_error("--today takes YYYY-MM-DD, not '" + *t + "'");
    auto d = ot::read_calendar_date(*t);
    if (!d.ok()) return fail(d.error().message);
    today = *d;
  }
  auto cfg = load(*args, Region::zh_cn);
  if (!cfg) return 1;
  // load has already turned back when args.root() gave nothing, so the root is used below without
  // a second test.
  auto root = args->root();
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto frame = modules::activate_operate::ActivateOperateCfg::load(data);
  if (!frame.ok()) {
    std::fprintf(stderr, "%s\n", frame.error().format().c_str());
    return 1;
  }
  auto totals = frame->signin_totals();
  if (!totals.ok()) return fail(totals.error().message);
  // The price for a missed day is a table parameter. It is required even when the day turns out to
  // be free.
  const auto* remedy = frame->param(ot::kSignIn, "remedy_loss");
  if (!remedy) return fail("the sign-in has no remedy_loss");
  const ot::SignDay* row = ot::sign_row(cfg->sign_days, date->month, date->day);
  if (!row) return fail("the calendar has no row for " + args->positional[0]);
  print_line({"day", args->positional[0], ot::items_text(row->reward), "vip " + num(row->vip_lev)});
  // What the VIP level actually earns, next to the plain row reward on the line above.
  print_line({"pay", ot::items_text(ot::sign_pay(*row, static_cast<int32_t>(vip)))});
  const ot::SignVerdict v = ot::sign_verdict(*date, today, false, remedy->value_int);
  // Any kind other than free and remedy prints as refused; only remedy carries a price.
  print_line({"sign", v.kind == ot::SignKind::free     ? "free"
                      : v.kind == ot::SignKind::remedy ? "remedy " + num(v.price)
                                                       : "refused"});
  for (const common::CountReward& t : ot::sign_totals_reached(*totals, signed_days)) {
    // The braces wrap the single reward in a list, which is what items_text takes.
    print_line({"total", num(t.n), ot::items_text({t.reward})});
  }
  return 0;
}

// ---- court tasks regress ----------------------------------------------------------------

const CommandSpec& tasks_regress_spec() {
  static const CommandSpec kSpec{
      "tasks regress", "tasks regress [--day D] [--vip V] [--recalled N] [--counts KIND:N,...] [--data DIR]",
      "prints the returning player's gift, the sign-in row of its D-th sign-in day, and the tasks, VIP gifts and "
      "recall rewards claimable",
      {{"day", "D", "the d-th sign-in day (default 1)"},
       {"vip", "V", "the VIP level"},
       {"recalled", "N", "former players recalled"},
       {"counts", "KIND:N,...", "counts of each task kind since the event began"},
       data_option(),
       root_option()},
      "0 printed, 1 tables that do not load, 2 bad usage"};
  return kSpec;
}

// Prints what a returning player can claim. The gifts are listed whatever the options say; the
// other groups depend on the day, the counts, the VIP level and the number recalled.
int run_tasks_regress(const Argv& argv) {
  auto args = parse_args(argv, tasks_regress_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty()) return usage_error("court tasks regress takes no positional arguments");
  int64_t day = 1, vip = 0, recalled = 0;
  int code = 0;
  // The tests stop at the first bad option, so one error is printed and code belongs to it.
  if (!count_option(*args, "day", 1, day, code) || !count_option(*args, "vip", 0, vip, code) ||
      !count_option(*args, "recalled", 0, recalled, code)) {
    return code;
  }
  std::map<int32_t, int64_t> counts;
  if (auto c = args->get("counts"); c && !read_pairs(*c, counts)) {
    return usage_error("--counts takes KIND:N pairs joined by commas, not '" + *c + "'");
  }
  auto cfg = load(*args, Region::zh_cn);
  if (!cfg) return 1;
  for (const ot::ComebackGift& g : cfg->comeback_gifts) print_line({"gift", num(g.id), ot::items_text(g.reward)});
  // A day without a row is an ordinary answer here: it prints "none" and the listing goes on.
  if (const ot::ComebackSign* s = ot::comeback_sign_row(cfg->comeback_signs, static_cast<int32_t>(day))) {
    print_line({"sign", num(day), num(s->id), s->desc, ot::items_text(s->reward)});
  } else {
    print_line({"sign", num(day), "none"});
  }
  // Goes through the kinds named in --counts, in ascending order. Without that option no task
  // lines appear, since a kind left out isn't tried with 0.
  for (const auto& [kind, count] : counts) {
    for (const ot::ComebackTask& t : ot::comeback_reached(cfg->comeback_tasks, kind, count)) {
      // The count is passed along with the description, so the text can show the progress given on
      // the command line.
      print_line({"task", num(t.id), ot::shown_text(t.desc, count), ot::items_text(t.reward)});
    }
  }
  for (const ot::ComebackVipGift& g : ot::vip_gifts_open(cfg->comeback_vip_gifts, static_cast<int32_t>(vip))) {
    print_line({"vip", num(g.id), g.desc, ot::items_text(g.reward)});
  }
  for (const ot::ComebackPersuade& p : ot::recall_rewards_open(cfg->comeback_persuade, recalled)) {
    print_line({"recall", num(p.id), p.desc, ot::items_text(p.reward)});
  }
  return 0;
}

// ---- court tasks cooking ----------------------------------------------------------------

const CommandSpec& tasks_cooking_spec() {
  static const CommandSpec kSpec{
      "tasks cooking", "tasks cooking POINTS [--place P] [--counts SERIES:N,...] [--data DIR]",
      "prints each cooking series' shown task (or done), the ladder rows reached or open at POINTS, and place P's "
      "minimum with met or short",
      {{"place", "P", "a ranking place 1-20"},
       {"counts", "SERIES:N,...", "the counts of each series (101, 102, 103, 106; the dailies 201-203)"},
       data_option(),
       root_option()},
      "0 printed, 1 a place the sheet lacks or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Prints the series, then the ladder, then the place if one was asked for. The series depend on
// --counts, while the ladder and the place depend on the points.
int run_tasks_cooking(const Argv& argv) {
  auto args = parse_args(argv, tasks_cooking_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court tasks cooking takes the cooking points");
  auto points = whole_in(args->positional[0], 0, INT32_MAX);
  if (!points) return usage_error("points are a whole number from 0, not '" + args->positional[0] + "'");
  std::optional<int64_t> place;
  if (auto p = args->get("place")) {
    // Only the lower end is checked here. Whether the place exists is for the ranking table to
    // say, so a place beyond its rows returns 1 and not 2.
    place = whole_in(*p, 1, INT32_MAX);
    if (!place) return usage_error("--place takes a place from 1, not '" + *p + "'");
  }
  std::map<int32_t, int64_t> counts;
  if (auto c = args->get("counts"); c && !read_pairs(*c, counts)) {
    return usage_error("--counts takes SERIES:N pairs joined by commas, not '" + *c + "'");
  }
  auto cfg = load(*args, Region::zh_cn);
  if (!cfg) return 1;
  // Pointers let one loop run over both tables without copying them; the dailies come first.
  for (const std::vector<ot::CookingTask>* table : {&cfg->cooking_daily, &cfg->cooking_progress}) {
    for (int32_t s : ot::cooking_series_ids(*table)) {
      // A series without a given count is shown as at 0, so every series gets a line.
      const int64_t count = counts.count(s) ? counts[s] : 0;
      const auto series = ot::cooking_series(*table, s);
      // Null means that no task of the series is left to show at this count, which prints as done.
      if (const ot::CookingTask* t = ot::cooking_shown(series, count)) {
        print_line({"series", num(s), num(t->id), t->name, ot::shown_text(t->desc, count), num(t->count)});
      } else {
        print_line({"series", num(s), "done"});
      }
    }
  }
  // As with the chests, these are positions in the ladder, so the loop compares its index and not
  // the points of the row.
  const auto reached = ot::cooking_ladder_reached(cfg->cooking_ladder, *points);
  for (size_t i = 0; i < cfg->cooking_ladder.size(); ++i) {
    const bool is = std::find(reached.begin(), reached.end(), i) != reached.end();
    print_line({"ladder", num(cfg->cooking_ladder[i].num), is ? "reached" : "open",
                ot::items_text(cfg->cooking_ladder[i].reward)});
  }
  if (place) {
    const ot::PlaceStanding s = ot::cooking_place(cfg->cooking_rank, static_cast<int32_t>(*place), *points);
    // Found out only after the series and the ladder are printed, so an unknown place returns 1
    // with those lines already on standard output.
    if (!s.row) return fail("the ranking has no place " + num(*place));
    // The limit is the minimum for the place, and met says whether the given points satisfy it.
    print_line({"place", num(*place), num(s.row->limit), s.met ? "met" : "short", ot::items_text(s.row->reward)});
  }
  return 0;
}

}  // namespace

}  // namespace court::cli
