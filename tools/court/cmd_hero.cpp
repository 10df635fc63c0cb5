// `court hero SUB ...`: the dispatch to the heroes' subcommands, and `show` (a hero's
// roster row and level texts), `awake` (awakening at a level and step count), `art`
// (an art at a level, fed items) and `power` (a hero's attributes by source, the
// buffs, the total and its power).
#include <climits>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "args.h"
#include "cmd_hero.h"
#include "commands.h"
#include "common/data_manager.h"
#include "localservice/hero_service.h"
#include "modules/hero/hero_cfg.h"
#include "modules/hero/hero_rules.h"
#include "subcommands.h"

namespace court::cli {

namespace hero = modules::hero;

namespace {

// Dispatches the words after `court hero` through a table built from COURT_HERO_SUBCOMMANDS, and
// carries out show, awake, art and power. The macro turns each listed name into a table entry with
// its spec and run function, so a new subcommand needs a list entry and those two functions. The
// four commands parse their options, load the rule tables, look ids up in them and print what the
// hero rules work out. Usage errors end with 2, while ids or values the tables refuse end with 1.
// A refused awakening move or art feed is a result to report, so it still ends with 0.
const CommandFamily& hero_family() {
#define COURT_HERO_ENTRY(name) Subcommand{#name, hero_##name##_spec, run_hero_##name},
  static const CommandFamily kFamily{
      "hero", "subcommand", "SUB",
      "the heroes' rules: a hero's texts, awakening, arts, study map, fates, buffs and power", " ...",
      {COURT_HERO_SUBCOMMANDS(COURT_HERO_ENTRY)}};
#undef COURT_HERO_ENTRY
  return kFamily;
}

// Joins the attributes in the map's order: 1 at 50 and 2 at 30 give "{1,50},{2,30}". An empty map
// gives "none", so a printed line never ends in a blank.
std::string attrs_text(const hero::AttrMap& m) {
  std::string out;
  for (const auto& [id, v] : m) out += (out.empty() ? "{" : ",{") + std::to_string(id) + "," + std::to_string(v) + "}";
  return out.empty() ? "none" : out;
}

// Keeps the order of the list: two of item 5 and one of item 7 give "5x2,7x1".
std::string items_text(const std::vector<common::ItemCount>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ",") + std::to_string(i.item_id) + "x" + std::to_string(i.count);
  return out.empty() ? "nothing" : out;
}

// A whole-number option within [least, most], or `fallback` when absent; nullopt after
// printing the usage error.
std::optional<int64_t> number_option(const Args& args, const char* name, int64_t least, int64_t most,
                                     int64_t fallback) {
  auto v = args.get(name);
  // The fallback is returned without a range check. Callers use this to pass a value below the
  // least allowed, such as 0 for --class or --role-level, as a mark that the option was absent.
  if (!v) return fallback;
  auto n = whole_number(*v);
  if (!n || *n < least || *n > most) {
    usage_error("--" + std::string(name) + " takes a whole number from " + std::to_string(least) + " to " +
                std::to_string(most) + ", not '" + *v + "'");
    // The message is already out, so a caller that gets nullopt only has to return 2.
    return std::nullopt;
  }
  return n;
}

// "A:B,C:D" as pairs of whole numbers; nullopt after printing the usage error.
std::optional<std::vector<std::pair<int64_t, int64_t>>> pair_list(const std::string& text, const char* option) {
  std::vector<std::pair<int64_t, int64_t>> out;
  for (const std::string& w : split_on(text, ',')) {
    const size_t colon = w.find(':');
    // A word without a colon leaves both halves empty and falls into the same refusal as a half
    // that is no number. One bad pair discards the pairs read before it.
    auto a = colon == std::string::npos ? std::nullopt : whole_number(w.substr(0, colon));
    auto b = colon == std::string::npos ? std::nullopt : whole_number(w.substr(colon + 1));
    if (!a || !b) {
      usage_error("--" + std::string(option) + " takes ID:N,... not '" + text + "'");
      return std::nullopt;
    }
    out.emplace_back(*a, *b);
  }
  return out;
}

// Loads the tables through a DataManager that lives only for this call, so the returned tables
// outlast it. On failure the error is already printed and the caller returns 1.
std::optional<hero::HeroTables> load_tables(const Args& args, const std::filesystem::path& root) {
  common::DataManager data(args.data_dir(root), Region::zh_cn);
  auto t = hero::HeroTables::load(data);
  if (!t.ok()) {
    std::fprintf(stderr, "%s\n", t.error().format().c_str());
    return std::nullopt;
  }
  return std::move(*t);
}

// Words for an awakening level's type. Type 2 is split by sub_type, where 1 is the extra effect
// and other values are the damage rise. A type without words still shows its number, so type 5
// prints "kind 5", and a null row prints "unknown".
std::string level_kind(const hero::AwakeType* t) {
  if (!t) return "unknown";
  if (t->type == 1) return "attributes";
  if (t->type == 3) return "extra passive skill";
  if (t->type == 2) return t->sub_type == 1 ? "skill gains an extra effect" : "skill damage rises";
  return "kind " + std::to_string(t->type);
}

// Prints the message to stderr and returns 1, so a caller can end with `return fail(...)`.
int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

}  // namespace

// The spec is derived from the family table on first use, so the usage text and the dispatch draw
// on the same list of subcommands.
const CommandSpec& hero_spec() {
  static const CommandSpec kSpec = family_spec(hero_family());
  return kSpec;
}

int cmd_hero(const Argv& argv) { return run_family(hero_family(), hero_spec(), argv); }

// ---- court hero show --------------------------------------------------------------------

const CommandSpec& hero_show_spec() {
  static const CommandSpec kSpec{"hero show", "hero show ID [--data DIR]",
                                 "prints a hero's name and class and the kind and text of each awakening level",
                                 {data_option(), root_option()},
                                 "0 printed, 1 an id without a roster row or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Looks the hero up in the roster, then walks the awakening levels from 1 to the top. The kind
// printed for a level depends on the level alone, and only the text below it belongs to the hero.
int run_hero_show(const Argv& argv) {
  auto args = parse_args(argv, hero_show_spec());
  if (!args) return args.exit_code;
  auto root = args->root();
  if (!root) return 2;
  if (args->positional.size() != 1) return usage_error("court hero show takes one hero id");
  auto id = whole_number(args->positional[0]);
  if (!id) return usage_error("a hero id is a whole number, not '" + args->positional[0] + "'");
  auto t = load_tables(*args, *root);
  if (!t) return 1;
  // The bound is tested before the cast because the id is 64 bits wide: 4294987297 would wrap to
  // 20001 and show a real hero. Too large an id becomes a null row and gets the same message as an
  // unknown one.
  const hero::HeroRosterRow* h = *id <= INT32_MAX ? t->hero(static_cast<int32_t>(*id)) : nullptr;
  if (!h) return fail("no hero " + args->positional[0] + " (heroes are 20001-20075)");
  std::printf("hero %d %s class %d\n", h->hero_id, h->name.c_str(), h->hero_class);
  const hero::AwakeDescription* texts = t->texts(h->hero_id);
  for (int level = 1; level <= hero::kAwakeTop; ++level) {
    std::printf("level %d %s\n", level, level_kind(t->awake_type(level)).c_str());
    // Levels count from 1 and the descriptions from 0, so level 1 reads entry 0. A hero without
    // texts still gets the kind of each level, and "no texts" at the end.
    if (texts) std::printf("  %s\n", texts->description[static_cast<size_t>(level - 1)].text.c_str());
  }
  if (!texts) std::printf("no texts\n");
  return 0;
}

// ---- court hero awake -------------------------------------------------------------------

const CommandSpec& hero_awake_spec() {
  static const CommandSpec kSpec{
      "hero awake",
      "hero awake (ID | --class C) [--level A] [--steps S] [--data DIR]",
      "prints the attributes a hero holds from awakening at a level and step count, and the next step or opening "
      "with its cost, or why none",
      {{"class", "C", "a hero class, 1-3, instead of a hero"},
       {"level", "A", "the awakening level, 0-8 (default 0)"},
       {"steps", "S", "the steps fed toward the next level (default 0)"},
       data_option(), root_option()},
      "0 printed, 1 an unknown hero, steps beyond the row or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Takes the class from the roster row or straight from --class, checks the level and steps against
// the tables, then prints the attributes held and the next move. The class matters only for that
// move; awake_attrs works from the state alone.
int run_hero_awake(const Argv& argv) {
  auto args = parse_args(argv, hero_awake_spec());
  if (!args) return args.exit_code;
  auto root = args->root();
  if (!root) return 2;
  const bool by_class = args->get("class").has_value();
  // Accepts exactly one of the two forms. With both an id and --class the two sides are true, with
  // neither they are false, and either way they are equal and refused. The second test catches two
  // or more ids.
  if (by_class == (args->positional.size() == 1) || args->positional.size() > 1) {
    return usage_error("court hero awake takes one hero id or --class C");
  }
  // The fallback 0 is no class; it stands only until the hero's row supplies the real one below.
  auto cls = number_option(*args, "class", 1, 3, 0);
  auto level = number_option(*args, "level", 0, hero::kAwakeTop, 0);
  auto steps = number_option(*args, "steps", 0, 999, 0);
  // The three options are read before this test, so several bad ones each print their message in
  // one run.
  if (!cls || !level || !steps) return 2;
  auto t = load_tables(*args, *root);
  if (!t) return 1;
  int hero_class = static_cast<int>(*cls);
  std::string header;
  if (!by_class) {
    auto id = whole_number(args->positional[0]);
    if (!id) return usage_error("a hero id is a whole number, not '" + args->positional[0] + "'");
    const hero::HeroRosterRow* h = *id <= INT32_MAX ? t->hero(static_cast<int32_t>(*id)) : nullptr;
    if (!h) return fail("no hero " + args->positional[0] + " (heroes are 20001-20075)");
    hero_class = h->hero_class;
    header = "hero " + std::to_string(h->hero_id) + " " + h->name + " class " + std::to_string(hero_class);
  } else {
    header = "class " + std::to_string(hero_class);
  }
  const hero::AwakeState s{static_cast<int>(*level), static_cast<int>(*steps)};
  // The state is checked before awake_attrs and next_awake_move use it. The limit on steps comes
  // from the tables, so it cannot be part of the option's fixed range.
  if (!hero::valid_awake_state(*t, s)) {
    const hero::AwakeRow* row = t->awake_row(s.level + 1);
    return fail("--steps " + std::to_string(s.steps) + " is beyond level " + std::to_string(s.level) + "'s " +
                (row ? std::to_string(row->experience) : std::string("0")) + " steps");
  }
  // Steps are fed toward the next level, so their row is the one after the current level: at level
  // 2 it is row 3. Where there is no such row, the count prints as 0.
  const hero::AwakeRow* row = t->awake_row(s.level + 1);
  std::printf("%s\n", header.c_str());
  std::printf("awakening %d steps %d/%d\n", s.level, s.steps, row ? row->experience : 0);
  std::printf("attributes %s\n", attrs_text(hero::awake_attrs(*t, s)).c_str());
  hero::AwakeRefusal why{};
  auto move = hero::next_awake_move(*t, s, hero_class, &why);
  if (!move.ok()) {
    // At the top a single word replaces the rule's message. Other refusals print their own reason,
    // and both end with 0.
    std::printf("%s\n", why == hero::AwakeRefusal::at_top ? "top" : move.error().message.c_str());
    return 0;
  }
  // A move is either an opening or a step. For an opening, after.level is the level gained, and
  // its kind is looked up for that new level.
  if (move->opening) {
    std::printf("next opening of level %d: %s (%s)\n", move->after.level, items_text(move->cost).c_str(),
                level_kind(t->awake_type(move->after.level)).c_str());
    std::printf("no step: the row's steps are fed\n");
  } else {
    std::printf("next step %d/%d: %s\n", move->after.steps, row->experience, items_text(move->cost).c_str());
    // This counts from the state before the move. With 3 of 10 steps fed it prints 7 to go, while
    // the line above shows the count after the step.
    std::printf("no opening: %d steps to go\n", row->experience - s.steps);
  }
  return 0;
}

// ---- court hero art ---------------------------------------------------------------------

const CommandSpec& hero_art_spec() {
  static const CommandSpec kSpec{
      "hero art",
      "hero art ART [--level L] [--exp E] [--items ID:N,...] [--role-level R] [--lucky] [--data DIR]",
      "prints an art's level, experience and value, and what feeding items does to it",
      {{"level", "L", "the art's level, 0-50 (default 0)"},
       {"exp", "E", "the experience gathered toward the next level (default 0)"},
       {"items", "ID:N,...", "items fed, used whole in this order"},
       {"role-level", "R", "the role's level (default: the art's opening level)"},
       {"lucky", "", "the arts' lucky day holds (a fifth more experience, rounded down)"},
       data_option(), root_option()},
      "0 printed (a refused feed among them), 1 an unknown art or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Prints the art's present state, then feeds it the items if there are any. The art, its level and
// its experience are checked against the tables before feed_art is called.
int run_hero_art(const Argv& argv) {
  auto args = parse_args(argv, hero_art_spec());
  if (!args) return args.exit_code;
  auto root = args->root();
  if (!root) return 2;
  if (args->positional.size() != 1) return usage_error("court hero art takes one art id");
  auto art_id = whole_number(args->positional[0]);
  if (!art_id) return usage_error("an art id is a whole number, not '" + args->positional[0] + "'");
  auto level = number_option(*args, "level", 0, hero::kArtTop, 0);
  auto exp = number_option(*args, "exp", 0, INT32_MAX, 0);
  // The fallback 0 lies below the least accepted value, so it can only mean that the option was
  // absent. It is replaced once the art's row is known.
  auto role_level = number_option(*args, "role-level", 1, 999, 0);
  if (!level || !exp || !role_level) return 2;
  std::vector<common::ItemCount> items;
  if (auto v = args->get("items")) {
    auto pairs = pair_list(*v, "items");
    if (!pairs) return 2;
    for (auto [id, n] : *pairs) {
      // The bounds are tested on the 64-bit values, so the casts to int32_t below lose nothing.
      // The list keeps the order typed, which is the order of feeding.
      if (id < 1 || id > INT32_MAX || n < 1 || n > 9999) return usage_error("--items counts take 1 to 9999");
      items.push_back({static_cast<int32_t>(id), static_cast<int32_t>(n)});
    }
  }
  auto t = load_tables(*args, *root);
  if (!t) return 1;
  const hero::ArtBase* art = *art_id <= INT32_MAX ? t->art(static_cast<int32_t>(*art_id)) : nullptr;
  if (!art) return fail("no art " + args->positional[0] + " (arts are 10001-10008)");
  const hero::ArtLevelRow* row = t->art_level(art->id, static_cast<int>(*level));
  // Experience must stay below the level's need, since reaching it belongs to the next level. With
  // a need of 100, 99 passes and 100 is refused. The top level has no next one and skips the test.
  if (*level < hero::kArtTop && *exp >= row->need_exp) {
    return fail("--exp " + std::to_string(*exp) + " reaches level " + std::to_string(*level) + "'s need of " +
                std::to_string(row->need_exp));
  }
  std::printf("art %d %s attribute %d opens at role level %d\n", art->id, art->name.c_str(), art->attr, art->open_lv);
  // The string built for the need is a temporary that lives until printf returns, so its c_str()
  // is valid for the call.
  std::printf("level %lld exp %lld value %d %s\n", static_cast<long long>(*level), static_cast<long long>(*exp),
              row->attr_val,
              *level >= hero::kArtTop ? "top" : ("need " + std::to_string(row->need_exp)).c_str());
  // Without items the role level and --lucky have no effect, as only the feed reads them.
  if (items.empty()) return 0;
  // An absent role level becomes the art's own opening level, so the feed is tried as a role that
  // has just reached it.
  const int rl = *role_level == 0 ? art->open_lv : static_cast<int>(*role_level);
  hero::ArtRefusal why{};
  auto fed = hero::feed_art(*t, art->id, {static_cast<int>(*level), *exp}, items, rl, args->has("lucky"), &why);
  if (!fed.ok()) {
    std::printf("refused: %s\n", fed.error().message.c_str());
    return 0;
  }
  // The value after the feed comes from the row of the level reached, which may lie several above
  // the one given.
  const hero::ArtLevelRow* after = t->art_level(art->id, fed->after.level);
  std::printf("fed: level %d exp %lld value %d\n", fed->after.level, static_cast<long long>(fed->after.exp),
              after->attr_val);
  std::printf("used %s kept %s\n", items_text(fed->used).c_str(), items_text(fed->kept).c_str());
  std::printf("gained %lld bonus %lld dropped %lld\n", static_cast<long long>(fed->gained),
              static_cast<long long>(fed->bonus), static_cast<long long>(fed->dropped));
  return 0;
}

// ---- court hero power -------------------------------------------------------------------

const CommandSpec& hero_power_spec() {
  static const CommandSpec kSpec{
      "hero power",
      "hero power ID [--awake A,S] [--arts ART:L,...] [--break B] [--lit NODE,...] [--star S] [--fates FATE:K,...] "
      "[--buffs ID[@MIN],...] [--after MIN] [--data DIR]",
      "prints a hero's attributes by source, the buffs on it, the total and its combat power",
      {{"awake", "A,S", "awakening level and steps (default 0,0)"},
       {"arts", "ART:L,...", "the role's art levels"},
       {"break", "B", "breakthrough level, 0-30 (default 0): the study pages open"},
       {"lit", "NODE,...", "lit study nodes"},
       {"star", "S", "star level, 1-6 (default 1): the fates open"},
       {"fates", "FATE:K,...", "stars lit per fate"},
       {"buffs", "ID[@MIN],...", "buffs applied, each at its minute (default 0)"},
       {"after", "MIN", "the minute the totals are taken at (default 0)"},
       data_option(), root_option()},
      "0 printed, 1 an unknown hero, art, node, fate or buff, a value out of range, or tables that do not load, "
      "2 bad usage"};
  return kSpec;
}

// Builds a stored hero and its role's side from the options alone, then hands both to hero_totals.
// The text of the options is read before the rules load, so bad usage ends with 2 even where the
// tables would fail; ids and ranges that need the rules are checked afterwards and end with 1.
int run_hero_power(const Argv& argv) {
  auto args = parse_args(argv, hero_power_spec());
  if (!args) return args.exit_code;
  auto root = args->root();
  if (!root) return 2;
  if (args->positional.size() != 1) return usage_error("court hero power takes one hero id");
  auto id = whole_number(args->positional[0]);
  if (!id) return usage_error("a hero id is a whole number, not '" + args->positional[0] + "'");
  auto breakthrough = number_option(*args, "break", 0, localservice::kHeroBreakTop, 0);
  auto star = number_option(*args, "star", 1, localservice::kHeroStarTop, 1);
  auto after = number_option(*args, "after", 0, 525600, 0);
  if (!breakthrough || !star || !after) return 2;
  localservice::StoredHero h;
  h.star = static_cast<int>(*star);
  h.breakthrough = static_cast<int>(*breakthrough);
  if (auto v = args->get("awake")) {
    const auto parts = split_on(*v, ',');
    auto a = parts.size() == 2 ? whole_number(parts[0]) : std::nullopt;
    auto s = parts.size() == 2 ? whole_number(parts[1]) : std::nullopt;
    if (!a || !s) return usage_error("--awake takes A,S (level and steps), not '" + *v + "'");
    // Clamped rather than cast, so that an oversized number stays out of range: 4294967297 would
    // wrap to level 1, but clamped it becomes 2147483647 for valid_awake_state to judge.
    h.awake_level = static_cast<int>(std::min<int64_t>(*a, INT_MAX));
    h.awake_steps = static_cast<int>(std::min<int64_t>(*s, INT_MAX));
  }
  // Shared by the three list readers below; each failure returns at once, so the text belongs to
  // the reader that just failed.
  std::string error;
  if (auto v = args->get("lit")) {
    auto nodes = read_node_list(*v, error);
    if (!nodes) return usage_error("--lit: " + error);
    h.lit_nodes = *nodes;
  }
  if (auto v = args->get("fates")) {
    auto fates = read_fate_list(*v, error);
    if (!fates) return usage_error("--fates: " + error);
    // A fate given twice keeps its last count.
    for (auto [f, k] : *fates) h.fate_stars[f] = k;
  }
  std::vector<BuffAt> buff_list;
  if (auto v = args->get("buffs")) {
    auto list = read_buff_list(*v, error);
    if (!list) return usage_error("--buffs: " + error);
    buff_list = *list;
  }
  localservice::RoleHeroSide side;
  if (auto v = args->get("arts")) {
    auto pairs = pair_list(*v, "arts");
    if (!pairs) return 2;
    // Ids and levels are clamped for the same reason as the awakening numbers, so a huge id cannot
    // wrap onto a real art. An art given twice keeps its last level: "10001:5,10001:9" leaves 9.
    for (auto [art, level] : *pairs) side.art_levels[static_cast<int32_t>(std::min<int64_t>(art, INT32_MAX))] =
        static_cast<int>(std::min<int64_t>(level, INT_MAX));
  }
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto rules = localservice::load_hero_rules(data);
  if (!rules.ok()) return fail(rules.error().format());
  const hero::HeroRosterRow* row = *id <= INT32_MAX ? rules->core.hero(static_cast<int32_t>(*id)) : nullptr;
  if (!row) return fail("no hero " + args->positional[0] + " (heroes are 20001-20075)");
  // The id is stored only once the roster row is found, and hero_totals below needs it.
  h.hero_id = row->hero_id;
  if (!hero::valid_awake_state(rules->core, {h.awake_level, h.awake_steps})) {
    return fail("--awake " + *args->get("awake") + " is no awakening level 0-8 with its steps");
  }
  // The art is looked up before its level is judged, so an unknown id is reported as such whatever
  // its level.
  for (auto [art, level] : side.art_levels) {
    if (!rules->core.art(art)) return fail("no art " + std::to_string(art) + " (arts are 10001-10008)");
    if (level > hero::kArtTop) return fail("art " + std::to_string(art) + " has levels 0-50, not " + std::to_string(level));
  }
  std::vector<std::string> buff_lines;
  // Works out which of the requested buffs are on the hero at the minute asked for. An error here
  // ends the command before anything is printed to stdout.
  auto active = buffs_at(rules->buffs, buff_list, *after, &buff_lines);
  if (!active.ok()) return fail(active.error().message);
  side.buffs = *active;
  // The option is in minutes and the side's clock runs 60 to the minute, so --after 90 gives 5400.
  // Both the buffs and the clock must be set before hero_totals is called.
  side.now = *after * 60;
  auto totals = localservice::hero_totals(*rules, side, h);
  if (!totals.ok()) return fail(totals.error().format());
  std::printf("hero %d %s class %d\n", row->hero_id, row->name.c_str(), row->hero_class);
  for (const auto& [name, share] : totals->by_source) {
    std::printf("%s %s\n", std::string(name).c_str(), attrs_text(share).c_str());
  }
  std::printf("before buffs %s\n", attrs_text(totals->before_buffs).c_str());
  std::string ids;
  // Lists the buffs taken from buffs_at, not the ones typed, so the line shows what the total was
  // worked out with.
  for (const auto& b : side.buffs) ids += (ids.empty() ? "" : ",") + std::to_string(b.id);
  std::printf("buffs %s\n", ids.empty() ? "none" : ids.c_str());
  std::printf("total %s\n", attrs_text(totals->total).c_str());
  // Shows the whole-number power beside its exact value, so that rounding can be told apart from a
  // difference in the attributes.
  std::printf("power %lld (exact %s)\n", static_cast<long long>(totals->shown_power), totals->power.to_string().c_str());
  return 0;
}

}  // namespace court::cli
