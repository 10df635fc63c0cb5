// The top-up ranking on the local service's store: 10,000 entrants' top-ups summed,
// ranked and paid in one transaction (target: under 500 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/random.h"
#include "bench_store.h"
#include "common/data_manager.h"
#include "localservice/operate_store.h"
#include "modules/activate_operate/activate_operate_cfg.h"

namespace {

using namespace court;
using namespace court::localservice;

constexpr int kEntrants = 10000;
constexpr int64_t kStart = 1798344000;
constexpr int64_t kEnd = kStart + 7 * 86400;

using bench::must;

struct Filled : bench::BenchStore {
  modules::activate_operate::ActivateOperateCfg cfg;
};

Filled& filled() {
  static Filled f = [] {
    Filled out;
    bench::open_bench_store(out, "court_topup_bench_", "service.sqlite");
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto cfg = modules::activate_operate::ActivateOperateCfg::load(data);
    if (!cfg.ok()) {
      std::fprintf(stderr, "the timed-operation tables do not open\n");
      std::abort();
    }
    out.cfg = std::move(*cfg);
    SqliteDb& db = *out.store->db();
    SeededRandom random(5);
    must(db.begin());
    for (int i = 1; i <= kEntrants; ++i) {
      bench::add_quick_role(db, i, "entrant" + std::to_string(i));
      // Two top-ups each, some of them before the run (not counted).
      for (int k = 0; k < 2; ++k) {
        const int64_t at = kStart - 86400 + static_cast<int64_t>(random.below(8 * 86400));
        must(add_topup(db, i, 60 + static_cast<int64_t>(random.below(12000)), at));
      }
    }
    must(OperateStore(db).put_run({102, 1021, kStart, kEnd, {}}));
    must(db.commit());
    return out;
  }();
  return f;
}

// Each pass ranks and pays inside a transaction rolled back after, so every pass pays.
void BM_RankAndPayTopUps(benchmark::State& state) {
  Filled& f = filled();
  SqliteDb& db = *f.store->db();
  const service::OperateRun run{102, 1021, kStart, kEnd, {}};
  for (auto _ : state) {
    must(db.begin());
    must(pay_topup_ranking(db, f.cfg.charge_rank(), run, kEnd));
    db.rollback();
  }
}
BENCHMARK(BM_RankAndPayTopUps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
