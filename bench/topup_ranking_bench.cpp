// The top-up ranking on the local service's store: 10,000 entrants' top-ups summed,
// ranked and paid in one transaction (target: under 500 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "base/random.h"
#include "common/data_manager.h"
#include "localservice/operate_store.h"
#include "localservice/service_store.h"
#include "modules/activate_operate/activate_operate_cfg.h"

namespace {

using namespace court;
using namespace court::localservice;

constexpr int kEntrants = 10000;
constexpr int64_t kStart = 1798344000;
constexpr int64_t kEnd = kStart + 7 * 86400;

struct Filled {
  std::filesystem::path dir;
  std::unique_ptr<ServiceStore> store;
  modules::activate_operate::ActivateOperateCfg cfg;
};

void must(const Status& st) {
  if (!st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().format().c_str());
    std::abort();
  }
}

Filled& filled() {
  static Filled f = [] {
    Filled out;
    out.dir = std::filesystem::temp_directory_path() / ("court_topup_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(out.dir);
    auto store = ServiceStore::open((out.dir / "service.sqlite").string(), 200);
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto cfg = modules::activate_operate::ActivateOperateCfg::load(data);
    if (!store.ok() || !cfg.ok()) {
      std::fprintf(stderr, "the store or the timed-operation tables do not open\n");
      std::abort();
    }
    out.store = std::move(*store);
    out.cfg = std::move(*cfg);
    SqliteDb& db = *out.store->db();
    SeededRandom random(5);
    must(db.begin());
    for (int i = 1; i <= kEntrants; ++i) {
      const std::string name = "entrant" + std::to_string(i);
      must(db.exec("INSERT INTO accounts (id, name, password_hash, quick) VALUES (?, ?, '', 1)",
                   {int64_t{i}, std::string_view(name)}));
      must(db.exec("INSERT INTO roles (id, account_id, zone_id, name, career, sex) VALUES (?, ?, 1, ?, 1, 0)",
                   {int64_t{i}, int64_t{i}, std::string_view(name)}));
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
