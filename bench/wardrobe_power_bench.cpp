// The wardrobe's power: every shipped wearable worn at quality 5 and level 40, every
// set complete (target: under 100 us for the whole sum and its power).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <vector>

#include "common/attr.h"
#include "common/data_manager.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_growth.h"
#include "modules/fashion/fashion_sets.h"
#include "modules/fashion/wardrobe_power.h"

namespace {

using namespace court;
using namespace court::modules::fashion;

// Times the attribute sum and the power figure together over one fixed wardrobe. The shared
// instance is filled on first use, outside the timed loop, and is only read afterwards. Its worn
// list feeds the item sum, while its owned ids answer the set lookups through a callback.
struct Shipped {
  FashionData catalogue;
  GrowthTables growth;
  SetTables sets;
  common::FightRatios ratios;
  std::vector<WornWearable> worn;
  std::set<int32_t> owned;
};

const Shipped& shipped() {
  static const Shipped kShipped = [] {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    Shipped s;
    auto c = FashionData::load(data);
    auto g = GrowthTables::load(data);
    auto t = SetTables::load(data);
    auto r = common::FightRatios::load(data);
    // All four results are checked before any is moved from, since a failed one holds no table to
    // take.
    if (!c.ok() || !g.ok() || !t.ok() || !r.ok()) {
      std::fprintf(stderr, "the shipped tables do not load\n");
      std::abort();
    }
    s.catalogue = std::move(*c);
    s.growth = std::move(*g);
    s.sets = std::move(*t);
    s.ratios = std::move(*r);
    // Worn items carry experience rather than a level, so the top level is converted once for all
    // of them.
    const int64_t top = s.growth.exp_to_reach(kTopReinforceLevel);
    for (const FashionItem& item : s.catalogue.items()) {
      s.worn.push_back({item.id, kTopQuality, top});
      s.owned.insert(item.id);
    }
    return s;
  }();
  return kShipped;
}

void BM_FullWardrobePower(benchmark::State& state) {
  const Shipped& s = shipped();
  const OwnsItem owns = [&s](int32_t id) { return s.owned.count(id) > 0; };
  for (auto _ : state) {
    // Fresh totals for each pass; kept outside the loop, they would add up from one pass to the
    // next.
    WardrobeAttrs totals;
    add_worn_items(totals, s.catalogue, s.growth, s.worn);
    for (int sex : {0, 1}) totals.add_role(set_attr_values(s.sets, sex, owns));
    auto power = wardrobe_power(s.ratios, totals);
    benchmark::DoNotOptimize(power);
  }
  state.counters["wearables"] = static_cast<double>(s.worn.size());
}
BENCHMARK(BM_FullWardrobePower)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
