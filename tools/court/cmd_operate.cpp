// `court operate VERB ...`: the dispatch to the timed operations' verbs, and the
// frame's own verbs: a parameter, the lucky cat, fixed gold, sign-in totals, race
// tiers and places, the top-up ranking, the group buy, count ranges, lucky days and
// the frame's tab. One line per result.
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "app/features.h"
#include "args.h"
#include "base/random.h"
#include "cmd_operate.h"
#include "commands.h"
#include "common/data_manager.h"
#include "common/lucky_day.h"
#include "common/role_state.h"
#include "common/view.h"
#include "common/window_router.h"
#include "modules/activate/role_router.h"
#include "modules/activate_operate/activate_operate_cfg.h"
#include "modules/activate_operate/activate_operate_rules.h"
#include "subcommands.h"

namespace court::cli {

namespace ops = modules::activate_operate;

namespace {

// Runs one verb of the timed operations, each made of a spec function and a run function that this
// table ties to the verb's name. A run function parses its words against its spec, checks the
// numbers with number_arg, loads the tables, mostly through load_cfg, and hands the values to the
// rules in ops, so the arithmetic stays out of this code. What it prints goes to stdout one line
// per result, errors go to stderr. Bad numbers are reported before the tables are read.
const CommandFamily& operate_family() {
// Expands one verb name into a table entry: for param it gives the text "param",
// operate_param_spec and run_operate_param. A verb added to COURT_OPERATE_VERBS therefore needs
// two functions named after this pattern, or the table does not compile.
#define COURT_OPERATE_ENTRY(name) Subcommand{#name, operate_##name##_spec, run_operate_##name},
  static const CommandFamily kFamily{
      "operate", "verb", "VERB",
      "the timed operations' parameters and rules, the store's products and the money tree", " ... [--data DIR]",
      {COURT_OPERATE_VERBS(COURT_OPERATE_ENTRY)}};
#undef COURT_OPERATE_ENTRY
  return kFamily;
}

// Writes items as they look in the tables' braces: item 3 ten times and item 4 twice give
// {3,10},{4,2}. The comma is put before each item but the first, and an empty list reads none.
std::string items_text(const std::vector<common::ItemCount>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "{" : ",{") + std::to_string(i.item_id) + "," + std::to_string(i.count) + "}";
  return out.empty() ? "none" : out;
}

// The frame's tables from --data (or the root's); null after printing the error.
std::optional<ops::ActivateOperateCfg> load_cfg(const Args& args) {
  auto root = args.root();
  if (!root) return std::nullopt;
  // The region is fixed because verb_spec gives these verbs no --region option; only the data
  // folder can be changed.
  common::DataManager data(args.data_dir(*root), Region::zh_cn);
  auto cfg = ops::ActivateOperateCfg::load(data);
  if (!cfg.ok()) {
    std::fprintf(stderr, "%s\n", cfg.error().format().c_str());
    return std::nullopt;
  }
  return std::move(*cfg);
}

// A whole number in [least, most] or a usage error naming `what`.
std::optional<int64_t> number_arg(const std::string& text, const char* what, int64_t least, int64_t most) {
  // whole_number gives nothing for text that is no number, and the range test follows. Callers
  // choose the upper bound to fit the type they later cast to, such as INT32_MAX before a cast to
  // int32_t.
  auto n = whole_number(text);
  if (!n || *n < least || *n > most) {
    // The exit code that usage_error returns is dropped here, because this function can only
    // return an optional; callers return 2 themselves when they get null.
    usage_error(std::string(what) + " takes a whole number from " + std::to_string(least) + ", not '" + text + "'");
    return std::nullopt;
  }
  return n;
}

// Prints only the message of the error and returns the exit code 1, so a verb can end with return
// fail(...).
int fail(const Error& e) {
  std::fprintf(stderr, "error: %s\n", e.message.c_str());
  return 1;
}

// Puts "operate " before the name and the synopsis and appends --data and --root after the verb's
// own options, so the specs below list only what is special to them.
CommandSpec verb_spec(const char* name, const char* synopsis, const char* summary, std::vector<OptionSpec> options,
                      const char* exits) {
  options.push_back(data_option());
  options.push_back(root_option());
  return CommandSpec{std::string("operate ") + name, std::string("operate ") + synopsis, summary, std::move(options),
                     exits};
}

}  // namespace

const CommandSpec& operate_spec() {
  // Built on the first call from the same table that cmd_operate dispatches with, so the help and
  // the accepted verbs can not drift apart.
  static const CommandSpec kSpec = family_spec(operate_family());
  return kSpec;
}

int cmd_operate(const Argv& argv) { return run_family(operate_family(), operate_spec(), argv); }

// ---- param ---------------------------------------------------------------------------

const CommandSpec& operate_param_spec() {
  static const CommandSpec kSpec = verb_spec("param", "param TYPE NAME [--data DIR]",
                                             "prints a parameter of act_sub_misc: value_int, value_term and its parsed groups",
                                             {}, "0 printed, 1 no such (type, name) or tables that do not load, 2 bad usage");
  return kSpec;
}

// Prints the raw values first and the parsed groups after them. If the term does not parse, the
// two raw lines are already out when the error follows, which shows the text that failed.
int run_operate_param(const Argv& argv) {
  auto args = parse_args(argv, operate_param_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 2) return usage_error("court operate param takes a type and a name");
  auto type = number_arg(args->positional[0], "the type", 0, INT32_MAX);
  if (!type) return 2;
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  // Null means there is no such pair of type and name.
  const ops::OperateParam* p = cfg->param(static_cast<int32_t>(*type), args->positional[1]);
  if (!p) return fail(Error("no parameter '" + args->positional[1] + "' under type " + std::to_string(*type)));
  std::printf("value_int %d\n", p->value_int);
  // An empty term is printed as two quotes, so that the line does not end in nothing.
  std::printf("value_term %s\n", p->value_term.empty() ? "\"\"" : p->value_term.c_str());
  auto term = ops::parse_term(*p);
  if (!term.ok()) return fail(term.error());
  // The parsed term is a variant, and the first get_if that matches decides the line format. A
  // kind with no branch here prints nothing more and still exits with 0, so a new alternative
  // needs its own branch.
  if (const auto* w = std::get_if<std::vector<common::WeightedChoice>>(&*term)) {
    for (const auto& c : *w) std::printf("choice %d weight %d\n", c.choice, c.weight);
  } else if (const auto* s = std::get_if<std::vector<common::SpanAmount>>(&*term)) {
    for (const auto& x : *s) std::printf("days %d-%d amount %lld\n", x.from, x.to, static_cast<long long>(x.amount));
  } else if (const auto* c = std::get_if<std::vector<common::CountReward>>(&*term)) {
    // This kind carries one reward, wrapped in a list for items_text; a tier's reward is a list
    // already.
    for (const auto& x : *c) std::printf("at %d reward %s\n", x.n, items_text({x.reward}).c_str());
  } else if (const auto* t = std::get_if<std::vector<common::TargetTier>>(&*term)) {
    for (const auto& x : *t) {
      std::printf("tier %d threshold %lld reward %s\n", x.k, static_cast<long long>(x.threshold), items_text(x.reward).c_str());
    }
  } else if (const auto* ids = std::get_if<std::vector<int32_t>>(&*term)) {
    // Ids are numbered from 1 by their place in the list.
    for (size_t i = 0; i < ids->size(); ++i) std::printf("id %zu %d\n", i + 1, (*ids)[i]);
  }
  return 0;
}

// ---- cat -----------------------------------------------------------------------------

const CommandSpec& operate_cat_spec() {
  static const CommandSpec kSpec = verb_spec(
      "cat", "cat --level L [--paid N] [--lucky ID] [--draws K --seed S] [--data DIR]",
      "prints the lucky cat's yield at a role level, the price of the N-th paid draw of a day (halved under lucky "
      "day 10005) and K seeded draws' multipliers and coin",
      {{"level", "L", "the role's level (1 or more)"},
       {"paid", "N", "the paid draw of the day to price (default 1)"},
       {"lucky", "ID", "the lucky day running"},
       {"draws", "K", "draws to make with --seed"},
       {"seed", "S", "the seed of the draws"}},
      "0 printed, 1 an unknown lucky day or tables that do not load, 2 bad usage");
  return kSpec;
}

// Prices and draws come from the same CatParams, and nothing is stored: the paid draw is only
// priced, and the seeded draws do not change that price.
int run_operate_cat(const Argv& argv) {
  auto args = parse_args(argv, operate_cat_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty() || !args->get("level")) return usage_error("court operate cat takes --level L");
  auto level = number_arg(*args->get("level"), "--level", 1, 999);
  // Each number is checked only if the one before it was good. A failure passes on as null, so one
  // message is printed and the single test of draws covers all three.
  auto paid = level ? number_arg(args->get_or("paid", "1"), "--paid", 1, INT32_MAX) : std::nullopt;
  auto draws = paid ? number_arg(args->get_or("draws", "0"), "--draws", 0, 100000) : std::nullopt;
  if (!draws) return 2;
  if (*draws > 0 && !args->get("seed")) return usage_error("--draws needs --seed");
  // Without --seed the value 0 only fills the variable: the line above has made sure that no draws
  // are asked for in that case.
  auto seed = args->get("seed") ? number_arg(*args->get("seed"), "--seed", 0, INT64_MAX) : std::optional<int64_t>(0);
  if (!seed) return 2;
  auto root = args->root();
  if (!root) return 2;
  // The tables are loaded here and not through load_cfg, because the lucky days are read from the
  // same DataManager.
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto cfg = ops::ActivateOperateCfg::load(data);
  // An error of the first load is carried into the next result instead of being tested each time,
  // so the one check of lucky covers all three steps and prints the earliest error. Past that
  // check cat can be dereferenced too.
  auto cat = cfg.ok() ? cfg->cat() : Result<ops::CatParams>(cfg.error());
  auto lucky = cat.ok() ? common::LuckyDays::load(data) : Result<common::LuckyDays>(cat.error());
  if (!lucky.ok()) {
    std::fprintf(stderr, "%s\n", lucky.error().format().c_str());
    return 1;
  }
  bool halved = false;
  if (auto id = args->get("lucky")) {
    auto n = number_arg(*id, "--lucky", 0, INT32_MAX);
    if (!n) return 2;
    // The id has to exist even if it is not the day that affects the cat, so a mistyped id is
    // reported and not priced as an ordinary day.
    if (!lucky->find(static_cast<int32_t>(*n))) return fail(Error("no lucky day " + *id));
    // The run is made up from the given id and fixed numbers, not taken from a running service.
    // The price is halved only if the id is kLuckyCatLuckyDay and bonus_holds accepts the level;
    // for another existing id the && ends at the first test and the full price stays.
    const common::LuckyRun run{static_cast<int32_t>(*n), 0, 1};
    halved = *n == ops::kLuckyCatLuckyDay && lucky->bonus_holds(ops::kLuckyCatLuckyDay, run, 0, static_cast<int>(*level));
  }
  std::printf("yield %lld\n", static_cast<long long>(ops::cat_yield(*cat, static_cast<int>(*level))));
  std::printf("paid %lld price %lld\n", static_cast<long long>(*paid),
              static_cast<long long>(ops::cat_paid_price(*cat, *paid, halved)));
  // One generator serves the whole loop, so draw 2 continues where draw 1 stopped. Creating it
  // inside the loop would repeat the first multiplier, and the same seed gives the same list on
  // every run.
  SeededRandom random(static_cast<uint64_t>(*seed));
  for (int64_t k = 1; k <= *draws; ++k) {
    auto m = ops::cat_multiplier(*cat, random);
    if (!m.ok()) return fail(m.error());
    // The coin of a draw is the level's yield times its multiplier: a yield of 500 with multiplier
    // 3 prints coin 1500.
    std::printf("draw %lld multiplier %d coin %lld\n", static_cast<long long>(k), *m,
                static_cast<long long>(ops::cat_yield(*cat, static_cast<int>(*level)) * *m));
  }
  return 0;
}

// ---- gold, signin, tiers, places -----------------------------------------------------------

const CommandSpec& operate_gold_spec() {
  static const CommandSpec kSpec = verb_spec("gold", "gold DAY [--data DIR]",
                                             "prints the fixed gold granted on day DAY of the run (from 1)", {},
                                             "0 printed, 1 tables that do not load, 2 bad usage");
  return kSpec;
}

// Looks the day up in the spans of the fixed gold parameter.
int run_operate_gold(const Argv& argv) {
  auto args = parse_args(argv, operate_gold_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court operate gold takes a day");
  auto day = number_arg(args->positional[0], "the day", 1, INT32_MAX);
  if (!day) return 2;
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  auto spans = cfg->fix_gold();
  if (!spans.ok()) return fail(spans.error());
  // Null means that no gold is fixed for the day. That is an answer and not an error, so it prints
  // nothing as a word and exits with 0.
  const auto amount = ops::fixed_gold_of_day(*spans, *day);
  if (amount) std::printf("gold %lld\n", static_cast<long long>(*amount));
  else std::printf("nothing\n");
  return 0;
}

const CommandSpec& operate_signin_spec() {
  static const CommandSpec kSpec = verb_spec("signin", "signin DAYS [--data DIR]",
                                             "prints the sign-in totals reached at DAYS signed days", {},
                                             "0 printed, 1 tables that do not load, 2 bad usage");
  return kSpec;
}

// Prints one line for each total that the count has reached, not just the highest.
int run_operate_signin(const Argv& argv) {
  auto args = parse_args(argv, operate_signin_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court operate signin takes a count of signed days");
  auto days = number_arg(args->positional[0], "the signed days", 0, INT32_MAX);
  if (!days) return 2;
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  auto totals = cfg->signin_totals();
  if (!totals.ok()) return fail(totals.error());
  const auto reached = ops::signin_totals_at(*totals, *days);
  for (const auto& t : reached) std::printf("at %d reward %s\n", t.n, items_text({t.reward}).c_str());
  // Zero days are allowed as input, so an empty result is expected and gets a line of its own with
  // exit code 0.
  if (reached.empty()) std::printf("nothing\n");
  return 0;
}

const CommandSpec& operate_tiers_spec() {
  static const CommandSpec kSpec = verb_spec("tiers", "tiers TYPE VALUE [--data DIR]",
                                             "prints the target tiers of race TYPE (7, 8, 9, 10, 13) that VALUE reaches",
                                             {}, "0 printed, 1 a type that is no race or tables that do not load, 2 bad usage");
  return kSpec;
}

// Both numbers are checked before the tables load; the value may use the full 64 bits, while the
// type has to fit int32_t.
int run_operate_tiers(const Argv& argv) {
  auto args = parse_args(argv, operate_tiers_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 2) return usage_error("court operate tiers takes a race type and a value");
  auto type = number_arg(args->positional[0], "the type", 0, INT32_MAX);
  auto value = type ? number_arg(args->positional[1], "the value", 0, INT64_MAX) : std::nullopt;
  if (!value) return 2;
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  // A type that is no race comes back as an error here and exits with 1, unlike a value below the
  // first tier, which prints nothing as a word and exits with 0.
  auto tiers = cfg->race_tiers(static_cast<int32_t>(*type));
  if (!tiers.ok()) return fail(tiers.error());
  const auto reached = ops::tiers_reached(*tiers, *value);
  for (const auto& t : reached) {
    std::printf("tier %d threshold %lld reward %s\n", t.k, static_cast<long long>(t.threshold), items_text(t.reward).c_str());
  }
  if (reached.empty()) std::printf("nothing\n");
  return 0;
}

const CommandSpec& operate_places_spec() {
  static const CommandSpec kSpec = verb_spec("places", "places TYPE [--data DIR]",
                                             "prints the number of places of race TYPE (7, 8, 9, 10, 13) or of the "
                                             "lucky ranking (114, with each place's id)",
                                             {}, "0 printed, 1 a type that is no race or tables that do not load, 2 bad usage");
  return kSpec;
}

// Prints the number of places, and for the lucky ranking also the id of each place.
int run_operate_places(const Argv& argv) {
  auto args = parse_args(argv, operate_places_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court operate places takes a race type");
  auto type = number_arg(args->positional[0], "the type", 0, INT32_MAX);
  if (!type) return 2;
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  auto n = cfg->race_places(static_cast<int32_t>(*type));
  if (!n.ok()) return fail(n.error());
  std::printf("places %d\n", *n);
  // Only this type has a list of ids. It is fetched after the count is printed, so an error in it
  // follows the places line.
  if (*type == ops::kLuckyRanking) {
    auto ids = cfg->lucky_rank_ids();
    if (!ids.ok()) return fail(ids.error());
    for (size_t i = 0; i < ids->size(); ++i) std::printf("place %zu %d\n", i + 1, (*ids)[i]);
  }
  return 0;
}

// ---- topup, group, range --------------------------------------------------------------------

const CommandSpec& operate_topup_spec() {
  static const CommandSpec kSpec = verb_spec(
      "topup", "topup [AMOUNT,...] [--data DIR]",
      "prints the top-up ranking's sheet, then the place of each entrant (in the order given, the earlier first on "
      "a tie) topping up AMOUNT gold",
      {}, "0 printed, 1 tables that do not load, 2 bad usage");
  return kSpec;
}

// Without an argument only the sheet is printed. With one, each amount becomes an entrant, and the
// result is reported in the order the amounts were typed, not by place.
int run_operate_topup(const Argv& argv) {
  auto args = parse_args(argv, operate_topup_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() > 1) return usage_error("court operate topup takes one list of amounts");
  std::vector<common::RankEntrant> entrants;
  if (!args->positional.empty()) {
    auto amounts = common::read_id_list(args->positional[0]);
    if (!amounts.ok()) return usage_error("amounts are whole numbers joined by commas: " + amounts.error().message);
    for (size_t i = 0; i < amounts->size(); ++i) {
      // The role id is the position from 1 and the last field is the position from 0, which gives
      // ties their order. Amounts 50,80,80 become {1,50,0}, {2,80,1} and {3,80,2}, so entrant 2
      // comes before entrant 3.
      entrants.push_back({static_cast<int64_t>(i + 1), (*amounts)[i], static_cast<int64_t>(i)});
    }
  }
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  for (const auto& r : cfg->charge_rank()) {
    std::printf("rank %d limit %d %s\n", r.rank, r.limit, items_text(r.reward).c_str());
  }
  std::vector<std::optional<int32_t>> place(entrants.size());
  // The ranking comes back in its own order, so each place is filed under its entrant: role id 3
  // goes to place[2]. This depends on the ids being set as position plus one above. Entrants the
  // ranking leaves out keep an empty place and print as unplaced.
  for (const auto& p : ops::topup_ranking(cfg->charge_rank(), entrants)) place[static_cast<size_t>(p.role_id - 1)] = p.place;
  for (size_t i = 0; i < entrants.size(); ++i) {
    if (place[i]) std::printf("entrant %zu amount %lld place %d\n", i + 1, static_cast<long long>(entrants[i].value), *place[i]);
    else std::printf("entrant %zu amount %lld unplaced\n", i + 1, static_cast<long long>(entrants[i].value));
  }
  return 0;
}

const CommandSpec& operate_group_spec() {
  static const CommandSpec kSpec = verb_spec("group", "group ID BUYERS [--data DIR]",
                                             "prints what group-buy goods ID costs with BUYERS buyers: the percent, "
                                             "the exact price, what is charged (rounded down) and the limit",
                                             {}, "0 printed, 1 unknown goods or tables that do not load, 2 bad usage");
  return kSpec;
}

// The price depends only on the goods row and the number of buyers, so zero buyers can be asked
// for too.
int run_operate_group(const Argv& argv) {
  auto args = parse_args(argv, operate_group_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 2) return usage_error("court operate group takes a goods id and a buyer count");
  auto id = number_arg(args->positional[0], "the goods id", 0, INT32_MAX);
  auto buyers = id ? number_arg(args->positional[1], "the buyer count", 0, INT64_MAX) : std::nullopt;
  if (!buyers) return 2;
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  const ops::GroupBuyRow* goods = cfg->goods(static_cast<int32_t>(*id));
  if (!goods) return fail(Error("no group-buy goods " + args->positional[0]));
  const ops::GroupPrice p = ops::group_buy_price(*goods, *buyers);
  // Shows the exact price beside the charged one, so the effect of rounding down can be seen. The
  // limit is copied from the goods row and does not depend on the buyers.
  std::printf("percent %d price %s charged %lld limit %d\n", p.percent, ops::price_text(p.exact).c_str(),
              static_cast<long long>(p.charged), goods->limit);
  return 0;
}

const CommandSpec& operate_range_spec() {
  static const CommandSpec kSpec = verb_spec("range", "range COUNT [--data DIR]",
                                             "prints the number of the range of comment_probability that COUNT falls in",
                                             {}, "0 printed, 1 a count in no range or tables that do not load, 2 bad usage");
  return kSpec;
}

// A count that no range covers is an error with exit code 1 here, unlike the verbs that print
// nothing as a word for an empty result.
int run_operate_range(const Argv& argv) {
  auto args = parse_args(argv, operate_range_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court operate range takes a count");
  auto count = number_arg(args->positional[0], "the count", 0, INT64_MAX);
  if (!count) return 2;
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  const auto range = ops::count_range(cfg->count_ranges(), *count);
  if (!range) return fail(Error("count " + args->positional[0] + " falls in no range"));
  std::printf("range %d\n", *range);
  return 0;
}

// ---- lucky, tab -------------------------------------------------------------------------------

const CommandSpec& operate_lucky_spec() {
  static const CommandSpec kSpec = verb_spec(
      "lucky", "lucky ID [--level L] [--data DIR]",
      "prints a lucky day's title, text and jump, what the window router does with the jump for a role of level L, "
      "and whether the bonus holds at that level",
      {{"level", "L", "the role's level (default 1)"}},
      "0 printed, 1 an unknown lucky day or tables that do not load, 2 bad usage");
  return kSpec;
}

// The day's own texts are printed before the views are registered and the router is asked, so an
// error in either still leaves them on stdout.
int run_operate_lucky(const Argv& argv) {
  auto args = parse_args(argv, operate_lucky_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court operate lucky takes a lucky day id");
  auto id = number_arg(args->positional[0], "the lucky day id", 0, INT32_MAX);
  auto level = id ? number_arg(args->get_or("level", "1"), "--level", 1, 999) : std::nullopt;
  if (!level) return 2;
  auto root = args->root();
  if (!root) return 2;
  // Loaded here because both the lucky days and decide_for_role need the DataManager itself, which
  // load_cfg does not hand out.
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto lucky = common::LuckyDays::load(data);
  if (!lucky.ok()) {
    std::fprintf(stderr, "%s\n", lucky.error().format().c_str());
    return 1;
  }
  const common::LuckyDay* day = lucky->find(static_cast<int32_t>(*id));
  if (!day) return fail(Error("no lucky day " + args->positional[0]));
  // The jump is turned into the text form of a window id once, and that same text is printed and
  // given to the router.
  const std::string jump = common::window_id_text(day->jump_info);
  std::printf("title %s\n", day->title.c_str());
  std::printf("desc %s\n", day->desc.c_str());
  std::printf("jump %s\n", jump.c_str());
  // Only the level is set; tutorial steps, grade and the rest stay at their defaults, and the
  // router decides for such a role.
  common::RoleState role;
  role.set_level(static_cast<int>(*level));
  common::ViewRegistry views;
  if (auto st = app::register_known_view_names(views, *root); !st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().format().c_str());
    return 1;
  }
  auto d = modules::activate::decide_for_role(data, role, views, jump);
  if (!d.ok()) {
    std::fprintf(stderr, "%s\n", d.error().format().c_str());
    return 1;
  }
  std::printf("router %s\n", common::describe(*d).c_str());
  // Compares the level alone, the minimum included: with min_lev 30, level 30 holds and level 29
  // does not. The router's decision above has no part in it.
  if (*level >= day->min_lev) std::printf("bonus holds\n");
  else std::printf("no bonus below level %d\n", day->min_lev);
  return 0;
}

const CommandSpec& operate_tab_spec() {
  static const CommandSpec kSpec = verb_spec(
      "tab", "tab ARG [--running TYPE,...] [--data DIR]",
      "prints the tab the frame opens on for a window id's argument (a type or a word) while the given types run "
      "(default: all), and says so when the argument's does not run",
      {{"running", "TYPE,...", "the sub-activity types running (default every tab's)"}},
      "0 printed, 1 tables that do not load, 2 bad usage");
  return kSpec;
}

// The argument may be a type or a word and is passed on as typed, so choose_tab is the one to tell
// them apart.
int run_operate_tab(const Argv& argv) {
  auto args = parse_args(argv, operate_tab_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court operate tab takes a type or a word (\"\" for none)");
  // Null stands for an absent --running and is replaced by every tab's type once the tables are
  // loaded; a given list is used as it is.
  std::optional<std::vector<int32_t>> running;
  if (auto list = args->get("running")) {
    auto ids = common::read_id_list(*list);
    if (!ids.ok()) return usage_error("--running takes types joined by commas: " + ids.error().message);
    running = *ids;
  }
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  if (!running) {
    running.emplace();
    for (const auto& t : cfg->tabs()) running->push_back(t.type);
  }
  const ops::TabChoice c = ops::choose_tab(cfg->tabs(), *running, args->positional[0]);
  // An unknown argument and one whose tab does not run are reported apart, and at most one of the
  // two lines is printed. The tab that opens instead follows, if there is one.
  if (c.unknown) std::printf("no tab %s\n", args->positional[0].c_str());
  else if (c.not_running) std::printf("not running %s\n", args->positional[0].c_str());
  if (c.type) {
    // find_tab searches by text, so the type is converted back. The row is used without a null
    // test, which requires that choose_tab returns a type taken from these same tabs.
    const ops::OperateTab* t = ops::find_tab(cfg->tabs(), std::to_string(*c.type));
    std::printf("tab %d %s %s\n", *c.type, t->word.c_str(), t->view.empty() ? "-" : t->view.c_str());
  } else {
    // Having no tab to open is a valid answer, so the exit code stays 0.
    std::printf("no tab runs\n");
  }
  return 0;
}

}  // namespace court::cli
