// One cooking through the local service: the request decided against the role's file
// (kitchen record, goods, the grade), its writes committed, the answer delivered
// (target: under 10 ms a cooking, the commit's sync included).
#include <benchmark/benchmark.h>

#include <string>

#include "bench_service.h"

namespace {

using namespace court;
using bench::must;

// A quick player's role at level 50 in zone 1 with enough of recipe 10001's
// ingredients for every iteration, and a cookware item.
void set_up(bench::ServiceRig& r) {
  bench::open_service_with_role(r, "court_kitchen_bench_", "王若雪");
  must(r.service->operator_set_level(r.role_id, 50).ok(), "level 50");
  for (int item : {72003, 72002, 72005, 72006}) {
    must(r.service->operator_give_item(r.role_id, item, 1000000).ok(), "the ingredients");
  }
  must(r.service->operator_give_item(r.role_id, 76003, 1).ok(), "the cookware");
}

bench::ServiceRig& rig() {
  static bench::ServiceRig r;
  static const bool ready = (set_up(r), true);
  (void)ready;
  return r;
}

void BM_CookThroughTheService(benchmark::State& state) {
  bench::ServiceRig& r = rig();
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
  rig().close();
  return 0;
}
