// The national treasure draw: a million seeded single draws over the shipped pool with
// its win limits (target: under 100 ms for the million).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "base/random.h"
#include "common/data_manager.h"
#include "modules/prize_draws/draw_rules.h"

namespace {

using namespace court;
namespace pd = modules::prize_draws;

constexpr int32_t kDraws = 1000000;

const pd::PrizeDrawsCfg& cfg() {
  static const pd::PrizeDrawsCfg c = [] {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto r = pd::PrizeDrawsCfg::load(data);
    if (!r.ok()) {
      std::fprintf(stderr, "%s\n", r.error().format().c_str());
      std::abort();
    }
    return std::move(*r);
  }();
  return c;
}

// Each pass starts from a fresh pool, so prize 1 leaves after its third win as in a run.
void BM_MillionNationalDraws(benchmark::State& state) {
  for (auto _ : state) {
    pd::Pool pool = pd::national_pool(cfg().national_reward, {});
    SeededRandom random(42);
    auto won = pd::draw_in_turn(pool, kDraws, random);
    if (!won.ok()) state.SkipWithError(won.error().message.c_str());
    benchmark::DoNotOptimize(won);
  }
}
BENCHMARK(BM_MillionNationalDraws)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
