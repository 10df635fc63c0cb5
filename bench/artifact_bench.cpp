// The artifact: a senior wash of all twenty slots with two locked (target under
// 20 us), the artifact's attributes and power at grade 30 and wash level 2000 (under
// 10 us), and loading and checking the artifact tables from their files (under
// 10 ms, Release).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "base/random.h"
#include "common/attr.h"
#include "common/data_check.h"
#include "common/data_manager.h"
#include "modules/hired_ware/hired_ware_cfg.h"
#include "modules/hired_ware/hired_ware_check.h"
#include "modules/hired_ware/hired_ware_rules.h"

namespace {

using namespace court;
namespace hw = court::modules::hired_ware;

struct Shipped {
  hw::HiredWareTables tables;
  common::FightRatios ratios;
};

const Shipped& shipped() {
  static const Shipped kShipped = [] {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto t = hw::HiredWareTables::load(data);
    auto r = common::FightRatios::load(data);
    if (!t.ok() || !r.ok()) {
      std::fprintf(stderr, "the shipped tables do not load: %s\n", (t.ok() ? r.error() : t.error()).format().c_str());
      std::abort();
    }
    return Shipped{std::move(*t), std::move(*r)};
  }();
  return kShipped;
}

// Grade 30, wash level 2000 with all twenty slots filled by one senior wash.
hw::Artifact full_artifact(const hw::HiredWareTables& t) {
  auto a = hw::artifact_at_grade(t, hw::fresh_artifact(t), hw::kTopGrade, 0);
  auto w = hw::artifact_at_wash_level(t, *a, hw::kTopWashLevel);
  SeededRandom random(1);
  auto washed = hw::wash_terms(t, *w, hw::WashKind::senior, {}, random);
  if (!washed.ok()) {
    std::fprintf(stderr, "%s\n", washed.error().message.c_str());
    std::abort();
  }
  return washed->after;
}

void BM_SeniorWashOfTwentySlots(benchmark::State& state) {
  const Shipped& s = shipped();
  const hw::Artifact a = full_artifact(s.tables);
  const int32_t locks[] = {10003, 10017};
  SeededRandom random(2026);
  for (auto _ : state) {
    auto washed = hw::wash_terms(s.tables, a, hw::WashKind::senior, locks, random);
    benchmark::DoNotOptimize(washed);
  }
}
BENCHMARK(BM_SeniorWashOfTwentySlots)->Unit(benchmark::kMicrosecond);

void BM_AttributesAndPowerAtTheTop(benchmark::State& state) {
  const Shipped& s = shipped();
  const hw::Artifact a = full_artifact(s.tables);
  for (auto _ : state) {
    auto attrs = hw::artifact_attrs(s.tables, a);
    auto power = hw::artifact_power(s.ratios, attrs.total);
    benchmark::DoNotOptimize(power);
  }
}
BENCHMARK(BM_AttributesAndPowerAtTheTop)->Unit(benchmark::kMicrosecond);

void BM_LoadAndCheckArtifactTables(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh loader each time: the files are read and parsed again.
    common::DataManager zh_cn(common::default_data_dir(), Region::zh_cn);
    common::DataManager zh_tw(common::default_data_dir(), Region::zh_tw);
    common::CheckContext ctx{common::default_data_dir(), zh_cn, zh_tw};
    common::CheckReport report;
    auto t = hw::HiredWareTables::load(zh_cn);
    hw::check_hired_ware(ctx, report);
    if (!t.ok() || !report.ok()) state.SkipWithError("the shipped artifact tables fail their check");
  }
}
BENCHMARK(BM_LoadAndCheckArtifactTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
