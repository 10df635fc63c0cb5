// The festival section on the local service's file: a closed fashion-making run's
// ranking of 10,000 declared designs settled and its 100 places paid by the first
// request after the close, and a dungeon run's ranking of 10,000 roles' stage scores
// (target: under 500 ms each).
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

constexpr int kEntrants = 10000;
constexpr int64_t kMorning = 1797814800;  // 2026-12-21 09:00 in the service's zone
constexpr int64_t kDay = 86400;

struct Rig : bench::ServiceRig {
  std::unique_ptr<SqliteDb> db;  // a second connection, to write each run's entrants
  int32_t next_sub = 9000;       // the making runs, one an iteration
  int32_t next_dungeon = 10001;  // the dungeon's runs, one an iteration
};

void set_up(Rig& r) {
  r.clock.set_unix_seconds(kMorning);
  const LocalServiceSettings s = bench::open_service_with_role(r, "court_festival_bench_", "设计者", 1);
  auto db = SqliteDb::open(s.database_path, 2000);
  must(db.ok(), "a second connection");
  r.db = std::move(db).value();
  SqliteDb& d = *r.db;
  must(d.begin().ok(), "begin");
  for (int i = 0; i < kEntrants; ++i) bench::add_quick_role(d, 100000 + i, "rival" + std::to_string(i));
  must(d.commit().ok(), "commit");
}

Rig& rig() {
  static Rig r;
  static const bool ready = (set_up(r), true);
  (void)ready;
  return r;
}

// A run of `type` that ended a minute ago, its entrants' rows written by `fill`.
template <class Fill>
void ended_run(Rig& r, int type, int32_t sub, Fill fill) {
  const int64_t now = r.clock.unix_seconds();
  must(r.service->operator_start_run(type, sub, now - 2 * kDay, now + 60).ok(), "the run");
  SeededRandom random(static_cast<uint64_t>(sub));
  must(r.db->begin().ok(), "begin");
  for (int i = 0; i < kEntrants; ++i) fill(100000 + i, static_cast<int64_t>(random.below(12000)), now - kDay + i);
  must(r.db->commit().ok(), "commit");
  r.clock.set_unix_seconds(now + 120);
}

void asked_after(Rig& r, int32_t sub) {
  auto a = r.ask(&service::GameService::making_state, service::FestivalRunRequest{r.session, 1, sub});
  benchmark::DoNotOptimize(a);
}

void BM_PayAMakingRankingOf10000Designs(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t sub = r.next_sub++;
    ended_run(r, 127, sub, [&](int64_t role, int64_t points, int64_t at) {
      must(r.db->exec("INSERT INTO making_designs (role_id, sub_id, points, points_at, declared_at, tags, occasions)"
                      " VALUES (?, ?, ?, ?, ?, '2,5,10,12', '1,9')",
                      {role, int64_t{sub}, points, at, at})
               .ok(),
           "a design");
    });
    state.ResumeTiming();
    asked_after(r, sub);
  }
  state.counters["entrants"] = kEntrants;
}
BENCHMARK(BM_PayAMakingRankingOf10000Designs)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PayADungeonRankingOf10000Roles(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t sub = r.next_dungeon++;
    const int32_t first = 10000 + 1000 * (sub - 10001) + 1;
    ended_run(r, 124, sub, [&](int64_t role, int64_t score, int64_t at) {
      for (int32_t stage = first; stage < first + 3; ++stage) {
        must(r.db->exec("INSERT INTO festival_stages (role_id, sub_id, stage, stars, score, plays, score_at)"
                        " VALUES (?, ?, ?, 3, ?, 1, ?)",
                        {role, int64_t{sub}, int64_t{stage}, score + stage, at})
                 .ok(),
             "a stage");
      }
    });
    state.ResumeTiming();
    asked_after(r, sub);
  }
  state.counters["entrants"] = kEntrants;
}
// One iteration a shipped run (10001-10003).
BENCHMARK(BM_PayADungeonRankingOf10000Roles)->Unit(benchmark::kMillisecond)->Iterations(3);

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
