// `court festival vip|draw` and `ladder fund`: what a VIP level converts and which
// Christmas gifts its bracket holds, a charm's or a drink material's price and
// chances (with a seeded tally), and the lovers' fund's targets and goods.
// Tab-separated lines.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "common/data_manager.h"
#include "festival_verbs.h"
#include "modules/festival_games/small_games_cfg.h"

namespace court::cli {

namespace fg = modules::festival_games;

namespace {

// Answers queries about the festival tables: each entry point parses its words and checks their
// numbers before it calls load, so a bad number ends with status 2 without the config being
// loaded. Results go to stdout through print_line and errors to stderr. The exact chances are
// worked out from the table rows, while a tally runs the game's own draw functions on a generator
// seeded from the command line, so the two can be held against each other.
const char* const kExits = "0 shown, 1 an id or value the tables lack, or tables that do not load, 2 bad usage";
// The upper bound of --times and so of the tally loops; the option's help text spells out the same
// figure, so change both together.
constexpr int64_t kMostDraws = 1000000;

std::string num(int64_t v) { return std::to_string(v); }

// Writes each entry as {id,count} with commas between, as in {5,2},{7,1}; an empty list gives the
// word none, so the cell is never blank.
std::string items(const std::vector<common::ItemCount>& list) {
  std::string s;
  for (const auto& ic : list) s += (s.empty() ? "{" : ",{") + num(ic.item_id) + "," + num(ic.count) + "}";
  return s.empty() ? "none" : s;
}

void print_line(const std::vector<std::string>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) out += (i ? "\t" : "") + cells[i];
  std::printf("%s\n", out.c_str());
}

// Returns the status for something the tables lack, so that a caller can print the error and leave
// in one statement.
int lacking(const std::string& what) {
  std::fprintf(stderr, "error: %s\n", what.c_str());
  return 1;
}

// part / whole in lowest terms ("2/5", "0/1", "1/1").
std::string fraction(int64_t part, int64_t whole) {
  // A whole of zero or less, such as the sum of an empty weight list, gives 0/1 instead of a
  // division by zero. Past this test the divisor is at least 1: 4000 of 10000 has the divisor 2000
  // and gives 2/5, and a part of 0 has the whole as its divisor and gives 0/1.
  if (whole <= 0) return "0/1";
  const int64_t g = std::gcd(part, whole);
  return num(part / g) + "/" + num(whole / g);
}

// An empty result stands for a root that was not found as well as for tables that did not load;
// the callers exit with 1 for both. The data manager ends with this call, so the config handed
// back must not refer to it.
std::optional<fg::SmallGamesCfg> load(const Args& args) {
  auto root = args.root();
  if (!root) return std::nullopt;
  common::DataManager data(args.data_dir(*root), Region::zh_cn);
  auto cfg = fg::SmallGamesCfg::load(data);
  if (!cfg.ok()) {
    std::fprintf(stderr, "%s\n", cfg.error().format().c_str());
    return std::nullopt;
  }
  return std::move(*cfg);
}

// A whole number in [least, most] or a usage error naming `what`.
std::optional<int64_t> number_arg(const std::string& text, const std::string& what, int64_t least, int64_t most) {
  auto v = whole_number(text);
  // Both ends of the range are accepted, and the test for no value comes first because the
  // comparisons read it.
  if (!v || *v < least || *v > most) {
    // The status from usage_error is dropped here, so a caller that gets nullopt has to return 2
    // itself.
    usage_error(what + " takes a whole number from " + num(least) + " to " + num(most) + ", not '" + text + "'");
    return std::nullopt;
  }
  return v;
}

// A times of 0 means that no tally was asked for, and the seed then has no meaning.
struct Tally {
  int64_t times = 0;
  uint64_t seed = 0;
};
// --times N with --seed S, both or neither; nullopt after a usage error, times 0 for none.
std::optional<Tally> tally_args(const Args& args) {
  const auto times = args.get("times");
  const auto seed = args.get("seed");
  // This is a filled result with times 0, not nullopt, because the callers take nullopt for bad
  // usage.
  if (!times && !seed) return Tally{};
  if (!times || !seed) {
    usage_error("--times and --seed go together");
    return std::nullopt;
  }
  auto n = number_arg(*times, "--times", 1, kMostDraws);
  // The seed is read only once the count is good, so one error is printed at most, and an empty s
  // covers a failure of either. Capping it at INT64_MAX keeps it non-negative, so the cast to
  // unsigned below leaves its value unchanged.
  auto s = n ? number_arg(*seed, "--seed", 0, INT64_MAX) : std::nullopt;
  if (!s) return std::nullopt;
  return Tally{*n, static_cast<uint64_t>(*s)};
}

int draw_charm(const fg::SmallGamesCfg& cfg, int32_t id, const Tally& tally) {
  const fg::CharmRow* charm = fg::charm_of(cfg.charms, id);
  if (!charm) return lacking("no charm " + num(id) + " in festival_act_charm");
  print_line({"charm", num(charm->charm_id), charm->name});
  print_line({"cost", items(fg::charm_price(*charm))});
  print_line({"effect", charm->use_effects});
  print_line({"success", fraction(charm->rand, fg::kChanceScale)});
  print_line({"failure", fraction(fg::kChanceScale - charm->rand, fg::kChanceScale)});
  if (tally.times == 0) return 0;
  // One generator serves the whole loop; making it anew for each draw would repeat the first draw
  // every time.
  SeededRandom random(tally.seed);
  int64_t won = 0;
  // Held goods do not bound a tally: the draws are what it shows.
  for (int64_t i = 0; i < tally.times; ++i) won += fg::charm_use(cfg.charms, id, 1, INT64_MAX, random).success ? 1 : 0;
  print_line({"tally", "success", num(won)});
  // Taken as the remainder, so the two tally lines add up to the number of draws.
  print_line({"tally", "failure", num(tally.times - won)});
  return 0;
}

// Gives each drink the chance of its weight over the sum of the row's weights: weights 1 and 3
// print as 1/4 and 3/4. The sum therefore has to be complete before the first drink line is
// printed.
int draw_drink(const fg::SmallGamesCfg& cfg, int32_t material, const Tally& tally) {
  const fg::DrinkMakeRow* row = fg::material_of(cfg.drink_make, material);
  if (!row) return lacking("no material " + num(material) + " in festival_act_drink_make");
  int64_t sum = 0;
  for (const common::WeightedChoice& w : row->drink) sum += w.weight;
  // A drink id with no row of its own shows a dash for its name, and the listing goes on.
  auto name = [&cfg](int32_t drink) {
    const fg::DrinkRow* d = fg::drink_of(cfg.drinks, drink);
    return d ? d->name : std::string("-");
  };
  print_line({"material", num(material)});
  print_line({"cost", "none"});
  for (const common::WeightedChoice& w : row->drink) {
    print_line({"drink", num(w.choice), name(w.choice), num(w.weight), fraction(w.weight, sum)});
  }
  if (tally.times == 0) return 0;
  SeededRandom random(tally.seed);
  std::map<int32_t, int64_t> made;
  for (int64_t i = 0; i < tally.times; ++i) ++made[fg::drink_make(cfg.drink_make, material, random).drink];
  // Follows the row's order, not the map's, so these lines match the drink lines above. Indexing
  // the map adds a 0 for a drink that was never drawn, so it still gets its line.
  for (const common::WeightedChoice& w : row->drink) print_line({"tally", num(w.choice), name(w.choice), num(made[w.choice])});
  return 0;
}

const CommandSpec& fund_spec() {
  static const CommandSpec kSpec{
      "festival ladder fund", "festival ladder fund VALUE",
      "the lovers' fund at VALUE gold topped up in the run: the price and the top-up it asks, the targets reached "
      "(threshold, text, reward) and the next, and the exchange goods (id, goods, limit, price)",
      {data_option(), root_option()}, kExits,
      "A target pays once to a role that bought the fund; a limit of 999999 shows as unlimited."};
  return kSpec;
}

}  // namespace

const CommandSpec& festival_vip_spec() {
  static const CommandSpec kSpec{
      "festival vip", "festival vip LEVEL",
      "what a VIP level converts (gold, once a run; above the last level the last row's) and its Christmas gift "
      "bracket: the label and the gift ids (one of each, once a run)",
      {data_option(), root_option()}, kExits};
  return kSpec;
}

int festival_vip(const Argv& argv) {
  auto args = parse_args(argv, festival_vip_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court festival vip takes a VIP LEVEL");
  auto level = number_arg(args->positional[0], "the VIP level", 0, INT32_MAX);
  if (!level) return 2;
  auto cfg = load(*args);
  if (!cfg) return 1;
  // The cast loses nothing, since number_arg held the level to INT32_MAX; the ids in festival_draw
  // are held the same way.
  const int32_t vip = static_cast<int32_t>(*level);
  const fg::ChangeGoldRow* row = fg::change_gold_of(cfg->change_gold, vip);
  const fg::ChristmasRow* bracket = fg::christmas_bracket_of(cfg->christmas, vip);
  // Both rows are checked before the first line is printed, so a level that lacks either one
  // leaves stdout empty.
  if (!row) return lacking("no convert amount for VIP " + num(vip) + " in festival_act_change_gold");
  if (!bracket) return lacking("no gift bracket holds VIP " + num(vip) + " in festival_act_christmas_gifts");
  print_line({"convert", num(row->num)});
  print_line({"bracket", num(bracket->type), bracket->level_description.label});
  std::string ids;
  for (int32_t id : bracket->reward_id) ids += (ids.empty() ? "" : ",") + num(id);
  print_line({"gifts", ids});
  return 0;
}

const CommandSpec& festival_draw_spec() {
  static const CommandSpec kSpec{
      "festival draw", "festival draw charm|drink ID [--times N --seed S]",
      "a charm's price, effect and chances of success, or a drink material's price and the chance of each drink, as "
      "exact fractions; with --times, a tally of N draws from seed S",
      {{"times", "N", "draw N times (1 to 1000000) and print the tally"},
       {"seed", "S", "the seed of the tally's draws"},
       data_option(),
       root_option()},
      kExits,
      "charm ID is the charm's item id; drink ID is the material (2 to 7)."};
  return kSpec;
}

int festival_draw(const Argv& argv) {
  auto args = parse_args(argv, festival_draw_spec());
  if (!args) return args.exit_code;
  // The count is tested first, so the first word is not read from an empty list.
  if (args->positional.size() != 2 || (args->positional[0] != "charm" && args->positional[0] != "drink")) {
    return usage_error("court festival draw takes charm ID or drink ID");
  }
  auto id = number_arg(args->positional[1], "the " + args->positional[0] + " id", 0, INT32_MAX);
  if (!id) return 2;
  auto tally = tally_args(*args);
  if (!tally) return 2;
  auto cfg = load(*args);
  if (!cfg) return 1;
  // The check on the first word let only charm and drink through, so whatever is not charm here is
  // drink.
  if (args->positional[0] == "charm") return draw_charm(*cfg, static_cast<int32_t>(*id), *tally);
  return draw_drink(*cfg, static_cast<int32_t>(*id), *tally);
}

int festival_fund_ladder(const Argv& argv) {
  auto args = parse_args(argv, fund_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court festival ladder fund takes the VALUE of gold topped up");
  auto value = number_arg(args->positional[0], "the gold topped up", 0, INT64_MAX);
  if (!value) return 2;
  auto cfg = load(*args);
  if (!cfg) return 1;
  const fg::CoupleMisc& m = cfg->couple_misc;
  // The fund is open from the charge itself upwards: a value equal to it already counts.
  print_line({"fund", num(m.fund_cost), "charge", num(m.charge), *value >= m.charge ? "open" : "closed"});
  const std::vector<size_t> reached = fg::fund_targets_reached(cfg->fund_targets, *value);
  for (size_t row : reached) {
    // The reached rows are numbered from 1, the vector from 0.
    const fg::FundTarget& t = cfg->fund_targets[row - 1];
    print_line({"reached", num(t.target), "-", items(t.target_rewards)});
  }
  if (reached.size() < cfg->fund_targets.size()) {
    // Uses the number of reached targets as the index of the next one, which relies on the reached
    // ones being the first rows of the table, with thresholds in rising order. With 3 reached,
    // index 3 is the fourth row.
    const fg::FundTarget& t = cfg->fund_targets[reached.size()];
    print_line({"next", num(t.target), "-", items(t.target_rewards)});
  } else {
    print_line({"next", "none"});
  }
  for (const fg::FundGoods& g : cfg->fund_shop) {
    // A limit above the constant counts as unlimited too, not just one equal to it.
    const bool unlimited = g.lim_num >= common::kUnlimitedPurchases;
    print_line({"goods", num(g.id), items(g.reward), unlimited ? "unlimited" : num(g.lim_num), items(g.cost)});
  }
  return 0;
}

}  // namespace court::cli
