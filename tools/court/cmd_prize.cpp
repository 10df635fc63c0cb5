// `court prize VERB ...`: the prize draws' pools, prices, ladders and places, wishes,
// eggs and hammers, and the score games' levels, targets, places, lanterns, stars,
// shops and extra games. Tab-separated lines; the draws' tallies use the service's
// own draw functions with a seed.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "args.h"
#include "base/decimal.h"
#include "base/random.h"
#include "cmd_prize.h"
#include "commands.h"
#include "common/data_manager.h"
#include "modules/prize_draws/draw_rules.h"
#include "modules/prize_draws/prize_draws_cfg.h"
#include "modules/prize_draws/score_rules.h"
#include "subcommands.h"

namespace court::cli {

namespace pd = modules::prize_draws;

// Answers questions about the prize draws and score games from their tables. One list of verbs
// yields the declarations and the dispatch table, and a verb's run function then follows a common
// path: parse the words, check the numbers, load the config, refuse what the tables do not allow,
// print tab-separated lines. Helpers that return an empty optional have already printed their
// message, so the caller only picks the exit code: 2 for bad words, 1 for a refusal or a failed
// load. Simulated draws take their randomness from a given seed, so a run can be repeated.
#define COURT_PRIZE_VERBS(X) \
  X(national)                \
  X(optional)                \
  X(palace)                  \
  X(wish)                    \
  X(egg)                     \
  X(hammer)                  \
  X(gift)                    \
  X(lantern)                 \
  X(pets)

// The functions are declared ahead of the table that takes their addresses, as their definitions
// come later in the file.
#define COURT_PRIZE_DECLARE(name)           \
  const CommandSpec& prize_##name##_spec(); \
  int run_prize_##name(const Argv& argv);
COURT_PRIZE_VERBS(COURT_PRIZE_DECLARE)
#undef COURT_PRIZE_DECLARE

namespace {

// The table is built on first use, in the order of the verb list. A new verb needs a line in that
// list and its two functions; the name in the list becomes both the word typed and part of the
// function names.
const CommandFamily& prize_family() {
#define COURT_PRIZE_ENTRY(name) Subcommand{#name, prize_##name##_spec, run_prize_##name},
  static const CommandFamily kFamily{"prize", "verb", "VERB",
                                     "the prize draws' pools and odds, wishes, eggs and the score games' rewards",
                                     " ... [--data DIR]", {COURT_PRIZE_VERBS(COURT_PRIZE_ENTRY)}};
#undef COURT_PRIZE_ENTRY
  return kFamily;
}

// Adds the data and root options after the verb's own, so a verb lists only what is special to it.
// The "prize " prefix goes on both name and synopsis, which callers must therefore pass without
// it.
CommandSpec verb_spec(const char* name, const char* synopsis, const char* summary, std::vector<OptionSpec> options,
                      const char* exits) {
  options.push_back(data_option());
  options.push_back(root_option());
  return CommandSpec{std::string("prize ") + name, std::string("prize ") + synopsis, summary, std::move(options), exits};
}

const char* const kExits = "0 printed, 1 a value the tables refuse or tables that do not load, 2 bad usage";

// Writes items the way the tables do: 5 of item 1 and 3 of item 2 give "{1,5},{2,3}". An empty
// list gives "none", which keeps the column from being blank.
std::string items_text(const std::vector<common::ItemCount>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "{" : ",{") + std::to_string(i.item_id) + "," + std::to_string(i.count) + "}";
  return out.empty() ? "none" : out;
}

std::string prize_text(const pd::WeightedPrize& p) {
  return "{" + std::to_string(p.item_id) + "," + std::to_string(p.count) + "}";
}

// Returns 1 so that a verb can print and leave in one statement. It is for well-formed requests
// that the tables or rules turn down; malformed words go through usage_error instead.
int refuse(const std::string& message) {
  std::fprintf(stderr, "error: %s\n", message.c_str());
  return 1;
}

// Both bounds are allowed values. On a fault the message is already printed when the empty result
// returns, so the caller should add no second one.
std::optional<int64_t> number_arg(const std::string& text, const std::string& what, int64_t least, int64_t most) {
  auto n = whole_number(text);
  if (!n || *n < least || *n > most) {
    usage_error(what + " takes a whole number from " + std::to_string(least) + " to " + std::to_string(most) + ", not '" +
                text + "'");
    return std::nullopt;
  }
  return n;
}

// An option's whole number, `fallback` when absent; nullopt after a usage error.
std::optional<int64_t> option_number(const Args& args, const std::string& name, int64_t fallback, int64_t least,
                                     int64_t most) {
  auto v = args.get(name);
  // The fallback is returned as it is, without the range check, so a caller must pass one that
  // lies within its own bounds.
  if (!v) return fallback;
  return number_arg(*v, "--" + name, least, most);
}

// "A:B,C:D" into pairs of whole numbers; nullopt after a usage error.
std::optional<std::vector<std::pair<int32_t, int32_t>>> pairs_arg(const std::string& text, const std::string& what,
                                                                  const char* shape) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const std::string& part : split_on(text, ',')) {
    const auto halves = split_on(part, ':');
    std::optional<int64_t> a, b;
    // A part with no colon or with two, such as "3" or "3:4:5", leaves both numbers empty, and the
    // one test below then refuses it together with negative and oversized values.
    if (halves.size() == 2) {
      a = whole_number(halves[0]);
      b = whole_number(halves[1]);
    }
    if (!a || !b || *a < 0 || *b < 0 || *a > INT32_MAX || *b > INT32_MAX) {
      // One bad part refuses the whole option, and the message quotes the full text, not the part.
      usage_error(what + " takes " + shape + ",... , not '" + text + "'");
      return std::nullopt;
    }
    out.emplace_back(static_cast<int32_t>(*a), static_cast<int32_t>(*b));
  }
  return out;
}

// An absent data root and tables that fail to load both come back empty, and the callers here
// answer 1 for either. The DataManager ends with this call, so the config handed out must not
// depend on it.
std::optional<pd::PrizeDrawsCfg> load_cfg(const Args& args) {
  auto root = args.root();
  if (!root) return std::nullopt;
  common::DataManager data(args.data_dir(*root), Region::zh_cn);
  auto cfg = pd::PrizeDrawsCfg::load(data);
  if (!cfg.ok()) {
    std::fprintf(stderr, "%s\n", cfg.error().format().c_str());
    return std::nullopt;
  }
  return std::move(*cfg);
}

// A seed for --draws-like options: required when the count is above 0.
std::optional<uint64_t> seed_for(const Args& args, int64_t count, const char* count_option) {
  // A count without a seed is refused, which keeps a tally repeatable. With a count of 0 the seed
  // may be absent and falls back to 0, since no draw will use it.
  if (count > 0 && !args.get("seed")) {
    usage_error(std::string("--") + count_option + " needs --seed");
    return std::nullopt;
  }
  auto seed = option_number(args, "seed", 0, 0, INT64_MAX);
  if (!seed) return std::nullopt;
  return static_cast<uint64_t>(*seed);
}

// weight x 10000 / sum at two places, exactly rounded (half up).
std::string per_ten_thousand(int64_t weight, int64_t sum) {
  // A pool with nothing left to win sums to 0, and this return keeps that from becoming a division
  // by zero.
  if (sum <= 0) return "0.00";
  // Weight 2 of a sum of 3 is 20000 / 3, printed as 6666.67.
  auto d = Decimal(weight * 10000).divide(Decimal(sum), 2, Rounding::half_up);
  return d.ok() ? d->to_string() : "?";
}

// One line per prize of a pool and the sum line.
void print_pool(const pd::Pool& pool) {
  // The sum takes in only prizes that can still be won, so the shares below are those of the next
  // draw, not those of the full table.
  const int64_t sum = pd::available_weight(pool);
  for (const pd::PoolEntry& e : pool) {
    // Pools made from picks have a tier and print TIER:ITEM, the same form --pick takes, such as
    // 2:501. A tier of 0 marks a pool whose prizes are known by id alone.
    const std::string place = e.tier ? std::to_string(e.tier) + ":" + std::to_string(e.prize.item_id) : std::to_string(e.id);
    // A used-up prize keeps its line and its table weight but counts 0 in the share: weight 50
    // then reads 0 over the sum.
    const int64_t w = e.available() ? e.prize.weight : 0;
    const auto left = e.wins_left();
    std::printf("prize\t%s\t%s\t%d\t%lld/%lld\t%s\t%s\n", place.c_str(), prize_text(e.prize).c_str(), e.prize.weight,
                static_cast<long long>(w), static_cast<long long>(sum), per_ten_thousand(w, sum).c_str(),
                left ? std::to_string(*left).c_str() : "unlimited");
  }
  std::printf("sum\t%lld\n", static_cast<long long>(sum));
}

// A ladder's steps, one line each under `label`, reached or open at `count`.
void print_steps(const std::vector<pd::LadderStep>& steps, int64_t count, const char* label = "step") {
  for (const pd::LadderStep& s : steps) {
    // The step's own number counts as reached: at 10 draws the step of 10 is reached and one of 11
    // is open.
    std::printf("%s\t%d\t%s\t%s\n", label, s.num, items_text(s.reward).c_str(), count >= s.num ? "reached" : "open");
  }
}

// The rows of a sheet whose places a score meets (a band's places share its minimum),
// one line each: the place or band, the minimum and the pay; or "none".
void print_places(const char* label, const std::vector<common::RankRow>& sheet, int64_t score) {
  const auto met = pd::places_met(sheet, score);
  if (met.empty()) {
    std::printf("%s\tnone\n", label);
    return;
  }
  for (const common::RankRow& row : sheet) {
    // The first place stands for its whole row, because places in a band share one minimum. A band
    // 4-10 is printed once if place 4 is among those met.
    if (std::find(met.begin(), met.end(), row.places.first) == met.end()) continue;
    const std::string places = row.places.first == row.places.last
                                   ? std::to_string(row.places.first)
                                   : std::to_string(row.places.first) + "-" + std::to_string(row.places.last);
    std::printf("%s\t%s\t%lld\t%s\n", label, places.c_str(), static_cast<long long>(row.limit), items_text(row.reward).c_str());
  }
}

// The pick words as picks; nullopt after a usage error.
std::optional<std::vector<pd::Pick>> picks_arg(const Args& args, const char* option) {
  std::vector<pd::Pick> out;
  auto v = args.get(option);
  // An absent option gives an empty list, which is a success; the empty optional is kept for text
  // that could not be read.
  if (!v) return out;
  auto pairs = pairs_arg(*v, std::string("--") + option, "TIER:ITEM");
  if (!pairs) return std::nullopt;
  for (auto [tier, item] : *pairs) out.push_back(pd::Pick{tier, item});
  return out;
}

// Turns a fault into words without a closing full stop or prefix, as refuse adds "error: ". The
// return after the switch covers a kind that matches no case.
std::string fault_text(const pd::PickFault& f) {
  using K = pd::PickFault::Kind;
  const std::string tier = "tier " + std::to_string(f.tier);
  switch (f.kind) {
    case K::unknown_tier: return "no " + tier;
    case K::not_candidate: return std::to_string(f.item_id) + " is no candidate of " + tier;
    case K::twice: return std::to_string(f.item_id) + " picked twice in " + tier;
    case K::too_many: return tier + " takes " + std::to_string(f.need) + " picks, not " + std::to_string(f.have);
    case K::fixed: return tier + " is fixed once picked";
    case K::short_tier: return tier + " has " + std::to_string(f.have) + " of " + std::to_string(f.need) + " picks";
  }
  return tier;
}

// Checks the picks of a picked pool: a fault is refused (1), a short tier is a line
// naming it (1); nullopt when the pool is full.
std::optional<int> refuse_picks(const std::vector<pd::PrizeTier>& tiers, const std::vector<pd::Pick>& picks) {
  // Wrong picks are looked for before missing ones, so a list with both is refused for the wrong
  // pick.
  if (auto f = pd::pick_fault(tiers, picks)) return refuse(fault_text(*f));
  if (auto f = pd::short_tier(tiers, picks)) {
    // A short tier is printed to stdout as a result line, unlike a fault, though the exit code is
    // 1 in both cases.
    std::printf("short\ttier %d\t%d of %d picks\n", f->tier, f->have, f->need);
    return 1;
  }
  return std::nullopt;
}

}  // namespace

const CommandSpec& prize_spec() {
  // The spec is derived from the same table that dispatches the verbs, so help and dispatch can
  // not list different ones.
  static const CommandSpec kSpec = family_spec(prize_family());
  return kSpec;
}

int cmd_prize(const Argv& argv) { return run_family(prize_family(), prize_spec(), argv); }

// ---- national --------------------------------------------------------------------------

const CommandSpec& prize_national_spec() {
  static const CommandSpec kSpec = verb_spec(
      "national", "national [--won ID:N,...] [--drawn K] [--draws N --seed S] [--data DIR]",
      "prints the national treasure draw's prices, its pool as it stands after the wins (weight, weight over the "
      "sum, per ten thousand, wins left), the draw ladder at K draws and a tally of N seeded draws",
      {{"won", "ID:N,...", "wins so far by prize id"},
       {"drawn", "K", "draws made in the run (default 0)"},
       {"draws", "N", "single draws to tally, with --seed"},
       {"seed", "S", "the seed of the draws"}},
      kExits);
  return kSpec;
}

int run_prize_national(const Argv& argv) {
  auto args = parse_args(argv, prize_national_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty()) return usage_error("court prize national takes options only");
  pd::WinCounts won;
  if (auto v = args->get("won")) {
    auto pairs = pairs_arg(*v, "--won", "ID:N");
    if (!pairs) return 2;
    // Repeated ids add up: "3:1,3:2" counts three wins of prize 3.
    for (auto [id, n] : *pairs) won[id] += n;
  }
  auto drawn = option_number(*args, "drawn", 0, 0, INT32_MAX);
  // Each option is read only if the one before it passed, so at most one usage error is printed
  // and the single test below covers the whole chain. The other verbs chain their options the same
  // way.
  auto draws = drawn ? option_number(*args, "draws", 0, 0, 10000000) : std::nullopt;
  if (!draws) return 2;
  auto seed = seed_for(*args, *draws, "draws");
  if (!seed) return 2;
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  for (const auto& [id, n] : won) {
    // Ids are checked before the first line is printed, so a refusal leaves stdout empty. The
    // capture is written id = id because a structured binding can not be captured by name before
    // C++20.
    const bool known = std::any_of(cfg->national_reward.begin(), cfg->national_reward.end(),
                                   [id = id](const pd::NationalPrizeRow& r) { return r.id == id; });
    if (!known) return refuse("no national prize " + std::to_string(id));
  }
  for (const pd::DrawCostRow& c : cfg->national_cost) {
    std::printf("price\t%d\t%s\n", pd::draws_of_kind(c.type), items_text(c.cost).c_str());
  }
  pd::Pool pool = pd::national_pool(cfg->national_reward, won);
  // The pool is printed before the seeded draws start, so the table shows it after the --won wins
  // alone.
  print_pool(pool);
  print_steps(cfg->national_rank, *drawn);
  if (*draws > 0) {
    SeededRandom random(*seed);
    // The tally runs parallel to the pool and is indexed by position, not by prize id; the id is
    // looked up again when the counts are printed.
    std::vector<int64_t> tally(pool.size(), 0);
    int64_t made = 0;
    for (; made < *draws; ++made) {
      // One draw is asked for at a time, so the result holds one position at its front. A failed
      // draw ends the loop, with `made` left at the number that succeeded.
      auto i = pd::draw_in_turn(pool, 1, random);
      if (!i.ok()) break;
      ++tally[i->front()];
    }
    for (size_t i = 0; i < pool.size(); ++i) {
      std::printf("drawn\t%d\t%lld\n", pool[i].id, static_cast<long long>(tally[i]));
    }
    // The counts of the draws that did succeed are already printed here; exit code 1 then tells
    // the caller that the tally is shorter than asked.
    if (made < *draws) return refuse("the pool ran out after " + std::to_string(made) + " draws");
  }
  return 0;
}

// ---- optional ----------------------------------------------------------------------------

const CommandSpec& prize_optional_spec() {
  static const CommandSpec kSpec = verb_spec(
      "optional", "optional --pick TIER:ITEM,... [--won TIER:ITEM,...] [--data DIR]",
      "prints the self-chosen draw's next price (or no draw left), the pool of the picks with the won ones out, and "
      "its draw targets at the draws made (one a won prize)",
      {{"pick", "TIER:ITEM,...", "the picks, exactly num in every tier"},
       {"won", "TIER:ITEM,...", "the picks won so far (each a draw made)"}},
      kExits);
  return kSpec;
}

int run_prize_optional(const Argv& argv) {
  auto args = parse_args(argv, prize_optional_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty() || !args->get("pick")) return usage_error("court prize optional takes --pick TIER:ITEM,...");
  auto picks = picks_arg(*args, "pick");
  auto won_picks = picks ? picks_arg(*args, "won") : std::nullopt;
  if (!won_picks) return 2;
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  // The picks must be valid and complete before the won list is compared with them, as that
  // comparison takes them as the full set.
  if (auto refused = refuse_picks(cfg->optional_reward, *picks)) return *refused;
  std::map<pd::Pick, int32_t> won;
  for (const pd::Pick& p : *won_picks) {
    // Tier and item must both match, so an item picked in tier 1 is not accepted as won in tier 2.
    if (std::find(picks->begin(), picks->end(), p) == picks->end()) {
      return refuse(std::to_string(p.tier) + ":" + std::to_string(p.item_id) + " is not picked");
    }
    // The counter is raised before the test, so the second mention of a pick makes it 2 and is
    // refused.
    if (++won[p] > 1) return refuse(std::to_string(p.tier) + ":" + std::to_string(p.item_id) + " is won once at most");
  }
  // A won prize stands for one draw, so no separate count is asked for: two won picks mean 2 draws
  // made, and a target at draw 2 already reads reached.
  const auto made = static_cast<int32_t>(won_picks->size());
  if (const pd::OptionalDrawRow* next = pd::next_optional_draw(cfg->optional_draw, made)) {
    std::printf("price\tdraw %d\tgold\t%d\tsilver\t%d\n", next->draw_num, next->gold_cost, next->silver_cost);
  } else {
    std::printf("price\tno draw left\n");
  }
  // Each pick may be won once, and the won map carries those wins into the pool, where they leave
  // the weights of the next draw.
  print_pool(pd::picked_pool(cfg->optional_reward, *picks, 1, won));
  for (const pd::OptionalDrawRow& r : cfg->optional_draw) {
    // Rows without a target reward only set a draw's price, so they make no step line.
    if (r.target_reward.empty()) continue;
    std::printf("step\t%d\t%s\t%s\n", r.draw_num, items_text(r.target_reward).c_str(), made >= r.draw_num ? "reached" : "open");
  }
  return 0;
}

// ---- palace ------------------------------------------------------------------------------

const CommandSpec& prize_palace_spec() {
  static const CommandSpec kSpec = verb_spec(
      "palace", "palace --pick TIER:ITEM,... [--drawn K] [--score S] [--data DIR]",
      "prints the palace treasure draw's prices, the pool of the picks (won prizes stay), the draw targets at K "
      "draws and the ranking places a score meets (the score: the run's draws, K unless given)",
      {{"pick", "TIER:ITEM,...", "the picks, exactly num in every tier"},
       {"drawn", "K", "draws made in the run (default 0)"},
       {"score", "S", "the ranking score (default K)"}},
      kExits);
  return kSpec;
}

int run_prize_palace(const Argv& argv) {
  auto args = parse_args(argv, prize_palace_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty() || !args->get("pick")) return usage_error("court prize palace takes --pick TIER:ITEM,...");
  auto picks = picks_arg(*args, "pick");
  auto drawn = picks ? option_number(*args, "drawn", 0, 0, INT32_MAX) : std::nullopt;
  // The number of draws is the default score, which is why it has to be read first: --drawn 30
  // alone looks up the places for a score of 30.
  auto score = drawn ? option_number(*args, "score", *drawn, 0, INT64_MAX) : std::nullopt;
  if (!score) return 2;
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  if (auto refused = refuse_picks(cfg->palace_reward, *picks)) return *refused;
  for (const pd::DrawCostRow& c : cfg->palace_cost) {
    std::printf("price\t%d\t%s\n", pd::draws_of_kind(c.type), items_text(c.cost).c_str());
  }
  // No won map is passed and the limit is the unlimited one, so the shares stay the same however
  // many draws were made, unlike in the self-chosen draw.
  print_pool(pd::picked_pool(cfg->palace_reward, *picks, pd::kUnlimitedWins));
  print_steps(cfg->palace_target, *drawn);
  print_places("place", pd::place_sheet(cfg->palace_rank), *score);
  return 0;
}

// ---- wish --------------------------------------------------------------------------------

const CommandSpec& prize_wish_spec() {
  static const CommandSpec kSpec = verb_spec(
      "wish", "wish ID [--wished K] [--granted G] [--wishes N --seed S] [--data DIR]",
      "prints a wish prize's bounds, what a wish spends and gains, the next wish's chance after K wishes since "
      "the last grant and G grants, and the granting wishes of N seeded wishes",
      {{"wished", "K", "wishes since the last grant (default 0)"},
       {"granted", "G", "times the prize was granted (default 0)"},
       {"wishes", "N", "wishes to tally, with --seed"},
       {"seed", "S", "the seed of the wishes"}},
      kExits);
  return kSpec;
}

namespace {
// The ends are written as plain 0 and 1; anything between stays a fraction as the rules give it,
// not reduced, so 2 of 4 reads 2/4.
std::string chance_text(const pd::Chance& c) {
  if (c.num == 0) return "0";
  if (c.num == c.den) return "1";
  return std::to_string(c.num) + "/" + std::to_string(c.den);
}
}  // namespace

int run_prize_wish(const Argv& argv) {
  auto args = parse_args(argv, prize_wish_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court prize wish takes a wish id");
  auto id = number_arg(args->positional[0], "the wish id", 0, INT32_MAX);
  auto wished = id ? option_number(*args, "wished", 0, 0, INT32_MAX) : std::nullopt;
  auto granted = wished ? option_number(*args, "granted", 0, 0, INT32_MAX) : std::nullopt;
  auto wishes = granted ? option_number(*args, "wishes", 0, 0, 10000000) : std::nullopt;
  if (!wishes) return 2;
  auto seed = seed_for(*args, *wishes, "wishes");
  if (!seed) return 2;
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  const pd::WishRow* row = cfg->wish(static_cast<int32_t>(*id));
  if (!row) return refuse("no wish prize " + args->positional[0]);
  auto k = static_cast<int32_t>(*wished);
  auto g = static_cast<int32_t>(*granted);
  // A prize already granted to its limit is refused before the wish count is looked at, so that
  // message wins when both are out of range.
  if (!pd::wish_choosable(*row, g)) {
    return refuse("prize " + std::to_string(row->id) + " was granted " + std::to_string(g) + " of " +
                  std::to_string(row->lim_num) + " times");
  }
  // The count is of wishes without a grant, so it has to stay below the maximum: with a maximum of
  // 10 it may be 0 to 9, and the next wish is the tenth at most.
  if (k >= row->max_num) return refuse("no wish goes past " + std::to_string(row->max_num) + " without a grant");
  std::printf("prize\t%s\n", items_text(row->reward).c_str());
  std::printf("bounds\t%d\t%d\n", row->min_num, row->max_num);
  std::printf("wish\tspends\t{%d,1}\tgains\t%s\n", row->item_id, items_text(row->gain).c_str());
  std::printf("granted\t%d of %d\n", g, row->lim_num);
  // The chance is asked for with the wishes already made, while the line names the coming one:
  // after 4 wishes it reads "next 5".
  std::printf("next\t%d\t%s\n", k + 1, chance_text(pd::wish_chance(*row, k, g)).c_str());
  SeededRandom random(*seed);
  for (int64_t n = 1; n <= *wishes; ++n) {
    // Tested before each wish, as the previous one may have used up the last grant. If that was
    // wish 30, the test stops at n = 31 and prints 30 wishes. A limit met on the very last wish
    // prints no such line.
    if (!pd::wish_choosable(*row, g)) {
      std::printf("limit\tgranted %d of %d after %lld wishes\n", g, row->lim_num, static_cast<long long>(n - 1));
      break;
    }
    if (pd::wish_grants(*row, k, g, random)) {
      ++g;
      // The count is printed before it is reset and includes the granting wish: starting from
      // --wished 4, a grant on the first wish reads "after 5".
      std::printf("grant\t%lld\tafter %d\n", static_cast<long long>(n), k + 1);
      k = 0;
    } else {
      ++k;
    }
  }
  return 0;
}

// ---- egg, hammer --------------------------------------------------------------------------

const CommandSpec& prize_egg_spec() {
  static const CommandSpec kSpec = verb_spec(
      "egg", "egg ID [--smashed K] [--smashes N --seed S] [--data DIR]",
      "prints an egg's smash price, its bands with their chances, its range, the smashes left today after K and "
      "the next critical one, and for N seeded smashes the least and most pay, the smashes per band, the criticals "
      "and the pay",
      {{"smashed", "K", "smashes made today (default 0)"},
       {"smashes", "N", "smashes to tally, with --seed (at most those left today)"},
       {"seed", "S", "the seed of the smashes"}},
      kExits);
  return kSpec;
}

const CommandSpec& prize_hammer_spec() {
  static const CommandSpec kSpec = verb_spec(
      "hammer", "hammer ID [--smashed K] [--data DIR]",
      "prints a hammer's daily limit, the smashes left after K, its critical interval and reward and the next "
      "critical smash (or never)",
      {{"smashed", "K", "smashes made today (default 0)"}}, kExits);
  return kSpec;
}

namespace {
// Shared by the egg and hammer verbs, so both print the same two lines. No next critical smash,
// for whatever reason the rule has, prints as "never".
void print_hammer(const pd::HammerRow& h, int32_t smashed) {
  std::printf("hammer\t%d\tlimit\t%d\tleft\t%d\n", h.ham_type, h.ham_lim, pd::smashes_left(h, smashed));
  if (auto next = pd::next_critical(h, smashed)) {
    std::printf("critical\tevery %d\tnext %d\t%s\n", h.crti_num, *next, items_text(h.crti_reward).c_str());
  } else {
    std::printf("critical\tnever\n");
  }
}
}  // namespace

int run_prize_egg(const Argv& argv) {
  auto args = parse_args(argv, prize_egg_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court prize egg takes an egg id");
  auto id = number_arg(args->positional[0], "the egg id", 0, INT32_MAX);
  auto smashed = id ? option_number(*args, "smashed", 0, 0, INT32_MAX) : std::nullopt;
  auto smashes = smashed ? option_number(*args, "smashes", 0, 0, INT32_MAX) : std::nullopt;
  if (!smashes) return 2;
  auto seed = seed_for(*args, *smashes, "smashes");
  if (!seed) return 2;
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  const pd::EggRow* egg = cfg->egg(static_cast<int32_t>(*id));
  if (!egg) return refuse("no egg " + args->positional[0]);
  // An egg names its hammer by type, and the daily limit and critical smashes come from that row,
  // so an egg without one can not be worked out and is refused.
  const pd::HammerRow* hammer = cfg->hammer_of(egg->ham_type);
  if (!hammer) return refuse("egg " + args->positional[0] + " names no hammer " + std::to_string(egg->ham_type));
  // The bands are optional in the row and are dereferenced below, so this test has to come first.
  if (!egg->reward_range) return refuse("egg " + args->positional[0] + " has no bands");
  const auto k = static_cast<int32_t>(*smashed);
  // The tally may not run past the day's limit: with 15 smashes left, 15 are accepted and 16
  // refused. The check comes before any output.
  if (*smashes > pd::smashes_left(*hammer, k)) {
    return refuse(std::to_string(pd::smashes_left(*hammer, k)) + " smashes are left today, not " + std::to_string(*smashes));
  }
  std::printf("price\t%s\n", items_text(egg->cost).c_str());
  const auto& bands = egg->reward_range->bands;
  int64_t weights = 0;
  // The weights are summed first because each band line shows its weight over the total; weights 1
  // and 3 print as 1/4 and 3/4.
  for (const pd::AmountBand& b : bands) weights += b.weight;
  for (size_t i = 0; i < bands.size(); ++i) {
    std::printf("band\t%zu\t%d\t%d\t%d/%lld\n", i + 1, bands[i].min, bands[i].max, bands[i].weight,
                static_cast<long long>(weights));
  }
  if (egg->range) std::printf("range\t%d\t%d\n", egg->range->min, egg->range->max);
  print_hammer(*hammer, k);
  // Without smashes the verb ends here, so the starting values of least and most below are never
  // printed.
  if (*smashes == 0) return 0;
  SeededRandom random(*seed);
  std::vector<int64_t> per_band(bands.size(), 0);
  // The least starts at the largest value so that the first roll replaces it; the most starts at
  // 0.
  int32_t least = INT32_MAX, most = 0;
  int64_t criticals = 0;
  std::map<int32_t, int64_t> pay;
  for (int64_t n = 1; n <= *smashes; ++n) {
    auto roll = pd::egg_roll(*egg, random);
    if (!roll.ok()) return refuse(roll.error().message);
    // The roll's band is a position from 0, while the lines number bands from 1, so position 0 is
    // counted under band 1.
    ++per_band[roll->band];
    least = std::min(least, roll->amount);
    most = std::max(most, roll->amount);
    // Pay is gathered by item id, so a critical reward of the same item joins the egg's own pay in
    // one line. The map also prints the items in rising id order.
    pay[egg->reward_range->item_id] += roll->amount;
    // Critical smashes follow the day's count, not the tally's: after --smashed 4, the first smash
    // here is the fifth.
    if (pd::smash_critical(*hammer, k + static_cast<int32_t>(n))) {
      ++criticals;
      for (const auto& c : hammer->crti_reward) pay[c.item_id] += c.count;
    }
  }
  std::printf("least\t%d\nmost\t%d\n", least, most);
  for (size_t i = 0; i < bands.size(); ++i) std::printf("smashes\tband %zu\t%lld\n", i + 1, static_cast<long long>(per_band[i]));
  std::printf("criticals\t%lld\n", static_cast<long long>(criticals));
  for (const auto& [item, count] : pay) std::printf("pay\t%d\t%lld\n", item, static_cast<long long>(count));
  return 0;
}

int run_prize_hammer(const Argv& argv) {
  auto args = parse_args(argv, prize_hammer_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court prize hammer takes a hammer id");
  auto id = number_arg(args->positional[0], "the hammer id", 0, INT32_MAX);
  auto smashed = id ? option_number(*args, "smashed", 0, 0, INT32_MAX) : std::nullopt;
  if (!smashed) return 2;
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  // The id typed is the hammer type, the same key an egg row uses to find its hammer.
  const pd::HammerRow* hammer = cfg->hammer_of(static_cast<int32_t>(*id));
  if (!hammer) return refuse("no hammer " + args->positional[0]);
  print_hammer(*hammer, static_cast<int32_t>(*smashed));
  return 0;
}

// ---- gift ----------------------------------------------------------------------------------

namespace {
// Looks at the raw words, since the form with --play is handed over whole and parsed elsewhere.
// Both "--play FILE" and "--play=FILE" are matched.
bool wants_play(const Argv& argv) {
  return std::any_of(argv.begin(), argv.end(), [](const std::string& w) { return w == "--play" || w.rfind("--play=", 0) == 0; });
}

// The optional flag has three states: absent leaves the special column out, false prints it as
// "closed", true prints the special rewards.
void print_score_levels(const std::vector<pd::ScoreLevelRow>& rows, int64_t score, std::optional<bool> special) {
  // The rule returns positions in the rows, not level numbers; the level is read from the row
  // itself.
  for (size_t i : pd::score_levels_reached(rows, score)) {
    const pd::ScoreLevelRow& r = rows[i];
    if (special) {
      std::printf("level\t%d\t%d\t%s\t%s\n", r.lev, r.point, items_text(r.normal).c_str(),
                  *special ? items_text(r.special).c_str() : "closed");
    } else {
      std::printf("level\t%d\t%d\t%s\n", r.lev, r.point, items_text(r.normal).c_str());
    }
  }
  if (auto next = pd::next_level_point(rows, score)) {
    std::printf("next\t%d\n", *next);
  } else {
    std::printf("next\tnone\n");
  }
}
}  // namespace

const CommandSpec& prize_gift_spec() {
  static const CommandSpec kSpec = verb_spec(
      "gift", "gift TOTAL [--best B] [--special] | gift --play FILE --seed S [--data DIR]",
      "prints the figure board's score levels the run's TOTAL reaches (the special track's rewards with "
      "--special), the targets the best game B reaches, and the places each ranking's score meets (ranking 1 "
      "the best game, ranking 2 the total); --play plays a file of moves",
      {{"best", "B", "the run's best game (default TOTAL)"},
       {"special", "", "the special track is open (the role topped up in the run)"},
       {"play", "FILE", "moves to play, one a line"},
       {"seed", "S", "the seed of the board"}},
      kExits);
  return kSpec;
}

int run_prize_gift(const Argv& argv) {
  // This has to come before parse_args and the word count, because the playing form has no TOTAL.
  // The flag tells the two games apart: false here, true for pets.
  if (wants_play(argv)) return run_prize_play(false, argv);
  auto args = parse_args(argv, prize_gift_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court prize gift takes the run's TOTAL (or --play FILE)");
  // The spec lists --seed for the playing form too, so the parser accepts it and it has to be
  // turned down by hand here.
  if (args->get("seed")) return usage_error("--seed goes with --play");
  auto total = number_arg(args->positional[0], "TOTAL", 0, INT64_MAX);
  auto best = total ? option_number(*args, "best", *total, 0, INT64_MAX) : std::nullopt;
  if (!best) return 2;
  // The total includes the best game, so a larger best is a contradiction in the words given and
  // counts as bad usage.
  if (*best > *total) return usage_error("the best game (" + std::to_string(*best) + ") can not exceed the total");
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  // Levels and ranking 2 go by the total, targets and ranking 1 by the best game; swapping the two
  // arguments would still compile.
  print_score_levels(cfg->gift_reward, *total, args->has("special"));
  print_steps(cfg->gift_target, *best, "target");
  print_places("ranking 1", pd::gift_sheet(cfg->gift_rank, 1), *best);
  print_places("ranking 2", pd::gift_sheet(cfg->gift_rank, 2), *total);
  return 0;
}

// ---- lantern ---------------------------------------------------------------------------------

const CommandSpec& prize_lantern_spec() {
  static const CommandSpec kSpec = verb_spec(
      "lantern", "lantern POINTS [--spent P] | lantern --light KIND:N,... [--data DIR]",
      "prints the lantern targets and ranking places POINTS earned meet and the shop's balance (earned less "
      "spent); or what lighting N lanterns of each kind spends, gains and grants",
      {{"spent", "P", "points spent in the lantern shop (default 0)"},
       {"light", "KIND:N,...", "lanterns to light by kind (1 to 3)"}},
      kExits);
  return kSpec;
}

int run_prize_lantern(const Argv& argv) {
  auto args = parse_args(argv, prize_lantern_spec());
  if (!args) return args.exit_code;
  if (auto light = args->get("light")) {
    // Lighting lanterns and looking up points are separate questions, so their words may not be
    // mixed, and this branch returns before POINTS is asked for.
    if (!args->positional.empty() || args->get("spent")) return usage_error("--light takes no POINTS and no --spent");
    auto pairs = pairs_arg(*light, "--light", "KIND:N");
    if (!pairs) return 2;
    auto cfg = load_cfg(*args);
    if (!cfg) return 1;
    int64_t points = 0;
    for (auto [kind, count] : *pairs) {
      // Kinds and counts are judged by the rule, pair by pair. A refused pair ends the run with 1,
      // after the lines of the pairs before it are already printed.
      auto lit = pd::light_lanterns(cfg->lantern_integral, kind, count);
      if (!lit.ok()) return refuse(lit.error().message);
      // A kind named twice is lit twice and adds to the sum both times, with a line for each.
      points += lit->points;
      std::printf("light\t%d\t%d\tspend\t%s\tpoints\t%lld\tgrant\t%s\n", kind, count, items_text(lit->spend).c_str(),
                  static_cast<long long>(lit->points), items_text(lit->grant).c_str());
    }
    std::printf("points\t%lld\n", static_cast<long long>(points));
    return 0;
  }
  if (args->positional.size() != 1) return usage_error("court prize lantern takes POINTS (or --light KIND:N,...)");
  auto points = number_arg(args->positional[0], "POINTS", 0, INT64_MAX);
  auto spent = points ? option_number(*args, "spent", 0, 0, INT64_MAX) : std::nullopt;
  if (!spent) return 2;
  // Spending more than was earned is refused, which keeps the balance printed below from going
  // negative.
  if (*spent > *points) return refuse("spent " + std::to_string(*spent) + " of " + std::to_string(*points) + " points earned");
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  // Targets and places go by the points earned, before spending: 100 earned and 30 spent are still
  // measured as 100, and only the balance is 70.
  print_steps(cfg->lantern_target, *points, "target");
  print_places("place", pd::place_sheet(cfg->lantern_rank), *points);
  std::printf("balance\t%lld\n", static_cast<long long>(*points - *spent));
  return 0;
}

// ---- pets ------------------------------------------------------------------------------------

const CommandSpec& prize_pets_spec() {
  static const CommandSpec kSpec = verb_spec(
      "pets", "pets SCORE [--total T] [--bought N] | pets --play FILE --seed S [--data DIR]",
      "prints a pet game's stars and tokens at SCORE, the score levels the run's total T reaches, the places "
      "each ranking's score meets (ranking 1 the best game SCORE, ranking 2 the total) and the next extra game's "
      "price after N bought today (or refused); --play plays a file of moves",
      {{"total", "T", "the run's total (default SCORE)"},
       {"bought", "N", "extra games bought today (default 0)"},
       {"play", "FILE", "moves to play, one a line"},
       {"seed", "S", "the seed of the board"}},
      kExits);
  return kSpec;
}

int run_prize_pets(const Argv& argv) {
  if (wants_play(argv)) return run_prize_play(true, argv);
  auto args = parse_args(argv, prize_pets_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court prize pets takes a game's SCORE (or --play FILE)");
  if (args->get("seed")) return usage_error("--seed goes with --play");
  auto score = number_arg(args->positional[0], "SCORE", 0, INT64_MAX);
  auto total = score ? option_number(*args, "total", *score, 0, INT64_MAX) : std::nullopt;
  auto bought = total ? option_number(*args, "bought", 0, 0, INT32_MAX) : std::nullopt;
  if (!bought) return 2;
  // A game's score is part of the run's total, so it may equal the total but not exceed it. With
  // no --total the two are equal.
  if (*score > *total) return usage_error("a game's score (" + std::to_string(*score) + ") can not exceed the total");
  auto cfg = load_cfg(*args);
  if (!cfg) return 1;
  // A null row means the score earns no star, which is printed as 0 stars and no tokens, not as an
  // error.
  if (const pd::PetsStarRow* s = pd::pets_stars(cfg->pets_star, *score)) {
    std::printf("stars\t%d\t%s\n", s->star, items_text(s->reward).c_str());
  } else {
    std::printf("stars\t0\tnone\n");
  }
  // Pets have no special track, so the empty optional leaves that column out.
  print_score_levels(cfg->pets_reward, *total, std::nullopt);
  // The two rankings share one table, and the second argument picks the rows. Ranking 1 is fed the
  // single game, ranking 2 the run's total.
  print_places("ranking 1", pd::place_sheet(cfg->pets_rank, 1), *score);
  print_places("ranking 2", pd::place_sheet(cfg->pets_rank, 2), *total);
  if (auto price = pd::extra_game_price(cfg->petsvip_buy, static_cast<int32_t>(*bought))) {
    // The line names the game about to be bought, so 2 bought today print as 3. The sum is done in
    // 64 bits, which leaves room for the largest count allowed. The item id is fixed here and only
    // the amount comes from the table.
    std::printf("extra\t%lld\t{10001,%d}\n", static_cast<long long>(*bought + 1), *price);
  } else {
    // No price means that no further game is sold at this count; it is a printed answer, and the
    // exit code stays 0.
    std::printf("extra\t%lld\trefused\n", static_cast<long long>(*bought + 1));
  }
  return 0;
}

}  // namespace court::cli
