// The fashion contest's results on the local service's store: 10,000 entrants ranked
// three ways and paid in one transaction (target: under 500 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "base/random.h"
#include "common/data_manager.h"
#include "localservice/contest_service.h"
#include "localservice/service_store.h"

namespace {

using namespace court;
using namespace court::localservice;

constexpr int kEntrants = 10000;
constexpr int64_t kStart = 1798344000;

struct Filled {
  std::filesystem::path dir;
  std::unique_ptr<ServiceStore> store;
  modules::fashion_contest::ContestTables tables;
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
    out.dir = std::filesystem::temp_directory_path() / ("court_contest_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(out.dir);
    auto store = ServiceStore::open((out.dir / "service.sqlite").string(), 200);
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto tables = modules::fashion_contest::ContestTables::load(data);
    if (!store.ok() || !tables.ok()) {
      std::fprintf(stderr, "the store or the contest tables do not open\n");
      std::abort();
    }
    out.store = std::move(*store);
    out.tables = std::move(*tables);
    SqliteDb& db = *out.store->db();
    SeededRandom random(3);
    must(db.begin());
    ContestStore cs(db);
    must(cs.put_contest({kStart, kStart + 4 * 3600, kStart + 8 * 3600, 50001, 10001, {}, false}));
    for (int i = 1; i <= kEntrants; ++i) {
      const std::string name = "entrant" + std::to_string(i);
      must(db.exec("INSERT INTO accounts (id, name, password_hash, quick) VALUES (?, ?, '', 1)",
                   {int64_t{i}, std::string_view(name)}));
      must(db.exec("INSERT INTO roles (id, account_id, zone_id, name, career, sex) VALUES (?, ?, 1, ?, 1, 0)",
                   {int64_t{i}, int64_t{i}, std::string_view(name)}));
      StoredEntry e;
      e.role_id = i;
      e.rater_id = 10001 + static_cast<int32_t>(random.below(6));
      e.answers = 3;
      e.total = static_cast<int64_t>(random.below(20000));
      e.total_seq = i;
      if (i % 2 == 0) {
        e.flowers_given = static_cast<int64_t>(random.below(60));
        e.given_seq = i;
      }
      e.votes = static_cast<int64_t>(random.below(500));
      e.votes_seq = i;
      must(cs.put_entry(kStart, e));
    }
    must(db.commit());
    return out;
  }();
  return f;
}

void BM_ContestResults(benchmark::State& state) {
  Filled& f = filled();
  SqliteDb& db = *f.store->db();
  for (auto _ : state) {
    state.PauseTiming();
    must(db.exec("UPDATE contest_runs SET paid = 0 WHERE start = ?", {kStart}));
    must(db.exec("DELETE FROM contest_places WHERE start = ?", {kStart}));
    state.ResumeTiming();
    must(pay_contest(db, f.tables, kStart));
  }
  state.counters["entrants"] = kEntrants;
}
BENCHMARK(BM_ContestResults)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(filled().dir);
  return 0;
}
