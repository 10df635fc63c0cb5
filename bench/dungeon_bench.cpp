// The stage dungeons on the local service's file: one normal fight through the service
// (target: under 2 ms) and both fashion rankings of 10,000 roles settled at a day's end
// (target: under 500 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/random.h"
#include "bench_service.h"
#include "bench_store.h"
#include "platform/sqlite_db.h"

namespace {

using namespace court;
using namespace court::localservice;
using bench::must;

constexpr int kOthers = 9999;             // the roles besides the player's
constexpr int64_t kMorning = 1798329600;  // 08:00 in the service's zone
constexpr int64_t kDay = 86400;

struct Rig : bench::ServiceRig {
  std::unique_ptr<SqliteDb> db;  // a second connection, to reset counts between runs
  int64_t day = 0;               // the service day the scores are of
};

// 9,999 roles with fashion sums of the day and ever, then the player with entry
// currency for every fight.
void set_up(Rig& r) {
  r.clock.set_unix_seconds(kMorning);
  const LocalServiceSettings s = bench::open_service_with_role(r, "court_dungeon_bench_", "闯关者", 1);
  auto first = r.ask(&service::GameService::dungeon_state,
                     service::DungeonRequest{r.session, 1, service::DungeonKind::normal});
  must(first.ok(), "the first request");
  must(r.service->operator_give_item(r.role_id, 10002, 1000000000).ok(), "entry currency");
  auto db = SqliteDb::open(s.database_path, 2000);
  must(db.ok(), "a second connection");
  r.db = std::move(db).value();
  SqliteDb& d = *r.db;
  r.day = (kMorning + 8 * 3600) / kDay;
  SeededRandom random(9);
  must(d.begin().ok(), "begin");
  for (int i = 0; i < kOthers; ++i) {
    const int64_t id = 100000 + i;
    bench::add_quick_role(d, id, "rival" + std::to_string(i));
    const int64_t best = 1000 + static_cast<int64_t>(random.below(300000));
    must(d.exec("INSERT INTO dungeon_totals (role_id, best, best_seq, day, day_total, day_seq) VALUES (?, ?, ?, ?, ?, ?)",
                {id, best, static_cast<int64_t>(i + 1), r.day, best / 2, static_cast<int64_t>(i + 1)})
             .ok(),
         "totals");
  }
  must(d.commit().ok(), "commit");
}

Rig& rig() {
  static Rig r;
  static const bool ready = (set_up(r), true);
  (void)ready;
  return r;
}

void BM_FightANormalStage(benchmark::State& state) {
  Rig& r = rig();
  const service::DungeonFightRequest request{r.session, 1, service::DungeonKind::normal, 10001, {}};
  for (auto _ : state) {
    state.PauseTiming();
    must(r.db->exec("UPDATE dungeon_stages SET spent = 0").ok(), "reset");
    state.ResumeTiming();
    auto a = r.ask(&service::GameService::dungeon_fight, request);
    if (!a.ok()) state.SkipWithError("the fight was refused");
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FightANormalStage)->Unit(benchmark::kMillisecond);

void BM_SettleBothRankingsOf10000Roles(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) {
    state.PauseTiming();
    // The scores are of the day about to end; the clock moves into the next.
    must(r.db->exec("UPDATE dungeon_totals SET day = ?", {r.day}).ok(), "the day's scores");
    r.day += 1;
    r.clock.set_unix_seconds(r.day * kDay - 8 * 3600 + 60);
    state.ResumeTiming();
    must(r.service->settle_dungeon_ranks().ok(), "settlement");
  }
  state.counters["roles"] = kOthers + 1;
}
BENCHMARK(BM_SettleBothRankingsOf10000Roles)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Rig& r = rig();
  r.db.reset();
  r.close();
  return 0;
}
