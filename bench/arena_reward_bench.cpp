// Rank-reward lookups over the shipped tables: a place on either arena ladder, a
// (tier, rank) of the tiered arena and a board-game place (target: under 100 ns each).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "common/data_manager.h"
#include "modules/arena/arena_rules.h"
#include "modules/arena_plus/arena_plus_rules.h"
#include "modules/board_game/board_game_rules.h"

namespace {

using namespace court;
namespace arena = modules::arena;
namespace plus = modules::arena_plus;
namespace board = modules::board_game;

template <class T>
T loaded(Result<T> r) {
  if (!r.ok()) {
    std::fprintf(stderr, "the shipped tables do not load: %s\n", r.error().format().c_str());
    std::abort();
  }
  return std::move(r).value();
}

struct Shipped {
  arena::ArenaData arena;
  plus::ArenaPlusData tiers;
  board::BoardGameData board;
};

const Shipped& shipped() {
  static const Shipped kShipped = [] {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    return Shipped{loaded(arena::ArenaData::load(data)), loaded(plus::ArenaPlusData::load(data)),
                   loaded(board::BoardGameData::load(data))};
  }();
  return kShipped;
}

// Ranks stepping through every row and past the sheet, so no one row stays hot.
int64_t next_rank(int64_t r, int64_t top) { return r >= top ? 1 : r + 7; }

void BM_ArenaRankReward(benchmark::State& state) {
  const auto& d = shipped().arena;
  const auto ladder = state.range(0) == 0 ? arena::ArenaLadder::zone : arena::ArenaLadder::cross;
  int64_t rank = 1;
  for (auto _ : state) {
    auto pay = arena::arena_rank_reward(d, ladder, rank);
    benchmark::DoNotOptimize(pay);
    rank = next_rank(rank, 2000);
  }
}
BENCHMARK(BM_ArenaRankReward)->Arg(0)->Arg(1);

void BM_TierRankReward(benchmark::State& state) {
  const auto& d = shipped().tiers;
  int64_t rank = 1;
  int32_t tier = 1;
  for (auto _ : state) {
    auto row = plus::tier_rank_reward(d, tier, rank);
    benchmark::DoNotOptimize(row);
    rank = next_rank(rank, 3000);
    tier = tier % 3 + 1;
  }
}
BENCHMARK(BM_TierRankReward);

void BM_BoardRankReward(benchmark::State& state) {
  const auto& d = shipped().board;
  int64_t rank = 1;
  for (auto _ : state) {
    auto row = board::board_rank_reward(d, rank);
    benchmark::DoNotOptimize(row);
    rank = next_rank(rank, 60);
  }
}
BENCHMARK(BM_BoardRankReward);

}  // namespace

BENCHMARK_MAIN();
