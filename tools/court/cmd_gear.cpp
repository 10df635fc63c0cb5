// `court gear SUB ...`: the rules of the gear beyond the forge over their tables.
// `celestial` (one celestial piece at a star and quality: base, extra bands, prices,
// suit effects; or a hero's worn pieces with the suit effects that apply) and `fairy`
// (the fairy ring at a level: price, skins, families and their skills, enchant, the
// fairy's effect and shift); `artifact` and `wash` run from gear_artifact.h.
#include <climits>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "args.h"
#include "commands.h"
#include "common/attr.h"
#include "common/data_manager.h"
#include "gear_artifact.h"
#include "modules/forge/fairy_cfg.h"
#include "modules/forge/fairy_rules.h"
#include "modules/hero/celestial_cfg.h"
#include "modules/hero/celestial_rules.h"
#include "subcommands.h"

namespace court::cli {

namespace hero = modules::hero;
namespace forge = modules::forge;

namespace {

// Declared ahead for gear_family, which needs the addresses before the bodies appear below. The
// artifact and wash functions need no such lines because gear_artifact.h declares them.
const CommandSpec& gear_celestial_spec();
const CommandSpec& gear_fairy_spec();
int run_gear_celestial(const Argv& argv);
int run_gear_fairy(const Argv& argv);

// Holds a spec function and a run function for each subcommand. gear_spec builds the help from
// this list and cmd_gear dispatches through it, so an entry added here reaches both.
const CommandFamily& gear_family() {
  static const CommandFamily kFamily{
      "gear", "subcommand", "SUB",
      "the gear beyond the forge: celestial pieces and their suits, the fairy ring, the artifact and its wash",
      " ...",
      {Subcommand{"celestial", gear_celestial_spec, run_gear_celestial},
       Subcommand{"fairy", gear_fairy_spec, run_gear_fairy}, Subcommand{"artifact", gear_artifact_spec, gear_artifact},
       Subcommand{"wash", gear_wash_spec, gear_wash}}};
  return kFamily;
}

// The small helpers from here on share names with those of the forge command; the unnamed
// namespace keeps them local to this source file, so the two sets do not clash at link time.
std::string num(int64_t v) { return std::to_string(v); }

int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

std::string attr_label(int attr) {
  std::string_view field = common::attr_field_name(attr);
  return field.empty() ? "attr " + num(attr) : std::string(field);
}

// Per ten thousand as a percentage with two places: 7000 of 10000 is "70.00%".
std::string percent(int64_t part, int64_t whole) {
  // A list without weights has the sum 0, and this line keeps it from being a division by zero.
  if (whole <= 0) return "0.00%";
  // Integer division cuts off and does not round: 1 of 3 is 10000 / 3 = 3333, shown as 33.33%, so
  // three equal shares add up to 99.99%. For 1 of 2000 the result is 5, and the next line pads it
  // to 0.05%.
  const int64_t hundredths = part * 10000 / whole;
  return num(hundredths / 100) + "." + (hundredths % 100 < 10 ? "0" : "") + num(hundredths % 100) + "%";
}

// The word for an empty list is the caller's, so that a price and a yield can each read naturally.
std::string items_or(const std::vector<common::ItemCount>& items, const char* none) {
  std::string text = hero::celestial_items_text(items);
  return text.empty() ? none : text;
}

// Tests the range in 64 bits before narrowing. The callers here pass the full 32-bit range,
// leaving limits such as stars 1 to 5 to later checks that end with exit code 1 instead of bad
// usage.
std::optional<int32_t> whole_in(const std::string& text, int64_t least, int64_t most) {
  auto v = whole_number(text);
  if (!v || *v < least || *v > most) return std::nullopt;
  return static_cast<int32_t>(*v);
}

// "hp_max 1781, atk 12": the attributes in id order; "none" for none.
std::string attrs_line(const common::AttrTotals& attrs) {
  // The id order comes from iterating the totals; nothing is sorted here.
  std::string out;
  for (const auto& [attr, value] : attrs) out += (out.empty() ? "" : ", ") + attr_label(attr) + " " + num(value);
  return out.empty() ? "none" : out;
}

void print_bonuses(const std::vector<hero::CelestialSuitBonus>& bonuses) {
  // The full suit's line first, then the pair's.
  for (auto it = bonuses.rbegin(); it != bonuses.rend(); ++it) {
    std::string effects;
    for (int32_t e : it->effects) effects += (effects.empty() ? "" : ",") + num(e);
    std::printf("suit %d pieces: effect %s, %s %s\n", it->pieces, effects.c_str(), it->label.c_str(), it->value.c_str());
  }
}

// On failure the loader's error is printed here, so callers return 1 without adding a message.
std::optional<hero::CelestialTables> load_celestial(const Args& args) {
  auto root = args.root();
  if (!root) return std::nullopt;
  common::DataManager data(args.data_dir(*root), Region::zh_cn);
  auto t = hero::load_celestial_tables(data);
  if (!t.ok()) {
    std::fprintf(stderr, "%s\n", t.error().format().c_str());
    return std::nullopt;
  }
  return std::move(t).value();
}

}  // namespace

const CommandSpec& gear_spec() {
  // Built once, on the first call, from the same family that cmd_gear runs.
  static const CommandSpec kSpec = family_spec(gear_family());
  return kSpec;
}

int cmd_gear(const Argv& argv) { return run_family(gear_family(), gear_spec(), argv); }

namespace {

// ---- court gear celestial -------------------------------------------------------------------

const CommandSpec& gear_celestial_spec() {
  static const CommandSpec kSpec{
      "gear celestial",
      "gear celestial ID [--star S] [--quality Q] | gear celestial --worn ID:S:Q ... [--data DIR]",
      "prints a celestial piece's suit, position, kind and base attributes, its ten extra rows (chance, bands, "
      "max), star-up, re-draw and break-down prices and its suit's effects at the star; or, for a hero's worn "
      "pieces, each suit's count, the star chosen and the effects that apply",
      {{"star", "S", "the piece's star 1-5 (default 1)"},
       {"quality", "Q", "the piece's quality 1-3 (default 1)"},
       {"worn", "ID:S:Q", "worn pieces at a star and quality, one per position (the words after it are more pieces)", true},
       data_option(),
       root_option()},
      "0 printed, 1 an unknown id, a star or quality out of range, two pieces at one position, or tables that "
      "do not load, 2 bad usage"};
  return kSpec;
}

// Judges a set of worn pieces: parses all the words, loads the tables, then makes one pass that
// refuses impossible pieces, adds up the base attributes and gathers a count and a lowest star for
// each suit. Printing starts after that pass, so a refused set writes nothing to standard output.
int celestial_worn(const Args& args) {
  std::vector<hero::CelestialPiece> worn;
  // `--worn A B C` and `--worn A --worn B` both name pieces.
  std::vector<std::string> words = args.get_all("worn");
  // In `--worn A B C` the option takes A, and B and C arrive as positional words, so both sources
  // are joined before parsing.
  words.insert(words.end(), args.positional.begin(), args.positional.end());
  for (const std::string& w : words) {
    const auto parts = split_on(w, ':');
    std::optional<int32_t> id, star, quality;
    if (parts.size() == 3) {
      id = whole_in(parts[0], INT32_MIN, INT32_MAX);
      star = whole_in(parts[1], INT32_MIN, INT32_MAX);
      quality = whole_in(parts[2], INT32_MIN, INT32_MAX);
    }
    // A word without exactly three parts leaves all three values empty and is refused here as
    // well.
    if (!id || !star || !quality) return usage_error("--worn takes ID:S:Q (three whole numbers), not '" + w + "'");
    worn.push_back({*id, *star, *quality, {}});
  }
  auto t = load_celestial(args);
  if (!t) return 1;
  common::AttrTotals base;
  // One entry per suit worn. The count decides which effects are open and the lowest star decides
  // their strength, so one weak piece holds back its whole suit.
  std::map<int32_t, std::pair<int, int>> suits;  // suit -> (count, lowest star)
  std::map<int, int32_t> at_position;
  for (const hero::CelestialPiece& p : worn) {
    auto parts = hero::celestial_id(p.id);
    // The id must both decode to a position and a suit and be listed by a suit in the tables; the
    // first alone does not prove that the piece exists.
    if (!parts || !t->suit_of(p.id)) return fail("no celestial piece " + num(p.id));
    // This lookup also serves as the check of star and quality, which have been tested merely for
    // being whole numbers so far.
    auto b = hero::celestial_base(*t, p.id, p.star, p.quality);
    if (!b.ok()) return fail("piece " + num(p.id) + " has no star " + num(p.star) + " at quality " + num(p.quality) + " (stars 1-5, qualities 1-3)");
    // Keyed by position alone, so two pieces clash at one position even when they belong to
    // different suits.
    if (auto [it, fresh] = at_position.emplace(parts->position, p.id); !fresh) {
      return fail("pieces " + num(it->second) + " and " + num(p.id) + " both sit at position " + num(parts->position));
    }
    for (const common::AttrValue& a : *b) base[a.attr_id] += a.value;
    // A new suit starts at count 0 with this piece's star; for a known suit emplace changes
    // nothing and returns the existing entry. Stars 4 and then 2 give (0,4), (1,4) and finally
    // (2,2).
    auto s = suits.emplace(parts->suit_id, std::make_pair(0, p.star)).first;
    s->second.first += 1;
    s->second.second = std::min(s->second.second, p.star);
  }
  std::printf("worn %zu %s: base %s\n", worn.size(), worn.size() == 1 ? "piece" : "pieces", attrs_line(base).c_str());
  for (const auto& [suit_id, share] : suits) {
    const hero::CelestialSuitRow* suit = t->suit(suit_id);
    std::printf("suit %d %s: %d worn, star %d\n", suit_id, suit->name.c_str(), share.first, share.second);
    // Takes the count and the lowest star gathered above, so a suit worn in part shows the effects
    // its count has reached.
    auto bonuses = hero::celestial_suit_bonuses(*t, suit_id, share.first, share.second);
    if (bonuses.empty()) std::printf("suit %d: no effect below 2 pieces\n", suit_id);
    print_bonuses(bonuses);
  }
  return 0;
}

// Serves two forms: a set given with --worn goes to celestial_worn, a single id is reported here.
// In the single form, star and quality are checked against their ranges before the tables are
// loaded.
int run_gear_celestial(const Argv& argv) {
  auto args = parse_args(argv, gear_celestial_spec());
  if (!args) return args.exit_code;
  // Decided before the positional words are counted, because with --worn those words are further
  // pieces and may be many.
  const bool by_worn = !args->get_all("worn").empty();
  if (by_worn) {
    if (args->get("star") || args->get("quality")) {
      return usage_error("--star and --quality go with one piece id, not with --worn");
    }
    return celestial_worn(*args);
  }
  if (args->positional.size() != 1) return usage_error("court gear celestial takes one piece id (or --worn ID:S:Q ...)");
  auto id = whole_in(args->positional[0], INT32_MIN, INT32_MAX);
  if (!id) return usage_error("a piece id is a whole number, not '" + args->positional[0] + "'");
  // Both default to 1. They are optionals so that a text whole_in can not read shows up as empty
  // and is told apart from a number out of range.
  std::optional<int32_t> star = 1, quality = 1;
  if (auto s = args->get("star")) {
    star = whole_in(*s, INT32_MIN, INT32_MAX);
    if (!star) return usage_error("--star takes a whole number, not '" + *s + "'");
  }
  if (auto q = args->get("quality")) {
    quality = whole_in(*q, INT32_MIN, INT32_MAX);
    if (!quality) return usage_error("--quality takes a whole number, not '" + *q + "'");
  }
  auto parts = hero::celestial_id(*id);
  if (!parts) return fail("no celestial piece " + num(*id) + " (ids 200001-200004, 200011-200014, ..., 200041-200044)");
  if (*star < 1 || *star > hero::kCelestialStarTop) return fail("star " + num(*star) + " is outside 1-5");
  if (*quality < 1 || *quality > hero::kCelestialQualityTop) return fail("quality " + num(*quality) + " is outside 1-3");
  auto t = load_celestial(*args);
  if (!t) return 1;
  // An id of the right form still has to be listed by a suit, and the suit row is needed for the
  // name and the effects below.
  const hero::CelestialSuitRow* suit = t->suit_of(*id);
  if (!suit) return fail("no suit lists piece " + num(*id));
  auto base = hero::celestial_base(*t, *id, *star, *quality);
  if (!base.ok()) return fail(base.error().message);
  std::printf("piece %d: suit %d %s, position %d, kind %d\n", *id, suit->id, suit->name.c_str(), parts->position, parts->kind);
  common::AttrTotals base_attrs;
  for (const common::AttrValue& a : *base) base_attrs[a.attr_id] += a.value;
  std::printf("star %d, quality %d: %s\n", *star, *quality, attrs_line(base_attrs).c_str());
  // The extra rows depend on the piece's kind and star, not on its quality, which sets how many
  // extras are carried.
  const auto rows = t->extras(parts->kind, *star);
  // Two separate shares are printed: a row's chance against the weights of all rows, and a band's
  // chance against the bands of its own row. Both sums must be complete before the first
  // percentage. Rows weighing 30 and 70 print as 30.00% and 70.00%, whatever their bands weigh.
  int64_t weights = 0;
  for (const hero::CelestialExtraRow* r : rows) weights += r->weight;
  for (const hero::CelestialExtraRow* r : rows) {
    int64_t band_weights = 0;
    for (const hero::ValueBand& b : r->attr) band_weights += b.weight;
    std::string bands;
    for (const hero::ValueBand& b : r->attr) {
      bands += ", [" + num(b.low) + "," + num(b.high) + "] " + percent(b.weight, band_weights);
    }
    std::printf("extra %s: chance %s%s, max %d\n", attr_label(r->type).c_str(), percent(r->weight, weights).c_str(),
                bands.c_str(), r->max);
  }
  // The quality doubles as the number of extras, so quality 3 means three of the rows above.
  std::printf("extras carried: %d, no attribute twice\n", *quality);
  // One row holds all four prices of a star. The star-up price in it is for leaving this star, so
  // the step from star 2 to star 3 is read from row 2, and at the top star it is not printed.
  const hero::CelestialElseRow* price = t->price(*star);
  if (!price) return fail("no price row at star " + num(*star));
  if (*star < hero::kCelestialStarTop) {
    std::printf("star-up: star %d for %s\n", *star + 1, items_or(price->cost, "nothing").c_str());
  } else {
    std::printf("star-up: top\n");
  }
  std::printf("recoin: quality and extras for %s\n", items_or(price->recoin, "nothing").c_str());
  std::printf("recoin_extra: extras for %s\n", items_or(price->recoin_extra, "nothing").c_str());
  std::printf("break down: %s\n", items_or(price->decompose, "nothing").c_str());
  // Passes the full number of positions as the count, so the output shows what the complete suit
  // gives at this star and not what one piece gives.
  print_bonuses(hero::celestial_suit_bonuses(*t, suit->id, hero::kCelestialPositions, *star));
  return 0;
}

// ---- court gear fairy -----------------------------------------------------------------------

const CommandSpec& gear_fairy_spec() {
  static const CommandSpec kSpec{
      "gear fairy",
      "gear fairy LEVEL [--skin ID] [--hero ID] [--battle] [--data DIR]",
      "prints the fairy ring at a fairy level: the level-up price, the skins reached, the open families with "
      "their skills and chances, the enchant price, and the worn skin's effect with the fairy's shift beside a hero",
      {{"skin", "ID", "the skin worn (default 10001); one the level has reached"},
       {"hero", "ID", "the hero the fairy stands beside (a hero without a row shifts it by 0)"},
       {"battle", "", "the shift in battle"},
       data_option(),
       root_option()},
      "0 printed, 1 a level outside 0-7, a skin not reached or unknown, or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Parses all the words first, then checks the level and loads the tables, then prints what the
// level opens. The skin is checked before the first line is printed, so an unknown or unreached
// skin leaves no partial output.
int run_gear_fairy(const Argv& argv) {
  auto args = parse_args(argv, gear_fairy_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court gear fairy takes one fairy level");
  auto level = whole_in(args->positional[0], INT32_MIN, INT32_MAX);
  if (!level) return usage_error("a fairy level is a whole number, not '" + args->positional[0] + "'");
  // The default skin goes through the same table lookup and level test below as one given by the
  // user.
  int32_t skin = forge::kFairyFirstSkin;
  if (auto s = args->get("skin")) {
    auto v = whole_in(*s, INT32_MIN, INT32_MAX);
    if (!v) return usage_error("--skin takes a skin id, not '" + *s + "'");
    skin = *v;
  }
  std::optional<int32_t> hero_id;
  if (auto h = args->get("hero")) {
    hero_id = whole_in(*h, INT32_MIN, INT32_MAX);
    if (!hero_id) return usage_error("--hero takes a hero id, not '" + *h + "'");
  }
  // The battle flag just changes the shift beside a hero, so without a hero there would be nothing
  // for it to act on.
  if (args->has("battle") && !hero_id) return usage_error("--battle goes with --hero");
  if (*level < 0 || *level > forge::kFairyTop) return fail("fairy level " + num(*level) + " is outside 0-7");
  auto root = args->root();
  if (!root) return 1;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  auto loaded = forge::load_fairy_tables(data);
  if (!loaded.ok()) {
    std::fprintf(stderr, "%s\n", loaded.error().format().c_str());
    return 1;
  }
  const forge::FairyTables& t = *loaded;
  const forge::FairySkinRow* worn = t.skins.find(skin);
  if (!worn) return fail("no fairy skin " + num(skin));
  // A skin is allowed from its own level upwards: one with get_lev 3 is refused at fairy level 2
  // and accepted at 3.
  if (worn->get_lev > *level) return fail("skin " + num(skin) + " is reached at fairy level " + num(worn->get_lev));
  std::printf("fairy level %d\n", *level);
  // No price means there is no further level, which is printed as the top; a price with an empty
  // list is a level-up for nothing.
  if (auto price = forge::ring_level_price(t, *level)) {
    std::printf("level-up: level %d for %s\n", *level + 1, items_or(*price, "nothing").c_str());
  } else {
    std::printf("level-up: top\n");
  }
  std::string skins;
  for (const forge::FairySkinRow* s : forge::skins_reached(t, *level)) {
    skins += (skins.empty() ? "" : ", ") + num(s->id) + " " + s->name;
  }
  std::printf("skins: %s\n", skins.c_str());
  for (int32_t family : forge::open_families(t, *level)) {
    // An open family without a pool ends the command with exit code 1, after the lines above have
    // already been printed.
    const forge::FairyPoolRow* pool = forge::pool_of(t, family);
    if (!pool) return fail("no pool holds the skills of family " + num(family));
    // Chances are relative to the pool's own sum, so the weights need not add up to a fixed total:
    // 1 and 3 print as 25.00% and 75.00%.
    int64_t sum = 0;
    for (const auto& c : pool->skill) sum += c.weight;
    std::string skills;
    for (const auto& c : pool->skill) {
      // The quality is optional; a skill without one is listed with its chance alone.
      auto q = forge::fairy_skill_quality(t, c.choice);
      skills += (skills.empty() ? "" : ", ") + num(c.choice) + " " + percent(c.weight, sum) +
                (q ? " (quality " + num(*q) + ")" : "");
    }
    std::printf("family %d (from level %d): %s\n", family, pool->lev, skills.c_str());
  }
  // Tells an enchant that costs nothing from one that can not be done: an empty price list prints
  // "nothing", a missing price prints "none".
  if (auto e = forge::ring_enchant_price(t, *level)) {
    std::printf("enchant: %s, one open family's skill drawn anew\n", items_or(*e, "nothing").c_str());
  } else {
    std::printf("enchant: none\n");
  }
  std::printf("skin %d %s: effect %s\n", worn->id, worn->name.c_str(), worn->shape_id.c_str());
  // Printed when --hero was given, since the shift depends on who the fairy stands beside and on
  // whether it is in battle.
  if (hero_id) {
    const bool battle = args->has("battle");
    const forge::FairyShift shift = forge::fairy_shift(t, *hero_id, battle);
    std::printf("beside hero %d %s: shift %d,%d\n", *hero_id, battle ? "in battle" : "outside battle", shift.x, shift.y);
  }
  return 0;
}

}  // namespace

}  // namespace court::cli
