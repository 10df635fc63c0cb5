// One cooking through the local service: the request decided against the role's file
// (kitchen record, goods, the grade), its writes committed, the answer delivered
// (target: under 10 ms a cooking, the commit's sync included).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "base/clock.h"
#include "engine/scheduler.h"
#include "localservice/local_game_service.h"

namespace {

using namespace court;
using namespace court::localservice;

struct Rig {
  ManualClock clock;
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
    if (!got) {
      std::fprintf(stderr, "no answer\n");
      std::abort();
    }
    return *got;
  }
};

void must(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s failed\n", what);
    std::abort();
  }
}

// A quick player's role at level 50 in zone 1 with enough of recipe 10001's
// ingredients for every iteration, and a cookware item.
void set_up(Rig& r) {
  r.dir = std::filesystem::temp_directory_path() / ("court_kitchen_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(r.dir);
  std::filesystem::create_directories(r.dir);
  LocalServiceSettings s;
  s.database_path = (r.dir / "service.db").string();
  s.hash_cost = HashCost::lowest();
  r.service = std::make_unique<LocalGameService>(r.scheduler, s);
  must(!r.service->store_error().has_value(), "opening the service");
  auto login = r.ask(&service::GameService::quick_login, service::QuickLoginRequest{std::string(64, 'd')});
  must(login.ok(), "quick login");
  r.session = login.value().session;
  must(r.ask(&service::GameService::enter_zone, service::EnterZoneRequest{r.session, 1}).ok(), "entry");
  auto role = r.ask(&service::GameService::create_role, service::CreateRoleRequest{r.session, 1, 1, 0, "王若雪"});
  must(role.ok(), "the role");
  r.role_id = role.value().id;
  must(r.service->operator_set_level(r.role_id, 50).ok(), "level 50");
  for (int item : {72003, 72002, 72005, 72006}) {
    must(r.service->operator_give_item(r.role_id, item, 1000000).ok(), "the ingredients");
  }
  must(r.service->operator_give_item(r.role_id, 76003, 1).ok(), "the cookware");
}

Rig& rig() {
  static Rig r;
  static const bool ready = (set_up(r), true);
  (void)ready;
  return r;
}

void BM_CookThroughTheService(benchmark::State& state) {
  Rig& r = rig();
  const service::CookRequest request{r.session, 1, 10001, 72003, {72002, 72005, 72006},
                                     {{2, 0}, {1, 76003}, {1, 0}, {2, 0}}};
  for (auto _ : state) {
    auto a = r.ask(&service::GameService::cook, request);
    if (!a.ok()) state.SkipWithError("the cooking was refused");
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_CookThroughTheService)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Rig& r = rig();
  r.service.reset();
  std::filesystem::remove_all(r.dir);
  return 0;
}
