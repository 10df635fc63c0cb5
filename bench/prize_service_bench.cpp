// The prize section through the local service: a national ten-draw decided against the
// role's file, committed and answered (target: under 5 ms), and the rankings of an
// ended lantern run settled over 10,000 entrants and paid in one transaction (target:
// under 500 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "base/clock.h"
#include "base/random.h"
#include "bench_store.h"
#include "common/data_manager.h"
#include "engine/scheduler.h"
#include "localservice/local_game_service.h"
#include "localservice/operate_store.h"
#include "localservice/prize_service.h"

namespace {

using namespace court;
using namespace court::localservice;

constexpr int64_t kStart = 1798344000;
constexpr int64_t kEnd = kStart + 7 * 86400;
constexpr int kEntrants = 10000;

void must_be(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s failed\n", what);
    std::abort();
  }
}

struct Rig {
  ManualClock clock{0, kStart + 3600};
  engine::Scheduler scheduler{clock};
  std::filesystem::path dir;
  std::unique_ptr<LocalGameService> service;
  std::string session;
  int64_t role_id = 0;

  template <class T, class Req>
  service::Answer<T> ask(void (service::GameService::*request)(const Req&, service::Callback<T>), const Req& req) {
    std::optional<service::Answer<T>> got;
    (service.get()->*request)(req, [&](const service::Answer<T>& a) { got = a; });
    for (int i = 0; i < 1000 && !got; ++i) scheduler.tick();
    must_be(got.has_value(), "an answer");
    return *got;
  }
};

// A quick player's role with a national treasure run holding now.
Rig& rig() {
  static Rig r;
  static const bool ready = [] {
    r.dir = std::filesystem::temp_directory_path() / ("court_prize_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(r.dir);
    std::filesystem::create_directories(r.dir);
    LocalServiceSettings s;
    s.database_path = (r.dir / "service.db").string();
    s.hash_cost = HashCost::lowest();
    s.random_seed = 7;
    r.service = std::make_unique<LocalGameService>(r.scheduler, s);
    must_be(!r.service->store_error().has_value(), "opening the service");
    auto login = r.ask(&service::GameService::quick_login, service::QuickLoginRequest{std::string(64, 'd')});
    must_be(login.ok(), "quick login");
    r.session = login.value().session;
    must_be(r.ask(&service::GameService::enter_zone, service::EnterZoneRequest{r.session, 1}).ok(), "entry");
    auto role = r.ask(&service::GameService::create_role, service::CreateRoleRequest{r.session, 1, 1, 0, "王若雪"});
    must_be(role.ok(), "the role");
    r.role_id = role.value().id;
    must_be(r.service->operator_start_run(105, 501, kStart, kEnd).ok(), "the run");
    must_be(r.service->operator_give_item(r.role_id, 60143, 100000000).ok(), "the tickets");
    return true;
  }();
  (void)ready;
  return r;
}

void BM_TenDrawThroughTheService(benchmark::State& state) {
  Rig& r = rig();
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
  Rig& r = rig();
  r.service.reset();
  std::filesystem::remove_all(r.dir);
  std::filesystem::remove_all(filled().dir);
  return 0;
}
