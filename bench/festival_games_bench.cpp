// The cake and climb rankings on the local service's store: 10,000 entrants of each,
// ranked and paid in one transaction (target: under 500 ms for both).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "bench_store.h"
#include "common/data_manager.h"
#include "localservice/festival_games_service.h"
#include "localservice/operate_store.h"

namespace {

using namespace court;
using namespace court::localservice;
namespace fg = court::modules::festival_games;

// Measures ranking and paying two finished festival runs, cake and climb, that share the same
// entrants. filled() builds a temporary store once, with the rules, the roles, their counters and
// both runs, and the benchmark then pays both runs from it in each pass. Passes stay comparable
// because each one's transaction is rolled back, leaving the store as filled() committed it.
constexpr int kEntrants = 10000;
constexpr int64_t kStart = 1798344000;
constexpr int64_t kEnd = kStart + 7 * 86400;
const service::OperateRun kCakeRun{fg::kCakeType, 1291, kStart, kEnd, {}};
const service::OperateRun kClimbRun{fg::kClimbType, 1311, kStart, kEnd, {}};

using bench::must;

struct Filled : bench::BenchStore {
  FestivalGamesRules rules;
};

Filled& filled() {
  static Filled f = [] {
    Filled out;
    bench::open_bench_store(out, "court_festival_games_bench_", "service.sqlite");
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto rules = festival_games_rules(data);
    if (!rules.ok()) {
      std::fprintf(stderr, "the festival games' tables do not open: %s\n", rules.error().format().c_str());
      std::abort();
    }
    out.rules = std::move(*rules);
    SqliteDb& db = *out.store->db();
    OperateStore os(db);
    // The fixed seed and the fixed order of draws (time, cake, climb) give the same entrants in
    // every process.
    SeededRandom random(5);
    // One transaction holds all the inserts, which spares SQLite a commit for each of the 10,000
    // entrants.
    must(db.begin());
    for (int i = 1; i <= kEntrants; ++i) {
      bench::add_quick_role(db, i, "entrant" + std::to_string(i));
      // Both counters of an entrant share this time, drawn from the seven days of the run.
      const int64_t at = kStart + static_cast<int64_t>(random.below(7 * 86400));
      must(os.set_counter(i, kCakeRun.sub_id, kCakeCounter, static_cast<int64_t>(random.below(12000)), at));
      must(os.set_counter(i, kClimbRun.sub_id, kClimbCounter, 10000 * static_cast<int64_t>(random.below(400)), at));
    }
    must(os.put_run(kCakeRun));
    must(os.put_run(kClimbRun));
    must(db.commit());
    return out;
  }();
  return f;
}

// Each pass ranks and pays both runs inside a transaction rolled back after, so every
// pass pays.
void BM_RankAndPayCakeAndClimb(benchmark::State& state) {
  Filled& f = filled();
  SqliteDb& db = *f.store->db();
  for (auto _ : state) {
    // A fresh list for each pass, so notices do not pile up; both payments append to the same one.
    std::vector<service::Notice> notices;
    must(db.begin());
    must(pay_festival_games_ranking(db, f.rules, kCakeRun, 480, notices));
    must(pay_festival_games_ranking(db, f.rules, kClimbRun, 480, notices));
    // Nothing pauses the timer, so the begin and this rollback count in the measured time.
    db.rollback();
    benchmark::DoNotOptimize(notices);
  }
}
BENCHMARK(BM_RankAndPayCakeAndClimb)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(filled().dir);
  return 0;
}
