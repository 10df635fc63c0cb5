// Every hero's attributes and power: 75 heroes at varied awakening, every art at the
// top, every study node lit, every fate fully lit, the wardrobe's values for heroes and
// ten active buffs, through the service's one list of sources (target: under 200 us
// for all 75).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "common/data_manager.h"
#include "localservice/hero_service.h"

namespace {

using namespace court;
using namespace court::localservice;

struct Shipped {
  HeroRules rules;
  RoleHeroSide side;
  std::vector<StoredHero> heroes;
};

const Shipped& shipped() {
  static const Shipped kShipped = [] {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto rules = load_hero_rules(data);
    if (!rules.ok()) {
      std::fprintf(stderr, "the shipped tables do not load: %s\n", rules.error().format().c_str());
      std::abort();
    }
    Shipped s;
    s.rules = std::move(*rules);
    for (const auto& art : s.rules.core.arts()) s.side.art_levels[art.id] = modules::hero::kArtTop;
    s.side.wardrobe_heroes = {{1, 1200}, {2, 300}, {3, 300}, {101, 540}};
    // Ten buffs that change attributes, active for the hour.
    for (const auto& b : s.rules.buffs.buffs()) {
      if (s.side.buffs.size() == 10) break;
      s.side.buffs.push_back({b.id, 0, 3600});
    }
    s.side.now = 60;
    std::set<int32_t> nodes;
    for (const auto& n : s.rules.study.nodes()) nodes.insert(n.point_id);
    std::map<int32_t, int> fates;
    for (const auto& f : s.rules.fates.open_rows()) {
      fates[f.fate_id] = static_cast<int>(s.rules.fates.stars_of(f.fate_id).size());
    }
    for (const auto& h : s.rules.core.roster()) {
      StoredHero stored;
      stored.hero_id = h.hero_id;
      stored.star = 6;
      stored.breakthrough = 30;
      stored.awake_level = h.hero_id % 9;
      stored.lit_nodes = nodes;
      stored.fate_stars = fates;
      s.heroes.push_back(std::move(stored));
    }
    return s;
  }();
  return kShipped;
}

void BM_EveryHeroPower(benchmark::State& state) {
  const Shipped& s = shipped();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const StoredHero& h : s.heroes) {
      auto totals = hero_totals(s.rules, s.side, h);
      if (totals.ok()) sum += totals->shown_power;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["heroes"] = static_cast<double>(s.heroes.size());
  state.counters["buffs"] = static_cast<double>(s.side.buffs.size());
}
BENCHMARK(BM_EveryHeroPower)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
