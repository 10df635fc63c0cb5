// Effect benchmarks: a catalogue lookup by id among a catalogue of the full size
// (970 rows), and one frame of 200 playing effects (their animations stepped by the
// scheduler). Targets: a lookup under 200 ns, a frame under 50 us (Release).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/clock.h"
#include "effect/effect_data_reader.h"
#include "effect/effect_manager.h"
#include "engine/scene.h"

namespace {

using namespace court;

constexpr int kRows = 970;

// Ids of the catalogue's form, five digits and words.
std::string id_of(int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%05d_effect%d", 10001 + n, n);
  return buf;
}

const effect::EffectDataReader& reader() {
  static const effect::EffectDataReader kReader = [] {
    std::vector<effect::EffectRow> rows;
    for (int n = 0; n < kRows; ++n) rows.push_back({id_of(n), 0, 0, 1, 0, 1 + n % 3, 0, 100, 24});
    return effect::EffectDataReader(std::move(rows), {}, {});
  }();
  return kReader;
}

void BM_LookupById(benchmark::State& state) {
  const auto& r = reader();
  std::vector<std::string> ids;
  for (int n = 0; n < kRows; n += 7) ids.push_back(id_of(n));
  ids.push_back("99999_missing");
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(r.find(ids[i]));
    if (++i == ids.size()) i = 0;
  }
}
BENCHMARK(BM_LookupById);

void BM_FrameOf200Effects(benchmark::State& state) {
  ManualClock clock;
  engine::Scene scene(clock);
  engine::SpriteFrameRegistry frames;
  effect::EffectManager manager(reader(), "/nonexistent", Region::zh_cn, scene.scheduler(), frames);
  auto group = std::make_shared<engine::Node>("node_effect");
  scene.add(group);
  for (int n = 0; n < 200; ++n) {
    if (!manager.play(id_of(n), *group, n % 2 == 0).ok()) state.SkipWithError("play failed");
  }
  for (auto _ : state) {
    clock.advance_ms(16);
    scene.scheduler().tick();
  }
  if (group->children().size() != 200) state.SkipWithError("the looping effects ended");
}
BENCHMARK(BM_FrameOf200Effects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
