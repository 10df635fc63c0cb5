// The arenas on the local service's file with 10,000 roles on each ladder, in the
// tiered arena and on the board: one challenge through the service (target: under
// 2 ms) and one day's settlement of every ranking (target: under 500 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/random.h"
#include "bench_service.h"
#include "bench_store.h"
#include "localservice/arena_service.h"
#include "platform/sqlite_db.h"

namespace {

using namespace court;
using namespace court::localservice;
using bench::must;

constexpr int kOthers = 9999;          // the roles besides the player's
constexpr int64_t kMorning = 1798329600;  // 08:00 in the service's zone
constexpr int64_t kDay = 86400;

struct Rig : bench::ServiceRig {
  std::unique_ptr<SqliteDb> db;  // a second connection, to reset counts between runs
  int64_t foe = 0;
};

// 9,999 roles of zone 1 on both ladders, in the tiered arena at random scores and on
// the board at random best stages, then the player at the bottom.
void set_up(Rig& r) {
  r.clock.set_unix_seconds(kMorning);
  const LocalServiceSettings s = bench::open_service_with_role(r, "court_arena_bench_", "擂主", 1);
  must(r.service->operator_set_level(r.role_id, 90).ok(), "level 90");
  must(r.service->operator_set_attributes(r.role_id, {{13, 1000}}).ok(), "power");

  auto db = SqliteDb::open(s.database_path, 2000);
  must(db.ok(), "a second connection");
  r.db = std::move(db).value();
  SqliteDb& d = *r.db;
  SeededRandom random(9);
  ArenaStore as(d);
  must(d.begin().ok(), "begin");
  for (int i = 0; i < kOthers; ++i) {
    const int64_t id = 100000 + i;
    bench::add_quick_role(d, id, "rival" + std::to_string(i));
    must(d.exec("INSERT INTO role_attributes (role_id, attr_id, value) VALUES (?, 13, ?)",
                {id, static_cast<int64_t>(2000 + random.below(100000))})
             .ok(),
         "attributes");
    must(as.join(1, 1, id).ok() && as.join(2, 0, id).ok(), "ladders");
    must(as.put_tier({id, 1, static_cast<int64_t>(random.below(1000)), i + 1, 0, 0}).ok(), "tier");
    StoredClimb c;
    c.role_id = id;
    c.zone_id = 1;
    c.open_stage = 10001;
    c.best_stage = 10000 + static_cast<int32_t>(random.below(1000));
    c.best_seq = i + 1;
    must(as.put_climb(c).ok(), "climb");
  }
  must(d.commit().ok(), "commit");
  // The player joins at the bottom (10,000); the one above is the strongest of all, so
  // every challenge is a loss and the ladder stays put.
  auto st = r.ask(&service::GameService::arena_state, service::ArenaRequest{r.session, 1, service::ArenaLadder::zone});
  must(st.ok() && st.value().rank == kOthers + 1, "joining");
  r.foe = 100000 + kOthers - 1;
  must(d.exec("UPDATE role_attributes SET value = 100000000 WHERE role_id = ?", {r.foe}).ok(), "the foe");
}

Rig& rig() {
  static Rig r;
  static const bool ready = (set_up(r), true);
  (void)ready;
  return r;
}

void BM_ChallengeOnA10000RoleLadder(benchmark::State& state) {
  Rig& r = rig();
  const service::ArenaChallengeRequest request{r.session, 1, service::ArenaLadder::zone, r.foe};
  for (auto _ : state) {
    state.PauseTiming();
    must(r.db->exec("UPDATE arena_days SET free_used = 0").ok(), "reset");
    state.ResumeTiming();
    auto a = r.ask(&service::GameService::arena_challenge, request);
    if (!a.ok()) state.SkipWithError("the challenge was refused");
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_ChallengeOnA10000RoleLadder)->Unit(benchmark::kMillisecond);

void BM_SettleADayOf10000Roles(benchmark::State& state) {
  Rig& r = rig();
  int64_t day = 1;
  for (auto _ : state) {
    state.PauseTiming();
    r.clock.set_unix_seconds(kMorning + day++ * kDay);
    state.ResumeTiming();
    must(r.service->settle_arenas().ok(), "settlement");
  }
  state.counters["roles"] = kOthers + 1;
}
BENCHMARK(BM_SettleADayOf10000Roles)->Unit(benchmark::kMillisecond)->Iterations(5);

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
