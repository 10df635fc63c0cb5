// The fashion contest's results on the local service's store: 10,000 entrants ranked
// three ways and paid in one transaction (target: under 500 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/random.h"
#include "bench_store.h"
#include "common/data_manager.h"
#include "localservice/contest_service.h"

namespace {

using namespace court;
using namespace court::localservice;

// Also reported as the "entrants" counter, so the printed figure follows the size of the fill.
constexpr int kEntrants = 10000;
// Identifies the one contest: the entries, the reset and the payment all use this start, so they
// must agree on it.
constexpr int64_t kStart = 1798344000;

using bench::must;

struct Filled : bench::BenchStore {
  modules::fashion_contest::ContestTables tables;
};

// Builds the contest once, on first use, and keeps it for the whole process; the benchmark changes
// this shared store, so it has to reset it itself.
Filled& filled() {
  static Filled f = [] {
    Filled out;
    bench::open_bench_store(out, "court_contest_bench_", "service.sqlite");
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto tables = modules::fashion_contest::ContestTables::load(data);
    if (!tables.ok()) {
      std::fprintf(stderr, "the contest tables do not open\n");
      std::abort();
    }
    out.tables = std::move(*tables);
    SqliteDb& db = *out.store->db();
    // A fixed seed gives the same scores on every run, which keeps timings comparable.
    SeededRandom random(3);
    // Roles and entries go through this same connection, so a single commit covers them both.
    must(db.begin());
    ContestStore cs(db);
    must(cs.put_contest({kStart, kStart + 4 * 3600, kStart + 8 * 3600, 50001, 10001, {}, false}));
    for (int i = 1; i <= kEntrants; ++i) {
      bench::add_quick_role(db, i, "entrant" + std::to_string(i));
      StoredEntry e;
      e.role_id = i;
      e.rater_id = 10001 + static_cast<int32_t>(random.below(6));
      e.answers = 3;
      e.total = static_cast<int64_t>(random.below(20000));
      // Each entrant has its own sequence number, so two entries with equal totals still differ.
      e.total_seq = i;
      // Only even ids give flowers: 5,000 of the 10,000 entries, while the rest keep the defaults
      // for both fields.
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
    // Puts the contest back to unpaid with no places before each payment, outside the timed part,
    // so all five iterations have the full ranking to do.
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
  // Returns the store the benchmark used, or builds it first if a filter left the benchmark out.
  std::filesystem::remove_all(filled().dir);
  return 0;
}
