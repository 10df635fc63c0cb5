// The forge: a hero's equipment attributes and power (five blessed pieces at 120, a
// ring, suits, the bonus; target under 5 us), and loading and checking the forge
// tables from their files (target under 5 ms, Release).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/attr.h"
#include "common/data_check.h"
#include "common/data_manager.h"
#include "modules/forge/forge_cfg.h"
#include "modules/forge/forge_check.h"
#include "modules/forge/forge_rules.h"

namespace {

using namespace court;
namespace forge = court::modules::forge;

struct Shipped {
  forge::ForgeTables tables;
  common::FightRatios ratios;
};

const Shipped& shipped() {
  static const Shipped kShipped = [] {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto t = forge::load_forge_tables(data);
    auto r = common::FightRatios::load(data);
    if (!t.ok() || !r.ok()) {
      std::fprintf(stderr, "the shipped tables do not load: %s\n",
                   (t.ok() ? r.error() : t.error()).format().c_str());
      std::abort();
    }
    return Shipped{std::move(*t), std::move(*r)};
  }();
  return kShipped;
}

void BM_HeroEquipmentPower(benchmark::State& state) {
  const Shipped& s = shipped();
  // Three of suit 10001 and two of 10002, all blessed at level 20, and the ring.
  const std::vector<forge::PieceState> worn = {
      {150000, 5, 120, {1, 5, 20, 0}}, {150001, 5, 120, {3, 4, 20, 0}}, {150002, 5, 120, {7, 5, 18, 30}},
      {150008, 5, 120, {2, 3, 20, 0}}, {150009, 5, 120, {6, 5, 20, 0}}, {forge::kRing, 7, 0, {9, 5, 20, 0}},
  };
  for (auto _ : state) {
    auto hero = forge::hero_equipment(s.tables, worn);
    auto power = forge::equipment_power(s.ratios, hero->total);
    benchmark::DoNotOptimize(power);
  }
}
BENCHMARK(BM_HeroEquipmentPower)->Unit(benchmark::kMicrosecond);

void BM_LoadAndCheckForgeTables(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh loader each time: the files are read and parsed again.
    common::DataManager zh_cn(common::default_data_dir(), Region::zh_cn);
    common::DataManager zh_tw(common::default_data_dir(), Region::zh_tw);
    common::CheckContext ctx{common::default_data_dir(), zh_cn, zh_tw};
    common::CheckReport report;
    forge::check_forge(ctx, report);
    if (!report.ok()) state.SkipWithError("the shipped forge tables fail their check");
  }
}
BENCHMARK(BM_LoadAndCheckForgeTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
