// The prize section through the local service: a national ten-draw decided against the
// role's file, committed and answered (target: under 5 ms), and the rankings of an
// ended lantern run settled over 10,000 entrants and paid in one transaction (target:
// under 500 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/random.h"
#include "bench_service.h"
#include "bench_store.h"
#include "common/data_manager.h"
#include "localservice/operate_store.h"
#include "localservice/prize_service.h"

namespace {

using namespace court;
using namespace court::localservice;

constexpr int64_t kStart = 1798344000;
constexpr int64_t kEnd = kStart + 7 * 86400;
constexpr int kEntrants = 10000;

// A quick player's role with a national treasure run holding now.
bench::ServiceRig& rig() {
  static bench::ServiceRig r;
  static const bool ready = [] {
    r.clock.set_unix_seconds(kStart + 3600);
    bench::open_service_with_role(r, "court_prize_bench_", "王若雪", 7);
    bench::must(r.service->operator_start_run(105, 501, kStart, kEnd).ok(), "the run");
    bench::must(r.service->operator_give_item(r.role_id, 60143, 100000000).ok(), "the tickets");
    return true;
  }();
  (void)ready;
  return r;
}

void BM_TenDrawThroughTheService(benchmark::State& state) {
  bench::ServiceRig& r = rig();
  const service::TreasureDrawRequest request{r.session, 1, 501, 2};
  for (auto _ : state) {
    auto a = r.ask(&service::GameService::treasure_draw, request);
    if (!a.ok()) state.SkipWithError("the ten-draw was refused");
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_TenDrawThroughTheService)->Unit(benchmark::kMillisecond);

// 10,000 roles' lantern points in an ended run.
struct Filled : bench::BenchStore {
  PrizeRules rules;
};

Filled& filled() {
  static Filled f = [] {
    Filled out;
    bench::open_bench_store(out, "court_prize_rank_bench_", "service.sqlite");
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto cfg = modules::prize_draws::PrizeDrawsCfg::load(data);
    if (!cfg.ok()) {
      std::fprintf(stderr, "the prize tables do not open: %s\n", cfg.error().format().c_str());
      std::abort();
    }
    out.rules.cfg = std::move(*cfg);
    SqliteDb& db = *out.store->db();
    SeededRandom random(5);
    bench::must(db.begin());
    OperateStore os(db);
    for (int i = 1; i <= kEntrants; ++i) {
      bench::add_quick_role(db, i, "entrant" + std::to_string(i));
      bench::must(os.set_counter(i, 1001, "lantern", static_cast<int64_t>(random.below(900)),
                                 kStart + static_cast<int64_t>(random.below(7 * 86400))));
    }
    bench::must(os.put_run({111, 1001, kStart, kEnd, {}}));
    bench::must(db.commit());
    return out;
  }();
  return f;
}

// Each pass settles and pays inside a transaction rolled back after, so every pass pays.
void BM_SettleLanternRanking(benchmark::State& state) {
  Filled& f = filled();
  SqliteDb& db = *f.store->db();
  const service::OperateRun run{111, 1001, kStart, kEnd, {}};
  for (auto _ : state) {
    std::vector<service::Notice> notices;
    bench::must(db.begin());
    bench::must(pay_prize_rankings(db, f.rules, run, 480, notices));
    db.rollback();
    if (notices.size() != 20) state.SkipWithError("not every place was paid");
  }
}
BENCHMARK(BM_SettleLanternRanking)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rig().close();
  std::filesystem::remove_all(filled().dir);
  return 0;
}
