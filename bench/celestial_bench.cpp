// Celestial equipment and the fairy ring: loading and checking their tables from their
// files (all gear tables together target under 10 ms, Release), and a hero's four worn
// pieces with their suits and power.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/attr.h"
#include "common/data_check.h"
#include "common/data_manager.h"
#include "modules/forge/fairy_cfg.h"
#include "modules/forge/fairy_feature.h"
#include "modules/hero/celestial_cfg.h"
#include "modules/hero/celestial_feature.h"
#include "modules/hero/celestial_rules.h"

namespace {

using namespace court;
namespace hero = court::modules::hero;
namespace forge = court::modules::forge;

void BM_LoadAndCheckCelestialAndFairyTables(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh loader each time: the files are read and parsed again.
    common::DataManager zh_cn(common::default_data_dir(), Region::zh_cn);
    common::DataManager zh_tw(common::default_data_dir(), Region::zh_tw);
    auto celestial = hero::load_celestial_tables(zh_cn);
    auto fairy = forge::load_fairy_tables(zh_cn);
    if (!celestial.ok() || !fairy.ok()) state.SkipWithError("the shipped tables do not load");
    common::CheckContext ctx{common::default_data_dir(), zh_cn, zh_tw};
    common::CheckReport report;
    hero::check_celestial(ctx, report);
    forge::check_fairy(ctx, report);
    if (!report.ok()) state.SkipWithError("the shipped tables fail their check");
  }
}
BENCHMARK(BM_LoadAndCheckCelestialAndFairyTables)->Unit(benchmark::kMillisecond);


void BM_CelestialShareAndPower(benchmark::State& state) {
  common::DataManager data(common::default_data_dir(), Region::zh_cn);
  auto t = hero::load_celestial_tables(data);
  auto r = common::FightRatios::load(data);
  if (!t.ok() || !r.ok()) {
    std::fprintf(stderr, "the shipped tables do not load\n");
    std::abort();
  }
  // A full suit at mixed stars, each piece at quality 3 with three extras.
  const std::vector<hero::CelestialPiece> worn = {
      {200021, 5, 3, {{1, 2000}, {9, 100}, {10, 200}}},
      {200022, 4, 3, {{2, 600}, {5, 40}, {7, 40}}},
      {200023, 5, 3, {{3, 1200}, {6, 150}, {8, 150}}},
      {200024, 3, 3, {{4, 30}, {1, 200}, {2, 100}}},
  };
  for (auto _ : state) {
    auto share = hero::celestial_share(*t, worn);
    auto power = hero::celestial_power(*r, share->attrs);
    benchmark::DoNotOptimize(power);
  }
}
BENCHMARK(BM_CelestialShareAndPower)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
