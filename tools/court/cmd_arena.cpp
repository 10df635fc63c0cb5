// `court arena zone|cross|paid|tier|board|board-buffs|board-rank|battle`: the arenas'
// rank rewards and paid action, the tiered arena's grades, challenges and rank rewards,
// the board game's stages, buffs and rank rewards, and the battle stand-in.
#include <cstdio>
#include <string>
#include <vector>

#include "args.h"
#include "commands.h"
#include "common/battle.h"
#include "common/data_manager.h"
#include "modules/arena/arena_rules.h"
#include "modules/arena_plus/arena_plus_rules.h"
#include "modules/board_game/board_game_rules.h"

namespace court::cli {

namespace arena = modules::arena;
namespace plus = modules::arena_plus;
namespace board = modules::board_game;

namespace {

// Looks up arena and board-game rewards, prices and stages, and works out the result of a battle
// from two numbers. cmd_arena turns the words after the verb into numbers and checks that the
// options fit the verb; "battle" is answered at once, since it needs no tables. The other verbs
// get a DataManager, and each print function loads just the table set it uses. Those functions
// return the exit status, with refused for a value the rules reject and load_failed for tables
// that do not load.
std::string items(const std::vector<common::ItemCount>& list) {
  std::string s;
  // Writes each pair in braces with commas between: item 1 count 5 and item 2 count 3 give
  // "{1,5},{2,3}".
  for (const auto& ic : list) s += (s.empty() ? "{" : ",{") + std::to_string(ic.item_id) + "," + std::to_string(ic.count) + "}";
  return s.empty() ? "none" : s;
}

// A value the data refuses: one line, status 1.
int refused(const std::string& what) {
  std::fprintf(stderr, "error: %s\n", what.c_str());
  return 1;
}

// Prints the error's own formatted text without the "error:" prefix that refused adds; both return
// 1.
int load_failed(const Error& e) {
  std::fprintf(stderr, "%s\n", e.format().c_str());
  return 1;
}

// Serves both "zone" and "cross"; the ladder selects the reward rows and the name printed.
int print_rank(common::DataManager& dm, arena::ArenaLadder ladder, int64_t rank) {
  auto data = arena::ArenaData::load(dm);
  if (!data.ok()) return load_failed(data.error());
  auto pay = arena::arena_rank_reward(*data, ladder, rank);
  if (!pay.ok()) return refused(pay.error().message);
  // The name is copied into a std::string because %s needs a terminated string; the temporary
  // lives until printf returns.
  std::printf("%s rank %lld: row %d: score_arena %d", std::string(arena::ladder_name(ladder)).c_str(),
              static_cast<long long>(rank), pay->row, pay->score_arena);
  // Gold is printed for the zone ladder only, so a "cross" line ends after score_arena.
  if (ladder == arena::ArenaLadder::zone) std::printf(" gold %d", pay->gold);
  std::printf("\n");
  return 0;
}

int print_paid(common::DataManager& dm, int64_t count) {
  auto data = arena::ArenaData::load(dm);
  if (!data.ok()) return load_failed(data.error());
  const arena::ArenaCostAndCold* row = arena::arena_paid_price(*data, count);
  // A null row means the table has no price for this count; that is a refusal with status 1, not
  // bad usage.
  if (!row) return refused("count " + std::to_string(count) + ": the paid action has rows for counts 0-9 only");
  std::printf("count %lld: cost %s cold %d\n", static_cast<long long>(count), items(row->cost).c_str(), row->cold);
  return 0;
}

// What "tier" was asked: the score is required, the rest optional. tier and rank are either both
// set or both empty; cmd_arena checks this, and print_tier relies on it when it reads rank after
// testing only tier.
struct TierAsk {
  int64_t score = 0;
  std::optional<int64_t> vip;
  std::optional<int64_t> tier;
  std::optional<int64_t> rank;
};

// Grade and rank reward are both looked up before the first line is printed, so a refused value
// leaves standard output empty.
int print_tier(common::DataManager& dm, const TierAsk& ask) {
  auto data = plus::ArenaPlusData::load(dm);
  if (!data.ok()) return load_failed(data.error());
  auto grade = plus::tier_grade(*data, ask.score);
  if (!grade.ok()) return refused(grade.error().message);
  // Empty means that no rank reward was asked for, which the last step uses to decide whether to
  // print that line.
  std::optional<const plus::ArenaPlusRankReward*> row;
  if (ask.tier) {
    auto r = plus::tier_rank_reward(*data, static_cast<int32_t>(*ask.tier), *ask.rank);
    if (!r.ok()) return refused(r.error().message);
    row = *r;
  }
  // Two dereferences: the first opens the result, the second follows the pointer to the row inside
  // it.
  const plus::ArenaPlusParagraph& g = **grade;
  std::printf("score %lld: grade %d %s tier %d reward %s\n", static_cast<long long>(ask.score), g.id, g.name.c_str(),
              g.paragraph, items(g.reward).c_str());
  if (ask.vip) {
    std::printf("vip %lld: challenges %d\n", static_cast<long long>(*ask.vip), plus::tier_challenges(*data, *ask.vip));
  }
  if (row) {
    std::printf("tier %lld rank %lld: row %d reward %s\n", static_cast<long long>(*ask.tier),
                static_cast<long long>(*ask.rank), (*row)->rank, items((*row)->reward).c_str());
  }
  return 0;
}

int print_stage(common::DataManager& dm, int64_t value) {
  auto data = board::BoardGameData::load(dm);
  if (!data.ok()) return load_failed(data.error());
  // One argument covers both ways of naming a stage, and the lookup decides which is meant: by the
  // message below, 1 is a number and 10001 an id.
  const board::BoardGameStage* s = board::stage_by_number_or_id(*data, value);
  if (!s) return refused("stage " + std::to_string(value) + ": stages are numbers 1-1000 or ids 10001-11000");
  const board::BoardGameStage* next = board::next_stage(*data, *s);
  // A stage with no successor prints "next end".
  std::printf("stage %d id %d next %s\n", s->num, s->id, next ? std::to_string(next->id).c_str() : "end");
  const board::TeamGrid grid = board::team_grid(*s);
  for (size_t c = 0; c < grid.size(); ++c) {
    // A 0 in the grid is an empty cell and must be skipped, since it is not a unit to look up.
    // Cells are numbered from 1 in the output.
    if (grid[c] == 0) {
      std::printf("cell %zu: empty\n", c + 1);
      continue;
    }
    auto kind = board::unit_kind(*data, grid[c]);
    // A unit without a known kind stops the listing with status 1, after the lines for the earlier
    // cells have been printed.
    if (!kind.ok()) return refused(kind.error().message);
    std::printf("cell %zu: unit %d kind %d %s\n", c + 1, grid[c], (*kind)->id, (*kind)->name.c_str());
  }
  // The strength is worked out from the stage's number, not its id, even when the stage was asked
  // for by id.
  std::printf("first_reward %s\ndaily_reward %s\nmap %d,%d\nstrength %lld\n", items(s->first_reward).c_str(),
              items(s->daily_reward).c_str(), s->x_coordinate, s->y_coordinate,
              static_cast<long long>(board::stage_strength(s->num)));
  return 0;
}

int print_buffs(common::DataManager& dm) {
  auto data = board::BoardGameData::load(dm);
  if (!data.ok()) return load_failed(data.error());
  for (const board::BoardGameBuff& b : data->buffs) {
    // The unit of amount depends on the kind: for raise it is per ten thousand, so 500 is 5
    // percent, while for heal and revive it is already a percentage. There is no default case, so
    // a new kind prints nothing until it is added here.
    switch (b.value.kind) {
      case board::BuffKind::raise:
        std::printf("buff %d %s: raise attribute %d by %d per ten thousand\n", b.id, b.name.c_str(), b.value.attr_id,
                    b.value.amount);
        break;
      case board::BuffKind::heal:
        std::printf("buff %d %s: heal %d percent\n", b.id, b.name.c_str(), b.value.amount);
        break;
      case board::BuffKind::revive:
        std::printf("buff %d %s: revive one fallen hero to %d percent\n", b.id, b.name.c_str(), b.value.amount);
        break;
    }
  }
  return 0;
}

int print_board_rank(common::DataManager& dm, int64_t rank) {
  auto data = board::BoardGameData::load(dm);
  if (!data.ok()) return load_failed(data.error());
  auto row = board::board_rank_reward(*data, rank);
  // Two outcomes are kept apart: a rank the rules refuse gives status 1, while an accepted rank
  // with a null row prints "none" and gives status 0.
  if (!row.ok()) return refused(row.error().message);
  std::printf("rank %lld: %s\n", static_cast<long long>(rank), *row ? items((*row)->reward).c_str() : "none");
  return 0;
}

int print_battle(int64_t power, int64_t strength) {
  // Zero stars is a loss, and both the word printed and the cost below follow from that.
  const int stars = common::battle_stars(power, strength);
  // A loss fells every hero: the whole of their hit points.
  const int64_t cost = stars > 0 ? board::fight_hp_cost(power, strength) : board::kFullHp;
  std::printf("stars %d %s hp_cost %lld\n", stars, stars > 0 ? "won" : "lost", static_cast<long long>(cost));
  return 0;
}

// A number word, or a usage error naming what it was for.
std::optional<int64_t> number_word(const std::string& word, const std::string& what, int& status) {
  auto n = whole_number(word);
  // status is written only on failure, so a caller must return it when the result is empty. The
  // caller's text brings its own punctuation: "court arena zone takes whole numbers: not 'x'".
  if (!n) status = usage_error(what + " not '" + word + "'");
  return n;
}

}  // namespace

const CommandSpec& arena_spec() {
  static const CommandSpec kSpec{
      "arena",
      "arena zone RANK | cross RANK | paid COUNT | tier SCORE [--vip V] [--tier T --rank R] | board STAGE | "
      "board-buffs | board-rank RANK | battle POWER STRENGTH [--data DIR]",
      "a rank's reward in the zone or cross-server arena, the paid action's price, the tiered arena's grade, "
      "challenges and rank reward, a board-game stage, its buffs and rank rewards, and the battle stand-in",
      {{"vip", "V", "tier: the challenges a day at VIP level V"},
       {"tier", "T", "tier: with --rank, the rank reward in tier T (1-3)"},
       {"rank", "R", "tier: with --tier, the rank within the tier"},
       data_option(),
       root_option()},
      "0 printed, 1 a value the data refuses or tables that do not load, 2 bad usage"};
  return kSpec;
}

// Everything that can be judged from the command line alone is checked first, so a usage error
// appears even when the data root is unusable.
int cmd_arena(const Argv& argv) {
  auto args = parse_args(argv, arena_spec());
  if (!args) return args.exit_code;
  const auto& pos = args->positional;
  if (pos.empty()) {
    return usage_error("court arena takes zone, cross, paid, tier, board, board-buffs, board-rank or battle");
  }
  const std::string& verb = pos[0];
  // How many numbers must follow the verb. "board-buffs" keeps the 0, and the last branch exists
  // only to refuse unknown verbs.
  size_t words = 0;
  if (verb == "zone" || verb == "cross" || verb == "paid" || verb == "tier" || verb == "board" ||
      verb == "board-rank") {
    words = 1;
  } else if (verb == "battle") {
    words = 2;
  } else if (verb != "board-buffs") {
    return usage_error("court arena has no verb '" + verb + "'");
  }
  if (pos.size() != words + 1) {
    return usage_error("court arena " + verb + " takes " +
                       (words == 0 ? std::string("no words") : words == 1 ? "one number" : "two numbers"));
  }
  const bool tier_options = args->get("vip") || args->get("tier") || args->get("rank");
  if (tier_options && verb != "tier") return usage_error("--vip, --tier and --rank go with tier");
  // True when exactly one of the two was given. This keeps the pairing that TierAsk depends on.
  if (args->get("tier").has_value() != args->get("rank").has_value()) {
    return usage_error("--tier and --rank go together");
  }
  int status = 0;
  std::vector<int64_t> n;
  // Starts after the verb, so n[0] is the first number. The count was checked above, so a verb
  // that takes a number can read n[0] without a further test.
  for (size_t i = 1; i < pos.size(); ++i) {
    auto v = number_word(pos[i], "court arena " + verb + " takes whole numbers:", status);
    if (!v) return status;
    n.push_back(*v);
  }
  // Returns before the data root is looked up, so "battle" works without any tables.
  if (verb == "battle") {
    if (n[0] < 0 || n[1] < 0) return usage_error("powers are whole numbers from 0");
    return print_battle(n[0], n[1]);
  }
  TierAsk ask;
  if (verb == "tier") {
    ask.score = n[0];
    // The first letter of the name picks the field that receives the value, which works because
    // the three names start differently; another name needs its own letter and its own case. An
    // option that was not given leaves its field empty.
    for (const char* name : {"vip", "tier", "rank"}) {
      auto text = args->get(name);
      if (!text) continue;
      auto v = number_word(*text, std::string("--") + name + " takes a whole number,", status);
      if (!v) return status;
      (name[0] == 'v' ? ask.vip : name[0] == 't' ? ask.tier : ask.rank) = *v;
    }
  }
  auto root = args->root();
  // root() has already reported the problem.
  if (!root) return 2;
  common::DataManager data(args->data_dir(*root), Region::zh_cn);
  if (verb == "zone") return print_rank(data, arena::ArenaLadder::zone, n[0]);
  if (verb == "cross") return print_rank(data, arena::ArenaLadder::cross, n[0]);
  if (verb == "paid") return print_paid(data, n[0]);
  if (verb == "tier") return print_tier(data, ask);
  if (verb == "board") return print_stage(data, n[0]);
  if (verb == "board-rank") return print_board_rank(data, n[0]);
  // Only "board-buffs" remains, the one verb for which n is empty.
  return print_buffs(data);
}

}  // namespace court::cli
