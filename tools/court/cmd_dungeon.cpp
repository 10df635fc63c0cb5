// `court dungeon SUB ...`: the stage dungeons' tables and rules. `chapters` (a
// dungeon's chapters), `chapter` (one chapter's stages and chests), `stage` (one row,
// its entry check, the foe and a fight's or a dressing's stars), `chest`, `days` (the
// dream chapters of a weekday), `refresh` (a pet refresh's price), `attempts` (extra
// attempts by VIP level) and `rank` (what a ranking's place pays).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "args.h"
#include "commands.h"
#include "common/battle.h"
#include "common/data_manager.h"
#include "common/stage_model.h"
#include "common/stage_rules.h"
#include "modules/biography/biography_rules.h"
#include "modules/dungeon/dungeon_data.h"
#include "modules/dungeon/dungeon_rules.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_rules.h"
#include "subcommands.h"

namespace court::cli {

namespace dungeon = modules::dungeon;
namespace biography = modules::biography;
using common::StageKind;

namespace {

// Looks up the stage dungeons' rules in the data tables and prints the answers as plain text. The
// family table ties a subcommand word to its spec and its run function, and `cmd_dungeon` hands
// the arguments to `run_family` with that table. A run function parses, checks its words and
// numbers, opens the tables it needs, and then looks up and prints, so bad input is refused before
// any table is read. The helpers signal failure by an empty result or a status, on which the run
// function returns at once. Specs and the family are built on first use and shared after that. The
// declarations come first because the family table names functions defined further down.
const CommandSpec& dungeon_chapters_spec();
const CommandSpec& dungeon_chapter_spec();
const CommandSpec& dungeon_stage_spec();
const CommandSpec& dungeon_chest_spec();
const CommandSpec& dungeon_days_spec();
const CommandSpec& dungeon_refresh_spec();
const CommandSpec& dungeon_attempts_spec();
const CommandSpec& dungeon_rank_spec();
int run_dungeon_chapters(const Argv& argv);
int run_dungeon_chapter(const Argv& argv);
int run_dungeon_stage(const Argv& argv);
int run_dungeon_chest(const Argv& argv);
int run_dungeon_days(const Argv& argv);
int run_dungeon_refresh(const Argv& argv);
int run_dungeon_attempts(const Argv& argv);
int run_dungeon_rank(const Argv& argv);

// Holds the word-to-function table that both `dungeon_spec` and `cmd_dungeon` read, so the help
// and the dispatch cannot drift apart. A new subcommand needs its two declarations above, an entry
// here and its definitions below.
const CommandFamily& dungeon_family() {
  // A function-local static is built on the first call and lives until the program ends, which is
  // what makes returning a reference valid.
  static const CommandFamily kFamily{
      "dungeon", "subcommand", "SUB",
      "the stage dungeons: chapters, stages with their entry check and foe, chests, dream days, pet refreshes, "
      "extra attempts and rank rewards",
      " ...",
      {Subcommand{"chapters", dungeon_chapters_spec, run_dungeon_chapters},
       Subcommand{"chapter", dungeon_chapter_spec, run_dungeon_chapter},
       Subcommand{"stage", dungeon_stage_spec, run_dungeon_stage},
       Subcommand{"chest", dungeon_chest_spec, run_dungeon_chest},
       Subcommand{"days", dungeon_days_spec, run_dungeon_days},
       Subcommand{"refresh", dungeon_refresh_spec, run_dungeon_refresh},
       Subcommand{"attempts", dungeon_attempts_spec, run_dungeon_attempts},
       Subcommand{"rank", dungeon_rank_spec, run_dungeon_rank}}};
  return kFamily;
}

// Shared by the help notes and by the error of `kind_word`. It is written by hand, so a new
// dungeon word has to be added here as well as to the lookup behind `stage_kind_of`.
constexpr const char* kKinds = "normal, memoirist, fashion, dream, love, pet, pet_hard";

std::string num(int64_t v) { return std::to_string(v); }

// Joins the pairs in the tables' brace style: item 5 twice and item 9 once give `{5,2},{9,1}`. An
// empty list gives the word in `none`; callers printing a cost or a price pass "free" there, so
// that no cost does not read like a missing reward.
std::string items(const std::vector<common::ItemCount>& list, const char* none = "none") {
  std::string s;
  for (const auto& ic : list) s += (s.empty() ? "{" : ",{") + num(ic.item_id) + "," + num(ic.count) + "}";
  return s.empty() ? none : s;
}

// Joins with bare commas, so 1, 4 and 6 give `1,4,6`; an empty list gives `none` rather than a
// blank at the end of a printed line.
std::string ids(const std::vector<int32_t>& list) {
  std::string s;
  for (int32_t v : list) s += (s.empty() ? "" : ",") + num(v);
  return s.empty() ? "none" : s;
}

// A value the data or the rules refuse: one line naming it, status 1.
int bad(const std::string& what) {
  // The text goes through `%s` and not as the format itself, since it often quotes what the user
  // typed, which may hold a percent sign.
  std::fprintf(stderr, "error: %s\n", what.c_str());
  return 1;
}

// Prints the error in its own format, without the `error:` prefix that `bad` puts on. It returns 1
// so that a run function can return the call directly; helpers that give back an optional drop
// that value and return empty instead.
int load_failed(const Error& e) {
  std::fprintf(stderr, "%s\n", e.format().c_str());
  return 1;
}

// One object for the three subcommands that take a storyline, so their help stays alike. Its
// stated range and default are enforced by the `number_option` calls, which must be changed
// together with this text.
const OptionSpec kSexOption{"sex", "S", "the storyline of the normal dungeon: 0 female (default), 1 male"};

// The options every member reads tables with.
std::vector<OptionSpec> with_data(std::vector<OptionSpec> own) {
  // The list is taken by value, so the shared options are added to a copy, after the subcommand's
  // own, and the caller's list stays as it was.
  own.push_back(data_option());
  own.push_back(root_option());
  return own;
}

// Null when the root cannot be settled; callers then return 1 without adding a line. The region is
// fixed to `zh_cn`, and `with_data` accordingly offers no region option.
std::unique_ptr<common::DataManager> open_data(const Args& args) {
  auto root = args.root();
  if (!root) return nullptr;
  return std::make_unique<common::DataManager>(args.data_dir(*root), Region::zh_cn);
}

// The stages and chests of one dungeon; none (the error printed) when either does not load.
struct KindTables {
  common::StageSet stages;
  common::ChestSet chests;
};

// Loads the stages first and stops at the first failure, so one error line is printed at most.
// Callers need no message of their own and just return 1.
std::optional<KindTables> kind_tables(common::DataManager& data, StageKind kind) {
  auto set = common::load_stages(data, kind);
  if (!set.ok()) {
    load_failed(set.error());
    return std::nullopt;
  }
  // Chests are asked for whatever the kind, even one for which `has_chests` is false. That lets
  // the callers ask for a chapter's chests without a branch, but it also means a failure here
  // stops the command for such a kind too.
  auto chests = common::load_chests(data, kind);
  if (!chests.ok()) {
    load_failed(chests.error());
    return std::nullopt;
  }
  // Both values are moved out of their results, which avoids copying whole tables; `set` and
  // `chests` must not be read after this.
  return KindTables{std::move(set).value(), std::move(chests).value()};
}

// The dungeon folder's own tables, read as the options say; none (the error printed)
// when they do not load.
std::optional<dungeon::DungeonData> open_dungeon_data(const Args& args) {
  // This data manager is local and is destroyed on return, so the loaded `DungeonData` has to
  // stand without it. The dream branch of `run_dungeon_stage` loads from its own manager instead,
  // as it already has one open.
  auto data = open_data(args);
  if (!data) return std::nullopt;
  auto dd = dungeon::DungeonData::load(*data);
  if (!dd.ok()) {
    load_failed(dd.error());
    return std::nullopt;
  }
  return std::move(dd).value();
}

// A whole number option within [least, most]; `fallback` when absent. Sets `status`
// (1, the line printed) when the value is not one.
std::optional<int64_t> number_option(const Args& args, const std::string& name, int64_t least, int64_t most,
                                     std::optional<int64_t> fallback, int& status) {
  // An empty return has two meanings: the option is absent and has no fallback, or its value was
  // refused. Only `status` tells them apart, so callers passing no fallback must test it. It is
  // left alone on success, which lets several calls share one variable and one test at the end.
  auto text = args.get(name);
  if (!text) return fallback;
  auto v = whole_number(*text);
  // Both bounds are included: for 1-7, the value 7 passes and 8 is refused. The fallback above
  // skips this test, so a caller has to pass one that already lies in range.
  if (!v || *v < least || *v > most) {
    status = bad("--" + name + " takes a whole number " + num(least) + "-" + num(most) + ", not '" + *text + "'");
    return std::nullopt;
  }
  return v;
}

// An empty result comes with `status` set to 1 and the line printed, so callers can test the
// result alone and return `status`. A known word leaves `status` untouched.
std::optional<StageKind> kind_word(const std::string& word, int& status) {
  auto k = common::stage_kind_of(word);
  if (!k) status = bad("unknown dungeon '" + word + "' (" + kKinds + ")");
  return k;
}

// The storyline a normal-dungeon lookup takes; none for the other kinds.
std::optional<int32_t> storyline(StageKind kind, int64_t sex) {
  // The narrowing is exact because callers have already limited `sex` to 0 or 1. For the other
  // kinds `--sex` is still accepted and range-checked, but it has no part in the lookup.
  return kind == StageKind::normal ? std::optional<int32_t>(static_cast<int32_t>(sex)) : std::nullopt;
}

// Adds the storyline only when the lookup used one, so the label tells which rows were read: a
// storyline of 1 puts `, sex 1` after the name.
std::string kind_label(StageKind kind, std::optional<int32_t> sex) {
  std::string s(common::stage_kind_name(kind));
  if (sex) s += ", sex " + num(*sex);
  return s;
}

// Separates keys by a space because a key such as `{1,10001}` has a comma of its own. The pointers
// are borrowed from the chest set, which has to outlive this call.
std::string chest_list(const std::vector<const common::StarChest*>& chests) {
  std::string s;
  for (const auto* c : chests) s += (s.empty() ? "" : " ") + common::chest_key_text(c->key);
  return s.empty() ? "none" : s;
}

// Every column of a stage that its table holds, in one line.
std::string stage_columns(const common::Stage& s) {
  // These three columns open the line for all kinds. An empty cost reads `free`, while the empty
  // reward lists further on read `none`.
  std::string line = "min_lev " + num(s.min_lev) + ", cost " + items(s.cost, "free") + ", max_num " + num(s.max_num);
  // The two branches print coin differently: a fashion stage's amount depends on the stars
  // reached, while the other kinds have one fixed amount in the row, next to the experience and
  // honor columns.
  if (s.kind == StageKind::fashion) {
    line += ", fashion_subject " + num(s.fashion_subject) + ", coin ";
    if (s.coin_by_stars) {
      // The amounts for 1, 2 and 3 stars in that order, so 100, 200 and 300 read `100/200/300 by
      // stars`.
      line += num(s.coin_by_stars->for_stars(1)) + "/" + num(s.coin_by_stars->for_stars(2)) + "/" +
              num(s.coin_by_stars->for_stars(3)) + " by stars";
    } else {
      line += "none";
    }
  } else {
    line += ", role_exp " + num(s.role_exp) + ", partner_exp " + num(s.partner_exp) + ", coin " + num(s.coin) +
            ", honor " + num(s.honor) + ", attainment " + num(s.attainment);
  }
  line += ", rare_out " + items(s.rare_out) + ", showIcon " + num(s.show_icon);
  // Leaves `shownpc` to the memoirist, fashion, dream and love stages. A new kind would get it by
  // default, since the test names the kinds without it.
  if (s.kind != StageKind::normal && s.kind != StageKind::pet && s.kind != StageKind::pet_hard) {
    line += ", shownpc " + num(s.shownpc);
  }
  if (s.kind == StageKind::dream) line += ", diffculty " + num(s.difficulty) + ", rule " + s.rule_text;
  if (s.kind == StageKind::love) {
    // Shows the pair with `need` as the row holds it. `run_dungeon_stage` prints the same gate
    // through `awakening()`, so the two figures come by different ways and should not be merged.
    if (s.gate) line += ", limit {" + num(s.gate->hero_id) + "," + num(s.gate->need) + "}";
    line += ", front_plot " + num(s.front_plot) + ", behind_plot " + num(s.behind_plot) + ", rule " + s.rule_text +
            ", hero_fashion_id " + num(s.hero_fashion_id);
  }
  if (s.kind == StageKind::pet_hard) {
    line += ", pet_hd_exp " + num(s.pet_hd_exp) + ", extra_out ";
    // Nests the item in its chance as `{chance,{item,count}}`: chance 30 of one item 7 reads
    // `{30,{7,1}}`. A stage without an extra drop prints `none`, so the column stays in the line.
    line += s.extra_out ? "{" + num(s.extra_out->chance) + ",{" + num(s.extra_out->item.item_id) + "," +
                              num(s.extra_out->item.count) + "}}"
                        : std::string("none");
  }
  return line;
}

}  // namespace

// Stands outside the unnamed namespace so that other source files can link to it, as does
// `cmd_dungeon`. The spec is derived from the family table, so a new entry there needs no change
// here.
const CommandSpec& dungeon_spec() {
  static const CommandSpec kSpec = family_spec(dungeon_family());
  return kSpec;
}

int cmd_dungeon(const Argv& argv) { return run_family(dungeon_family(), dungeon_spec(), argv); }

namespace {

// ---- court dungeon chapters ----------------------------------------------------------

const CommandSpec& dungeon_chapters_spec() {
  static const CommandSpec kSpec{
      "dungeon chapters", "dungeon chapters KIND [--sex S] [--data DIR]",
      "prints a dungeon's chapters: name, stages, stars possible and chest thresholds",
      with_data({kSexOption}),
      "0 printed, 1 an unknown dungeon, a bad option value or tables that do not load, 2 bad usage",
      std::string("KIND: ") + kKinds};
  return kSpec;
}

// Prints a heading with the number of chapters, then one line for each chapter joined from the
// stage set and the chest set.
int run_dungeon_chapters(const Argv& argv) {
  auto args = parse_args(argv, dungeon_chapters_spec());
  // `parse_args` settles the exit code itself when it gives no arguments, so it is passed on
  // unchanged here and in the other run functions.
  if (!args) return args.exit_code;
  // A wrong number of words is bad usage, status 2, whereas a word or number with a bad value ends
  // in status 1. Scripts can rely on that split, which the spec's text promises.
  if (args->positional.size() != 1) return usage_error("court dungeon chapters takes one dungeon");
  int status = 0;
  auto kind = kind_word(args->positional[0], status);
  if (!kind) return status;
  auto sex = number_option(*args, "sex", 0, 1, 0, status);
  // Testing the result alone is enough here, because the fallback of 0 means it can be empty only
  // after a refused value.
  if (!sex) return status;
  auto data = open_data(*args);
  if (!data) return 1;
  auto tables = kind_tables(*data, *kind);
  if (!tables) return 1;
  // Borrowed pointers into `tables`, which therefore has to stay in scope to the end of the
  // function.
  const common::StageSet* set = &tables->stages;
  const common::ChestSet* chests = &tables->chests;
  // The same storyline goes to all the stage lookups below. Mixing two would pair one storyline's
  // chapter names with the other's stages.
  const auto story = storyline(*kind, *sex);
  const auto chapters = set->chapters(story);
  std::printf("%s: %zu chapters\n", kind_label(*kind, story).c_str(), chapters.size());
  for (int32_t c : chapters) {
    // `front()` and `back()` below need at least one stage. That rests on `chapters()` listing
    // just those chapters that have stages in this same storyline.
    const auto stages = set->chapter_stages(c, story);
    std::string title = set->chapter_name(c, story);
    // A dream chapter is a place at a difficulty, whose name every stage bears.
    if (*kind == StageKind::dream) title += " difficulty " + num(stages.front()->difficulty) + " " + stages.front()->name;
    // The id range is read off the first and last stage, so it depends on the order
    // `chapter_stages` gives: twelve stages from 201 to 212 read `12 stages 201-212`.
    std::string line = "chapter " + num(c) + " " + title + ": " + num(stages.size()) +
                       " stages " + num(stages.front()->id) + "-" + num(stages.back()->id) + ", " +
                       num(set->stars_possible(c, story)) + " stars";
    std::string needs;
    // Chests are looked up by chapter alone, without the storyline, so both storylines of the
    // normal dungeon show the same thresholds. Thresholds of 10 and 20 end the line with `chests
    // at 10,20`.
    for (const auto* chest : chests->chapter_chests(c)) needs += (needs.empty() ? "" : ",") + num(chest->need_star);
    line += ", chests " + (needs.empty() ? std::string("none") : "at " + needs);
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

// ---- court dungeon chapter ------------------------------------------------------------

const CommandSpec& dungeon_chapter_spec() {
  static const CommandSpec kSpec{
      "dungeon chapter", "dungeon chapter KIND C [--sex S] [--stars N] [--data DIR]",
      "prints a chapter's stages with every column, its chests and the chests N stars open",
      with_data({kSexOption, {"stars", "N", "a chapter star count: the chests it opens (an equal count opens)"}}),
      "0 printed, 1 an unknown dungeon or chapter, a bad option value or tables that do not load, 2 bad usage",
      std::string("KIND: ") + kKinds};
  return kSpec;
}

// Prints one chapter from general to particular: heading, stages, chests and, with `--stars`, what
// that count opens. The same two sets as in `run_dungeon_chapters` feed it, but here the chapter
// comes from the user and may not exist.
int run_dungeon_chapter(const Argv& argv) {
  auto args = parse_args(argv, dungeon_chapter_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 2) return usage_error("court dungeon chapter takes a dungeon and a chapter");
  int status = 0;
  auto kind = kind_word(args->positional[0], status);
  if (!kind) return status;
  auto chapter = whole_number(args->positional[1]);
  // The upper bound keeps the cast to 32 bits below exact; without it a huge number could wrap
  // round to an existing chapter.
  if (!chapter || *chapter < 1 || *chapter > INT32_MAX) {
    return bad("a chapter is a whole number from 1, not '" + args->positional[1] + "'");
  }
  auto sex = number_option(*args, "sex", 0, 1, 0, status);
  if (!sex) return status;
  auto stars = number_option(*args, "stars", 0, INT32_MAX, std::nullopt, status);
  // The status is tested and not `stars`, since an empty `stars` normally just means that the
  // option was left out.
  if (status) return status;
  auto data = open_data(*args);
  if (!data) return 1;
  auto tables = kind_tables(*data, *kind);
  if (!tables) return 1;
  const common::StageSet* set = &tables->stages;
  const common::ChestSet* chests = &tables->chests;
  const auto story = storyline(*kind, *sex);
  const auto c = static_cast<int32_t>(*chapter);
  const auto stages = set->chapter_stages(c, story);
  // An unknown chapter shows up as an empty stage list, not as an error from the set, so it has to
  // be caught before the heading is printed.
  if (stages.empty()) return bad("the " + std::string(common::stage_kind_name(*kind)) + " dungeon has no chapter " + num(c));
  std::printf("chapter %d %s (%s): %zu stages, %d stars possible\n", c, set->chapter_name(c, story).c_str(),
              kind_label(*kind, story).c_str(), stages.size(), set->stars_possible(c, story));
  for (const auto* s : stages) {
    std::printf("stage %d place %d %s: %s\n", s->id, s->place, s->name.c_str(), stage_columns(*s).c_str());
  }
  for (const auto* chest : chests->chapter_chests(c)) {
    std::printf("chest %s: need_star %d, rewards %s\n", common::chest_key_text(chest->key).c_str(), chest->need_star,
                items(chest->rewards).c_str());
  }
  // Tests whether the option was given, not its value, so `--stars 0` still gets an answer.
  if (stars) {
    // Kinds without chests get their own wording, so that `none` in the other branch means the
    // count is too low for any chest. With thresholds of 10, 20 and 30, a count of 20 opens the
    // first two.
    if (!common::has_chests(*kind)) {
      std::printf("%lld stars open: no chests in this dungeon\n", static_cast<long long>(*stars));
    } else {
      std::printf("%lld stars open: %s\n", static_cast<long long>(*stars),
                  chest_list(chests->opened_by(c, static_cast<int32_t>(*stars))).c_str());
    }
  }
  return 0;
}

// ---- court dungeon stage ----------------------------------------------------------------

const CommandSpec& dungeon_stage_spec() {
  static const CommandSpec kSpec{
      "dungeon stage",
      "dungeon stage KIND ID [--sex S] [--level L] [--awake A] [--weekday D] [--power P] [--score N] [--data DIR]",
      "prints a stage's row, its entry check, its foe's strength and the stars of a power or a fashion score",
      with_data({kSexOption,
                 {"level", "L", "the role's level: the entry check (clears left, the cost held, the stage before "
                                "starred and the feature open are taken as met)"},
                 {"awake", "A", "the bond hero's awakening level (the gate of a bond stage)"},
                 {"weekday", "D", "the dream weekday 1 Monday - 7 Sunday (a dream stage's chapter open)"},
                 {"power", "P", "the combat power of the role and the heroes sent: the fight's stars"},
                 {"score", "N", "a fashion stage's outfit score: its stars and the coin they pay"}}),
      "0 printed, 1 an unknown dungeon or stage, a bad option value or tables that do not load, 2 bad usage",
      std::string("KIND: ") + kKinds};
  return kSpec;
}

// Prints the stage's row first, then how it opens, the entry check if a level is given, and last
// the stars. The last part splits by kind: battle stages compare power with the foe and return,
// and fashion stages go on to their subject's score thresholds.
int run_dungeon_stage(const Argv& argv) {
  auto args = parse_args(argv, dungeon_stage_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 2) return usage_error("court dungeon stage takes a dungeon and a stage id");
  int status = 0;
  auto kind = kind_word(args->positional[0], status);
  if (!kind) return status;
  auto id = whole_number(args->positional[1]);
  // The bound to 32 bits comes before any table is opened and keeps the later cast of the id
  // exact.
  if (!id || *id < 1 || *id > INT32_MAX) return bad("a stage id is a whole number from 1, not '" + args->positional[1] + "'");
  // All six options are read before the one test of `status`, so a command with several bad values
  // gets a line for each of them.
  auto sex = number_option(*args, "sex", 0, 1, 0, status);
  auto level = number_option(*args, "level", 1, 1000, std::nullopt, status);
  auto awake = number_option(*args, "awake", 0, 1000, std::nullopt, status);
  auto weekday = number_option(*args, "weekday", 1, 7, std::nullopt, status);
  auto power = number_option(*args, "power", 0, INT64_MAX, std::nullopt, status);
  auto score = number_option(*args, "score", 0, INT64_MAX, std::nullopt, status);
  if (status) return status;
  // These two options would otherwise be silently ignored for the wrong kind, as each is read in
  // one branch at the end. `--awake` and `--weekday` are not refused for other kinds; they just
  // play no part there.
  if (score && *kind != StageKind::fashion) return bad("--score is for fashion stages, which are dressed");
  if (power && *kind == StageKind::fashion) return bad("--power is for battle stages; a fashion stage takes --score");
  auto data = open_data(*args);
  if (!data) return 1;
  // Loads the stages alone, not through `kind_tables`, so a chest table that does not load cannot
  // stop this command. The stage pointer found below points into `set`.
  auto set = common::load_stages(*data, *kind);
  if (!set.ok()) return load_failed(set.error());
  const auto story = storyline(*kind, *sex);
  const common::Stage* s = set->find(static_cast<int32_t>(*id), story);
  if (!s) return bad("the " + std::string(common::stage_kind_name(*kind)) + " dungeon has no stage " + num(*id));

  std::printf("stage %d %s (%s)\n", s->id, s->name.c_str(), kind_label(*kind, story).c_str());
  std::printf("chapter %d %s, place %d\n", s->chapter, s->chapter_name.c_str(), s->place);
  std::printf("%s\n", stage_columns(*s).c_str());
  if (auto f = common::stage_feature(*kind)) std::printf("needs feature %d\n", *f);

  // Whether the stage is open by its kind's rule, as far as the options say.
  std::optional<bool> open;
  if (*kind == StageKind::dream) {
    auto dd = dungeon::DungeonData::load(*data);
    if (!dd.ok()) return load_failed(dd.error());
    std::vector<int32_t> days;
    // Asks the rule for one day after another and prints the open ones whether or not `--weekday`
    // is given, so the user can see which days would answer differently.
    for (int32_t d = 1; d <= 7; ++d) {
      if (dungeon::dream_chapter_open(dd->dream_dates(), s->chapter, d)) days.push_back(d);
    }
    std::printf("open on days %s\n", ids(days).c_str());
    // The cast is exact, as the option was limited to 1-7 above.
    if (weekday) open = dungeon::dream_chapter_open(dd->dream_dates(), s->chapter, static_cast<int>(*weekday));
  } else if (*kind == StageKind::love) {
    if (s->gate) std::printf("gate: hero %d from awakening %d\n", s->gate->hero_id, s->gate->awakening());
    if (awake) open = s->gate && s->gate->met_by(static_cast<int32_t>(*awake));
  } else if (common::opens_in_order(*kind)) {
    const common::Stage* before = set->stage_before(*s);
    // The temporary string behind `c_str()` lives until the end of the whole `printf` statement,
    // so the pointer is valid there. Storing it in a variable first would leave it dangling.
    std::printf("opens %s\n", before ? ("after stage " + num(before->id) + " holds a star").c_str() : "first");
    // The order rule needs a player's record of the stage before, which this tool does not have,
    // so the condition is printed and then taken as met.
    open = true;
  }
  if (level) {
    // Describes an imagined role to the shared entry rule, so the verdict comes from the same
    // function and not from a copy of its tests. With no clears spent and the cost held, the
    // answer turns on the level, the opening rule and the row's own `max_num`.
    common::EntryFacts facts;
    facts.role_level = *level;
    facts.min_lev = s->min_lev;
    facts.stage_open = open.value_or(true);
    facts.clears_spent = 0;
    facts.max_num = s->max_num;
    facts.cost_held = true;
    // An empty answer means that nothing stands in the way and prints as `ok`; otherwise the
    // reason's name is printed. A refusal is a normal answer here and leaves the exit status at 0.
    const auto why = common::entry_refusal(facts);
    std::string line = "entry at level " + num(*level);
    // Names the day or the awakening only where it had a part in the verdict, so an option without
    // effect on this kind does not appear as if it counted.
    if (*kind == StageKind::dream && weekday) line += " on day " + num(*weekday);
    if (*kind == StageKind::love && awake) line += " at awakening " + num(*awake);
    std::printf("%s: %s\n", line.c_str(), why ? std::string(common::entry_refusal_name(*why)).c_str() : "ok");
  }

  if (*kind != StageKind::fashion) {
    const int64_t strength = common::foe_strength(*set, *s);
    std::printf("foe strength %lld (place %lld in the dungeon)\n", static_cast<long long>(strength),
                static_cast<long long>(set->dungeon_place(*s)));
    // The thresholds are 1, 1.2 and 1.5 times the foe's strength, rounded up in whole numbers by
    // the added 4 and 1. For strength 101 they are 101, 122 (610 / 5) and 152 (304 / 2); plain
    // division would give 121 and 151. They repeat the rule that `battle_stars` applies below, so
    // a change to one needs the other, or the two printed lines disagree.
    std::printf("stars by power: 1 from %lld, 2 from %lld, 3 from %lld\n", static_cast<long long>(strength),
                static_cast<long long>((6 * strength + 4) / 5), static_cast<long long>((3 * strength + 1) / 2));
    if (power) {
      const int stars = common::battle_stars(*power, strength);
      // No stars means that the fight is lost, so it gets its own word; one star takes the
      // singular.
      std::printf("power %lld: %s\n", static_cast<long long>(*power),
                  stars ? (num(stars) + (stars == 1 ? " star" : " stars")).c_str() : "a loss");
    }
    // Battle stages end here, so the rest of the function can rely on a fashion stage.
    return 0;
  }
  auto fd = modules::fashion::FashionData::load(*data);
  if (!fd.ok()) return load_failed(fd.error());
  const modules::fashion::FashionSubject* subject = fd->subject(s->fashion_subject);
  // The stage names its subject by id and nothing before this has checked that the row exists. The
  // stage's own lines are already printed by then, so the output can be followed by this error and
  // status 1.
  if (!subject) return bad("stage " + num(s->id) + " names subject " + num(s->fashion_subject) + ", which has no row");
  if (subject->score_star) {
    std::printf("subject %d: stars from scores %d, %d, %d\n", subject->subject_id, subject->score_star->for_stars(1),
                subject->score_star->for_stars(2), subject->score_star->for_stars(3));
  } else {
    std::printf("subject %d: no star thresholds\n", subject->subject_id);
  }
  // The score is turned into stars first, and the stars then choose the coin. The coin is worked
  // out twice, without lucky facts and with the fashion lucky day set, so both figures stand side
  // by side.
  if (score) {
    const int stars = modules::fashion::star_count(*subject, *score);
    const auto coin = biography::fashion_coin(s->coin_by_stars, stars, {});
    const auto lucky = biography::fashion_coin(s->coin_by_stars, stars, common::LuckyFacts{false, true});
    std::printf("score %lld: %d stars, coin %lld (%lld on the fashion lucky day)\n", static_cast<long long>(*score),
                stars, static_cast<long long>(coin), static_cast<long long>(lucky));
  }
  return 0;
}

// ---- court dungeon chest ------------------------------------------------------------------

const CommandSpec& dungeon_chest_spec() {
  static const CommandSpec kSpec{"dungeon chest", "dungeon chest KIND KEY [--data DIR]",
                                 "prints a star chest: its chapter, place, threshold and rewards",
                                 with_data({}),
                                 "0 printed, 1 an unknown dungeon, a key that is none or names no chest, tables that "
                                 "do not load, 2 bad usage",
                                 "KIND: normal, fashion, pet, pet_hard (the dungeons with chests); KEY as the "
                                 "tables write it: {1,10001}"};
  return kSpec;
}

// Needs no stage table, so it loads the chests alone. The kind and the form of the key are checked
// before that, which gives a misspelt key its own message, apart from a well-formed key that names
// no chest.
int run_dungeon_chest(const Argv& argv) {
  auto args = parse_args(argv, dungeon_chest_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 2) return usage_error("court dungeon chest takes a dungeon and a chest key");
  int status = 0;
  auto kind = kind_word(args->positional[0], status);
  if (!kind) return status;
  // Must come before the key is read: for a dungeon without chests the kind is what needs
  // correcting, whatever the key looks like.
  if (!common::has_chests(*kind)) return bad("the " + args->positional[0] + " dungeon has no chests");
  auto key = common::read_chest_key(args->positional[1]);
  if (!key.ok()) return bad("'" + args->positional[1] + "' is no chest key: " + key.error().message);
  auto data = open_data(*args);
  if (!data) return 1;
  auto chests = common::load_chests(*data, *kind);
  if (!chests.ok()) return load_failed(chests.error());
  const common::StarChest* chest = chests->find(*key);
  if (!chest) return bad("the " + args->positional[0] + " dungeon has no chest " + args->positional[1]);
  // Finds the chest's place in its chapter, counted from 1, so index 1 in a list of three prints
  // `chest 2 of 3`. The pointers are compared, not the contents, which works as long as `find` and
  // `chapter_chests` point into the same set.
  int k = 0;
  const auto in_chapter = chests->chapter_chests(key->chapter);
  for (size_t i = 0; i < in_chapter.size(); ++i) {
    if (in_chapter[i] == chest) k = static_cast<int>(i) + 1;
  }
  std::printf("chest %s: chapter %d, chest %d of %zu\n", common::chest_key_text(chest->key).c_str(), key->chapter, k,
              in_chapter.size());
  std::printf("need_star %d\n", chest->need_star);
  std::printf("rewards %s\n", items(chest->rewards).c_str());
  return 0;
}

// ---- court dungeon days ---------------------------------------------------------------------

const CommandSpec& dungeon_days_spec() {
  static const CommandSpec kSpec{"dungeon days", "dungeon days D [--data DIR]",
                                 "prints the dream chapters open on dream weekday D (1 Monday - 7 Sunday)",
                                 with_data({}),
                                 "0 printed, 1 a day outside 1-7 or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Gives the reverse view of the days line in `run_dungeon_stage`: from a day to its chapters, not
// from a chapter to its days.
int run_dungeon_days(const Argv& argv) {
  auto args = parse_args(argv, dungeon_days_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court dungeon days takes one weekday");
  auto day = whole_number(args->positional[0]);
  if (!day || *day < 1 || *day > 7) {
    return bad("a dream weekday is 1 (Monday) to 7 (Sunday), not '" + args->positional[0] + "'");
  }
  auto dd = open_dungeon_data(*args);
  if (!dd) return 1;
  // A day with no open chapter prints `none` and still ends with status 0, as it is an answer and
  // not a failure.
  std::printf("day %lld: chapters %s\n", static_cast<long long>(*day),
              ids(dungeon::dream_open_chapters(dd->dream_dates(), static_cast<int>(*day))).c_str());
  return 0;
}

// ---- court dungeon refresh --------------------------------------------------------------------

const CommandSpec& dungeon_refresh_spec() {
  static const CommandSpec kSpec{"dungeon refresh", "dungeon refresh N [--data DIR]",
                                 "prints the price of the N-th pet refresh of a service day",
                                 with_data({}),
                                 "0 printed, 1 N below 1 or tables that do not load, 2 bad usage"};
  return kSpec;
}

// N has no upper limit here; what a refresh beyond the listed prices costs is left to
// `refresh_price`.
int run_dungeon_refresh(const Argv& argv) {
  auto args = parse_args(argv, dungeon_refresh_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court dungeon refresh takes one count");
  auto n = whole_number(args->positional[0]);
  if (!n || *n < 1) return bad("a refresh is counted from 1, not '" + args->positional[0] + "'");
  auto dd = open_dungeon_data(*args);
  if (!dd) return 1;
  const dungeon::PetRefresh& row = dd->pet_refresh();
  // The order matters, since the position in this list is what tells `refresh_price` which payment
  // comes first, second and third.
  const std::vector<std::vector<common::ItemCount>> paid = {row.pet_payfirst, row.pet_paysecond, row.pet_paythird};
  // The rule takes the number of refreshes already made, while the command counts the one being
  // asked about: refresh 1 passes 0 and refresh 4 passes 3. Without the `- 1` the answers would be
  // those of the next refresh.
  const auto price = dungeon::refresh_price(row.pet_free, paid, *n - 1);
  std::printf("refresh %lld: %s\n", static_cast<long long>(*n), items(price, "free").c_str());
  return 0;
}

// ---- court dungeon attempts ---------------------------------------------------------------------

const CommandSpec& dungeon_attempts_spec() {
  static const CommandSpec kSpec{"dungeon attempts", "dungeon attempts VIP [--data DIR]",
                                 "prints the extra attempts a VIP level may buy a service day in each dungeon that "
                                 "sells them, and their price",
                                 with_data({}),
                                 "0 printed, 1 a VIP level below 0 or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Prints one line for each dungeon that sells attempts, then the price once, since it is the same
// for all of them.
int run_dungeon_attempts(const Argv& argv) {
  auto args = parse_args(argv, dungeon_attempts_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court dungeon attempts takes one VIP level");
  auto vip = whole_number(args->positional[0]);
  if (!vip || *vip < 0) return bad("a VIP level is a whole number from 0, not '" + args->positional[0] + "'");
  auto data = open_data(*args);
  if (!data) return 1;
  // Reads the one table it needs through its binding and not the whole `DungeonData`, so trouble
  // in the other tables does not stop this command.
  auto rows = dungeon::dungeon_buy_count_binding().load(*data);
  if (!rows.ok()) return load_failed(rows.error());
  std::printf("VIP %lld\n", static_cast<long long>(*vip));
  for (StageKind kind : common::kStageKinds) {
    if (!dungeon::sells_attempts(kind)) continue;
    // An empty count prints `none`, which is kept apart from a count of 0 that the rule may also
    // give.
    auto n = dungeon::attempts_allowed(*rows, kind, *vip);
    std::printf("%s %s\n", std::string(common::stage_kind_name(kind)).c_str(), n ? num(*n).c_str() : "none");
  }
  // The price is a constant in the code and not a column of the table just read. The inner braces
  // wrap the single item in a list, which is what `items` takes.
  std::printf("price %s each\n", items({dungeon::kAttemptPrice}).c_str());
  return 0;
}

// ---- court dungeon rank -------------------------------------------------------------------------

const CommandSpec& dungeon_rank_spec() {
  static const CommandSpec kSpec{"dungeon rank", "dungeon rank day|best PLACE [--data DIR]",
                                 "prints what a place of the day ranking or the best ranking pays",
                                 with_data({}),
                                 "0 printed (a place past 100: nothing), 1 a place below 1 or tables that do not "
                                 "load, 2 bad usage"};
  return kSpec;
}

// The two rankings have separate tables with different rewards, so the word chooses the table and
// just that one is loaded.
int run_dungeon_rank(const Argv& argv) {
  auto args = parse_args(argv, dungeon_rank_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 2) return usage_error("court dungeon rank takes day or best and a place");
  const std::string& which = args->positional[0];
  // A wrong ranking word counts as bad usage and gives status 2, unlike an unknown dungeon word
  // elsewhere, which gives 1. The place below is a value and gives 1.
  if (which != "day" && which != "best") return usage_error("court dungeon rank takes day or best, not '" + which + "'");
  auto place = whole_number(args->positional[1]);
  if (!place || *place < 1) return bad("a place is a whole number from 1, not '" + args->positional[1] + "'");
  auto data = open_data(*args);
  if (!data) return 1;
  const auto label = which + " place " + num(*place);
  if (which == "day") {
    auto rows = biography::dungeon_day_rewards_binding().load(*data);
    if (!rows.ok()) return load_failed(rows.error());
    const biography::DayReward* r = biography::day_reward(*rows, *place);
    // A null row means that the place pays nothing. That is a valid answer with status 0, so it is
    // told apart from a table that does not load.
    if (!r) {
      std::printf("%s: nothing\n", label.c_str());
    } else {
      std::printf("%s: %s, charisma %d\n", label.c_str(), items(r->rewards).c_str(), r->charisma);
    }
    return 0;
  }
  // Reached for `best` alone, as the day branch has returned. `r` points into `rows`, so the rows
  // have to stay alive until the line is printed.
  auto rows = biography::dungeon_max_rewards_binding().load(*data);
  if (!rows.ok()) return load_failed(rows.error());
  const biography::MaxReward* r = biography::max_reward(*rows, *place);
  if (!r) {
    std::printf("%s: nothing\n", label.c_str());
  } else {
    std::printf("%s: gold %d\n", label.c_str(), r->gold);
  }
  return 0;
}

}  // namespace

}  // namespace court::cli
