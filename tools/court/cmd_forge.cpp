// `court forge SUB ...`: the equipment forge's rules over its tables. `piece` (one
// piece at a quality, level and blessing: its attributes, prices and power), `worn`
// (a hero's worn pieces: suits, the whole-equipment bonus, the total and its power),
// `ratio` (the growth ratio of a level) and `paper` (the piece a paper names and the
// crafting that asks it).
#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "args.h"
#include "commands.h"
#include "common/attr.h"
#include "common/data_manager.h"
#include "modules/forge/equipment_id.h"
#include "modules/forge/forge_cfg.h"
#include "modules/forge/forge_rules.h"
#include "subcommands.h"

namespace court::cli {

namespace forge = modules::forge;

namespace {

// Declared ahead because forge_family stores the addresses of these functions, while their bodies
// stand further down beside the subcommand they serve. The later unnamed namespace block is the
// same namespace, so those bodies define these declarations. A new subcommand needs its two
// declarations here, an entry in the family and its two bodies.
const CommandSpec& forge_piece_spec();
const CommandSpec& forge_worn_spec();
const CommandSpec& forge_ratio_spec();
const CommandSpec& forge_paper_spec();
int run_forge_piece(const Argv& argv);
int run_forge_worn(const Argv& argv);
int run_forge_ratio(const Argv& argv);
int run_forge_paper(const Argv& argv);

// The single list of subcommands: forge_spec derives the command's own spec from it and cmd_forge
// dispatches through it, so help and dispatch can not drift apart. As a function-local static it
// is built on the first call.
const CommandFamily& forge_family() {
  static const CommandFamily kFamily{
      "forge", "subcommand", "SUB",
      "the equipment forge's rules: a piece's values and prices, a hero's worn pieces, growth ratios, papers",
      " ...",
      {Subcommand{"piece", forge_piece_spec, run_forge_piece}, Subcommand{"worn", forge_worn_spec, run_forge_worn},
       Subcommand{"ratio", forge_ratio_spec, run_forge_ratio}, Subcommand{"paper", forge_paper_spec, run_forge_paper}}};
  return kFamily;
}

std::string num(int64_t v) { return std::to_string(v); }

// Returns 1 so that a caller can report and leave in one statement, return fail(...). It is for
// well-formed requests that the rules or the data refuse; malformed words go to usage_error.
int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

// An attribute without a field name is still printed, by its number: if 900 had no name, the label
// would be "attr 900".
std::string attr_label(int attr) {
  std::string_view field = common::attr_field_name(attr);
  return field.empty() ? "attr " + num(attr) : std::string(field);
}

// The caller picks the word for an empty list, because it means different things: "free" for a
// price, "nothing" for a gain.
std::string items_or(const std::vector<common::ItemCount>& items, const char* none) {
  std::string text = forge::items_text(items);
  return text.empty() ? none : text;
}

// Writes the pairs in list form: attribute 1 at 50 and attribute 2 at 7 become "{1,50},{2,7}". An
// empty list gives an empty text.
std::string attrs_text(const std::vector<common::AttrValue>& attrs) {
  std::string out;
  for (const auto& a : attrs) out += (out.empty() ? "{" : ",{") + num(a.attr_id) + "," + num(a.value) + "}";
  return out;
}

// Reads a weight as hundredths of a percent, so 1205 prints as 12.05%: 1205 / 100 is 12, the
// remainder 5 is below 10 and gets a leading zero. The weights are not summed, so the percentages
// are true shares when the list adds up to 10000. With attrs set the choices are labelled as
// attributes, otherwise they are printed as numbers.
std::string weights_text(const std::vector<common::WeightedChoice>& list, bool attrs) {
  std::string out;
  for (const auto& c : list) {
    out += (out.empty() ? "" : ", ") + (attrs ? attr_label(c.choice) : num(c.choice)) + " " + num(c.weight / 100) +
           "." + (c.weight % 100 < 10 ? "0" : "") + num(c.weight % 100) + "%";
  }
  return out;
}

// A whole number within [least, most] from an id-like word; nullopt when it is none.
std::optional<int32_t> whole_in(const std::string& text, int64_t least, int64_t most) {
  auto v = whole_number(text);
  // The range is tested on the 64-bit value, before the cast. Callers that pass INT32_MIN and
  // INT32_MAX ask merely whether the number fits; the limits of the game are tested later, so a
  // level of -1 ends as a refusal with exit code 1 and not as bad usage.
  if (!v || *v < least || *v > most) return std::nullopt;
  return static_cast<int32_t>(*v);
}

// What a subcommand needs from the data. The ratios are filled when load is asked for them and
// otherwise stay as constructed, so code that computes combat power must load with with_ratios
// set.
struct Loaded {
  forge::ForgeTables tables;
  common::FightRatios ratios;
};

// Prints the loaders' errors itself, so on nullopt the subcommands return 1 without a message of
// their own.
std::optional<Loaded> load(const Args& args, bool with_ratios) {
  auto root = args.root();
  if (!root) return std::nullopt;
  common::DataManager data(args.data_dir(*root), Region::zh_cn);
  auto t = forge::load_forge_tables(data);
  if (!t.ok()) {
    std::fprintf(stderr, "%s\n", t.error().format().c_str());
    return std::nullopt;
  }
  Loaded out{std::move(t).value(), {}};
  if (with_ratios) {
    auto r = common::FightRatios::load(data);
    if (!r.ok()) {
      std::fprintf(stderr, "%s\n", r.error().format().c_str());
      return std::nullopt;
    }
    out.ratios = std::move(r).value();
  }
  return out;
}

// "ATTR,BQ,BL" (or "ATTR/BQ/BL" in worn pieces) as an opened blessing at experience 0;
// nullopt for words that are not three whole numbers.
std::optional<forge::Blessing> read_blessing(const std::string& text, char sep) {
  // The text "3,2,5" gives attribute 3, quality 2, level 5 and experience 0. Negative numbers are
  // refused here; whether such a blessing can exist on a piece is not decided at this point.
  const auto parts = split_on(text, sep);
  if (parts.size() != 3) return std::nullopt;
  auto attr = whole_in(parts[0], 0, INT32_MAX);
  auto quality = whole_in(parts[1], 0, INT32_MAX);
  auto level = whole_in(parts[2], 0, INT32_MAX);
  if (!attr || !quality || !level) return std::nullopt;
  return forge::Blessing{*attr, *quality, *level, 0};
}

// Prints the exact decimal and, beside it, the whole number used for display, since the two may
// differ.
void print_power(const Decimal& power) {
  std::printf("combat power %s (shown as %lld)\n", power.to_string().c_str(),
              static_cast<long long>(common::combat_power_for_display(power)));
}

// The three kinds carry different facts: the ring has no slot and its qualities are fairy levels,
// a special piece has one quality, and the default branch covers the ordinary pieces with their
// tier, series and suit. That branch also takes an id that is no equipment, so callers check
// is_equipment first.
std::string id_line(const forge::EqmId& e) {
  switch (e.kind) {
    case forge::EqmKind::ring:
      return "piece " + num(e.id) + ": the ring, worn besides the slots, fairy levels " + num(e.entry_quality) + "-" +
             num(e.top_quality);
    case forge::EqmKind::special:
      return "piece " + num(e.id) + ": special, slot " + num(e.slot) + ", quality " + num(e.entry_quality);
    default:
      return "piece " + num(e.id) + ": tier " + num(e.tier) + ", index " + num(e.index) + ", slot " + num(e.slot) +
             ", series " + num(e.series) + ", suit " + num(forge::suit_of(e)) + ", qualities " +
             num(e.entry_quality) + "-" + num(e.top_quality);
  }
}

}  // namespace

const CommandSpec& forge_spec() {
  static const CommandSpec kSpec = family_spec(forge_family());
  return kSpec;
}

int cmd_forge(const Argv& argv) { return run_family(forge_family(), forge_spec(), argv); }

namespace {

// ---- court forge piece ---------------------------------------------------------------------

const CommandSpec& forge_piece_spec() {
  // The ranges in this help are plain text and not taken from forge::kTopLevel or
  // forge::kBlessTop, so a changed limit has to be edited here as well.
  static const CommandSpec kSpec{
      "forge piece",
      "forge piece ID [--quality Q] [--level N] [--bless ATTR,BQ,BL] [--data DIR]",
      "prints a piece's decoding, growth ratio, attributes (base, gain, value), reinforce, inherit, step-up and "
      "return terms, blessing, crafting, transform and combat power",
      {{"quality", "Q", "the piece's quality (default: the tier's entry quality; the ring's fairy level)"},
       {"level", "N", "the reinforce level 0-120 (default 0)"},
       {"bless", "ATTR,BQ,BL", "an opened blessing: attribute, blessing quality 1-5, blessing level 1-20"},
       data_option(),
       root_option()},
      "0 printed, 1 an unknown id, a quality, level or blessing the piece can not have, or tables that do not "
      "load, 2 bad usage"};
  return kSpec;
}

// Goes from words to numbers, from the id to its decoding, then loads the tables and checks the
// piece's state. Nothing is written to standard output until the attributes are known, so a
// refused piece leaves no partial report. After that each section asks its own rule and prints
// "none", "top" or a similar word when the rule gives no terms.
int run_forge_piece(const Argv& argv) {
  auto args = parse_args(argv, forge_piece_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court forge piece takes one equipment id");
  auto id = whole_in(args->positional[0], INT32_MIN, INT32_MAX);
  if (!id) return usage_error("an equipment id is a whole number, not '" + args->positional[0] + "'");
  std::optional<int32_t> quality, level;
  if (auto q = args->get("quality")) {
    quality = whole_in(*q, INT32_MIN, INT32_MAX);
    if (!quality) return usage_error("--quality takes a whole number, not '" + *q + "'");
  }
  if (auto l = args->get("level")) {
    level = whole_in(*l, INT32_MIN, INT32_MAX);
    if (!level) return usage_error("--level takes a whole number, not '" + *l + "'");
  }
  std::optional<forge::Blessing> bless;
  if (auto b = args->get("bless")) {
    bless = read_blessing(*b, ',');
    if (!bless) return usage_error("--bless takes ATTR,BQ,BL (three whole numbers), not '" + *b + "'");
  }
  // Decoding needs no tables, so an unknown id is refused before anything is loaded.
  const forge::EqmId e = forge::decode_eqm(*id);
  if (!e.is_equipment()) return fail("no piece " + num(*id) + " (equipment ids are 110000-150009, 150010, 999994)");
  auto loaded = load(*args, true);
  if (!loaded) return 1;
  const forge::ForgeTables& t = loaded->tables;
  // Absent options fall back on the entry quality from the decoded id, level 0 and a default
  // blessing. For the ring the entry quality is its lowest fairy level.
  forge::PieceState p{*id, quality.value_or(e.entry_quality), level.value_or(0), bless.value_or(forge::Blessing{})};
  // The level and quality are tested ahead of check_piece so that the message can name the allowed
  // range.
  if (p.level < 0 || p.level > forge::kTopLevel) {
    return fail("level " + num(p.level) + " is outside 0-" + num(forge::kTopLevel));
  }
  if (!e.has_quality(p.quality)) {
    return fail("piece " + num(*id) + " has no quality " + num(p.quality) + " (qualities " + num(e.entry_quality) +
                "-" + num(e.top_quality) + ")");
  }
  if (Status s = forge::check_piece(t, p); !s.ok()) return fail(s.error().message);
  auto attrs = forge::piece_attrs(t, p);
  if (!attrs.ok()) return fail(attrs.error().message);

  std::printf("%s\n", id_line(e).c_str());
  const auto ratio = forge::growth_ratio(t, p.level);
  std::printf("quality %d, level %d, growth ratio %s\n", p.quality, p.level, ratio ? num(*ratio).c_str() : "none");
  // The blessing's share is shown when it is not 0; the value at the end of the line comes from
  // piece_attrs and is not added up here.
  for (const forge::PieceAttr& a : *attrs) {
    std::string line = attr_label(a.attr) + ": base " + num(a.base) + ", gain " + num(a.gain);
    if (a.bless != 0) line += ", blessing " + num(a.bless);
    std::printf("%s, value %lld\n", line.c_str(), static_cast<long long>(a.value));
  }
  // Shared by the reinforce and step-up sections and read there after a failed call, where at_top
  // separates a piece that is finished from one the rule does not apply to.
  forge::ForgeRefusal why{};
  if (auto r = forge::reinforce_terms(t, p, 1, &why); r.ok()) {
    std::printf("reinforce: level %d for %lld coin\n", r->to_level, static_cast<long long>(r->coin));
  } else {
    std::printf("reinforce: %s\n", why == forge::ForgeRefusal::at_top ? "top" : "none");
  }
  // The price is looked up under the piece's own level, and level 0 skips the lookup. A row alone
  // is not enough: the piece must also be reinforceable, otherwise the line says none.
  if (const forge::LevelCoin* h = p.level >= 1 ? t.heir.find(p.level) : nullptr; h && e.reinforceable()) {
    std::printf("inherit: level %d for %d coin\n", p.level, h->cost_coin);
  } else {
    std::printf("inherit: none\n");
  }
  if (auto s = forge::step_up_terms(t, p, &why); s.ok()) {
    std::printf("step-up: quality %d for %s\n", s->quality, items_or(s->cost, "nothing").c_str());
  } else {
    std::printf("step-up: %s\n", why == forge::ForgeRefusal::at_top ? "top" : "none");
  }
  if (auto r = forge::return_terms(t, p); r.ok()) {
    std::printf("return: %s for %lld coin\n", items_or(r->gain, "nothing").c_str(), static_cast<long long>(r->coin));
  } else {
    std::printf("return: not returnable\n");
  }
  const auto type = forge::bless_type_of(e);
  const forge::BlessTypeRow* weights = forge::bless_weights(t, p.id);
  // Both are needed: the type derived from the id and the row of weights in the tables. With
  // either missing the whole blessing section shrinks to one line.
  if (!type || !weights) {
    std::printf("blessing: none\n");
  } else {
    std::printf("blessing: type %d\n", *type);
    std::printf("blessing chances: %s\n", weights_text(weights->weight, true).c_str());
    // Re-roll row 1 serves two lines below, the price of opening a blessing and of re-rolling the
    // attribute; row 2 is the price of re-rolling attribute and quality together.
    const forge::RerollCostRow* one = t.reroll(p.id, 1);
    const forge::RerollCostRow* two = t.reroll(p.id, 2);
    const forge::BlessCostRow* cost = t.bless_cost.find(p.id);
    std::printf("blessing open: %s\n", one ? items_or(one->cost, "free").c_str() : "none");
    // Without a cost row this line is left out instead of saying none, and the spend further down
    // stays empty.
    if (cost) std::printf("bless: %s for %d experience\n", items_or(cost->cost, "free").c_str(), cost->exp);
    std::printf("re-roll attribute: %s\n", one ? items_or(one->cost, "free").c_str() : "none");
    std::printf("re-roll attribute and quality: %s\n", two ? items_or(two->cost, "free").c_str() : "none");
    if (p.bless.opened()) {
      const auto value = forge::blessing_value(t, p.bless);
      std::printf("blessed: %s, quality %d, level %d, value %s\n", attr_label(p.bless.attr).c_str(), p.bless.quality,
                  p.bless.level, value ? num(*value).c_str() : "none");
      const int to_top = forge::blessings_to_top(t, p.bless);
      std::vector<common::ItemCount> spend;
      // Gathers what the remaining blessings cost together, one price for each of the to_top
      // blessings, in place of printing the price of a single one.
      if (cost) forge::add_items(spend, cost->cost, to_top);
      std::printf("to level %d: %d blessings for %s\n", forge::kBlessTop, to_top, items_or(spend, "nothing").c_str());
      // Looked up by the blessing's present quality, so the chances shown are those of a re-roll
      // from that quality. The choices are quality numbers, hence the false that keeps them from
      // being labelled as attributes.
      if (const forge::RerollQualityRow* q = t.reroll_weights(p.bless.quality)) {
        std::printf("quality re-roll chances: %s\n", weights_text(q->weight, false).c_str());
      }
    }
  }
  if (auto c = forge::craft_terms(t, p.id); c.ok()) {
    // The paper id is worked out from the piece's id and then compared with the paper table. If
    // the table has no such row, or its row names another piece, the id is still printed with a
    // note saying so.
    const auto paper = forge::paper_of(e);
    std::printf("craft: %s and %s\n", items_or(c->cost, "free").c_str(), items_or(c->material, "nothing").c_str());
    if (paper) {
      const forge::PaperRow* row = t.papers.find(*paper);
      std::printf("paper: %d%s\n", *paper, row && row->eqm_id == p.id ? "" : " (no paper row names this piece)");
    }
  } else {
    std::printf("craft: none\n");
  }
  if (auto x = forge::transform_terms(t, p); x.ok()) {
    std::printf("transform: into %d for %lld gold\n", x->target, static_cast<long long>(x->gold));
  } else {
    std::printf("transform: none\n");
  }
  forge::AttrMap values;
  // Adding instead of assigning means an attribute that occurs twice in the list counts in full.
  for (const forge::PieceAttr& a : *attrs) values[a.attr] += a.value;
  auto power = forge::equipment_power(loaded->ratios, values);
  // Power is computed from the final values, so level and blessing are included. A failure here
  // comes after the report has been printed and still ends with exit code 1.
  if (!power.ok()) return fail(power.error().message);
  print_power(*power);
  return 0;
}

// ---- court forge worn ----------------------------------------------------------------------

const CommandSpec& forge_worn_spec() {
  static const CommandSpec kSpec{
      "forge worn",
      "forge worn ID:Q:N[:ATTR/BQ/BL] ... [--data DIR]",
      "prints what a hero holds from its worn pieces: suit counts and rows, the lowest level and the bonus row, the "
      "attribute total and its combat power",
      {data_option(), root_option()},
      "0 printed, 1 an unknown id, a state a piece can not have, two pieces in one slot, or tables that do not "
      "load, 2 bad usage"};
  return kSpec;
}

// Handles the pieces in passes: every word is parsed first, then every id is decoded, then the
// tables are loaded and the set is judged as a whole. A malformed word is therefore bad usage even
// when an earlier word names an unknown piece.
int run_forge_worn(const Argv& argv) {
  auto args = parse_args(argv, forge_worn_spec());
  if (!args) return args.exit_code;
  if (args->positional.empty()) return usage_error("court forge worn takes one or more pieces ID:Q:N[:ATTR/BQ/BL]");
  std::vector<forge::PieceState> worn;
  for (const std::string& w : args->positional) {
    const auto parts = split_on(w, ':');
    std::optional<int32_t> id, q, n;
    // Starts as a present, default blessing so that a word of three parts passes the test below.
    // It turns empty when a fourth part is there but can not be read. With any other number of
    // parts id stays empty and the same test refuses the word. For example ID:3:20:1/2/5 is
    // quality 3, level 20, blessed with attribute 1 at quality 2 and level 5.
    std::optional<forge::Blessing> b = forge::Blessing{};
    if (parts.size() == 3 || parts.size() == 4) {
      id = whole_in(parts[0], INT32_MIN, INT32_MAX);
      q = whole_in(parts[1], INT32_MIN, INT32_MAX);
      n = whole_in(parts[2], INT32_MIN, INT32_MAX);
      if (parts.size() == 4) b = read_blessing(parts[3], '/');
    }
    if (!id || !q || !n || !b) return usage_error("a worn piece is ID:Q:N[:ATTR/BQ/BL], not '" + w + "'");
    worn.push_back(forge::PieceState{*id, *q, *n, *b});
  }
  for (const forge::PieceState& p : worn) {
    if (!forge::decode_eqm(p.id).is_equipment()) return fail("no piece " + num(p.id));
  }
  auto loaded = load(*args, true);
  if (!loaded) return 1;
  const forge::ForgeTables& t = loaded->tables;
  // The whole set goes in at once because suits, the lowest level and the bonus depend on all the
  // pieces together.
  auto hero = forge::hero_equipment(t, worn);
  if (!hero.ok()) return fail(hero.error().message);
  for (const forge::SuitShare& s : hero->suits) {
    std::string rows;
    // Lists the piece counts of the suit rows that hold, each with a leading space, which is why
    // the format has none after "rows".
    for (const forge::SuitRow* r : s.rows) rows += " " + num(r->num);
    std::printf("suit %d: %d piece%s, rows%s\n", s.suit, s.count, s.count == 1 ? "" : "s",
                rows.empty() ? " none" : rows.c_str());
  }
  // Three outcomes: no lowest level at all, a lowest level that reaches no bonus row, and one that
  // does. The bonus may be read in the last branch alone, where it is known not to be null.
  if (!hero->lowest_level) {
    std::printf("lowest level: none, no bonus\n");
  } else if (hero->bonus == nullptr) {
    std::printf("lowest level %d, no bonus\n", *hero->lowest_level);
  } else {
    std::printf("lowest level %d, bonus row %d %s\n", *hero->lowest_level, hero->bonus->lev,
                attrs_text(hero->bonus->attr).c_str());
  }
  for (const auto& [attr, v] : hero->total) std::printf("%s: %lld\n", attr_label(attr).c_str(), static_cast<long long>(v));
  // The same total that was just listed is the input, so the printed attributes and the power
  // agree.
  auto power = forge::equipment_power(loaded->ratios, hero->total);
  if (!power.ok()) return fail(power.error().message);
  print_power(*power);
  return 0;
}

// ---- court forge ratio ----------------------------------------------------------------------

const CommandSpec& forge_ratio_spec() {
  static const CommandSpec kSpec{"forge ratio", "forge ratio N [--data DIR]",
                                 "prints the growth ratio of reinforce level N (0-200) and the range holding it",
                                 {data_option(), root_option()},
                                 "0 printed, 1 a level outside 0-200 or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Checks the level against its own bound before loading; this is kRatioTopLevel, not the kTopLevel
// that limits a piece in run_forge_piece. The ratios for combat power are not loaded, as no power
// is printed.
int run_forge_ratio(const Argv& argv) {
  auto args = parse_args(argv, forge_ratio_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court forge ratio takes one level");
  auto level = whole_in(args->positional[0], INT32_MIN, INT32_MAX);
  if (!level) return usage_error("a level is a whole number, not '" + args->positional[0] + "'");
  if (*level < 0 || *level > forge::kRatioTopLevel) {
    return fail("level " + num(*level) + " is outside 0-" + num(forge::kRatioTopLevel));
  }
  auto loaded = load(*args, false);
  if (!loaded) return 1;
  const forge::DecayRange* r = loaded->tables.decay_range(*level);
  // A level inside the bound may still fall in no range of the table, so the row is tested before
  // it is read.
  if (r == nullptr) return fail("level " + num(*level) + " has no growth ratio");
  std::printf("level %d: growth ratio %d (levels %d-%d)\n", *level, r->grow_ratio, r->min_lev, r->max_lev);
  return 0;
}

// ---- court forge paper ----------------------------------------------------------------------

const CommandSpec& forge_paper_spec() {
  static const CommandSpec kSpec{"forge paper", "forge paper ID [--data DIR]",
                                 "prints the piece a paper names and the pieces whose crafting asks it",
                                 {data_option(), root_option()},
                                 "0 printed, 1 an item that is no paper or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Looks at a paper from both sides: the piece its own row names, and the pieces whose crafting
// asks for it.
int run_forge_paper(const Argv& argv) {
  auto args = parse_args(argv, forge_paper_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court forge paper takes one item id");
  auto id = whole_in(args->positional[0], INT32_MIN, INT32_MAX);
  if (!id) return usage_error("an item id is a whole number, not '" + args->positional[0] + "'");
  auto loaded = load(*args, false);
  if (!loaded) return 1;
  const forge::PaperUse use = forge::paper_use(loaded->tables, *id);
  // Either side is enough to count as a paper. An item that no row names but two pieces ask for is
  // printed as naming no piece, followed by both ids; the command fails when both sides are empty.
  if (!use.names && use.asked_by.empty()) return fail("no paper " + num(*id));
  std::printf("paper %d names %s\n", *id, use.names ? num(*use.names).c_str() : "no piece");
  std::string asked;
  for (int32_t p : use.asked_by) asked += (asked.empty() ? "" : ",") + num(p);
  std::printf("asked by the crafting of %s\n", asked.empty() ? "no piece" : asked.c_str());
  return 0;
}

}  // namespace

}  // namespace court::cli
