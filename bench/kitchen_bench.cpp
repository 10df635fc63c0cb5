// The court kitchen: one cooking's rules over the shipped tables (every check and the
// grade; target under 20 us) and the kitchen's data checks (target under 5 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "common/data_check.h"
#include "common/data_manager.h"
#include "modules/cooking/cooking_check.h"
#include "modules/cooking/cooking_rules.h"

namespace {

using namespace court;
namespace cooking = court::modules::cooking;

// Times the kitchen's rules and its data checks apart from any service or store. The rules
// benchmark takes its tables from shipped(), which loads them once and aborts the process if they
// do not load, and then repeats one fixed cooking. The checks benchmark keeps a loader of its own
// and runs the table checks through it.
const cooking::CookingData& shipped() {
  static const cooking::CookingData kData = [] {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto d = cooking::CookingData::load(data);
    if (!d.ok()) {
      std::fprintf(stderr, "the shipped tables do not load: %s\n", d.error().format().c_str());
      std::abort();
    }
    return std::move(d).value();
  }();
  return kData;
}

// Recipe 10003 with its extra question played (cookware 76009 held).
void BM_OneCookingsRules(benchmark::State& state) {
  const cooking::CookingData& data = shipped();
  cooking::KitchenRecord record;
  record.best_grade[10002] = 2;
  record.cooked = 10;
  const cooking::CookChoice choice{10003, 72009, {72100, 72105, 72102}, {{3, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 0}}};
  // Answers 1 for any item id, so the cooking is decided without a real stock of goods.
  const cooking::HeldCount held = [](int32_t) -> int64_t { return 1; };
  for (auto _ : state) {
    auto outcome = cooking::cook(data, record, 50, choice, held);
    if (!outcome.ok()) state.SkipWithError("the cooking was refused");
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_OneCookingsRules)->Unit(benchmark::kMicrosecond);

void BM_KitchenChecks(benchmark::State& state) {
  // Made once outside the loop, so constructing the loader is not timed.
  common::DataManager data(common::default_data_dir(), Region::zh_cn);
  for (auto _ : state) {
    // A new report for each pass, so results do not build up from one iteration to the next.
    common::CheckReport report;
    cooking::check_cooking_tables(data, report);
    if (!report.ok()) state.SkipWithError("the shipped kitchen tables have faults");
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_KitchenChecks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
