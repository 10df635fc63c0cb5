// The two start-up paths over the feature registry: `court run`'s road for a
// returning player (no drawing) and `court check` over the shipped data.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/client.h"
#include "app/features.h"
#include "app/run_script.h"
#include "base/clock.h"
#include "common/data_check.h"
#include "common/data_manager.h"
#include "common/feature_registry.h"

namespace {

namespace fs = std::filesystem;
using court::app::Client;
using court::app::ClientSettings;
using court::app::Runner;
using court::app::Screen;

// The device folder and service file of the returning player, made by a first run.
fs::path g_folder;

ClientSettings returning_player() {
  ClientSettings s;
  s.device_dir = (g_folder / "device").string();
  s.service_file = (g_folder / "service" / "service.db").string();
  return s;
}

// `court run`'s road: create, start, the built-in road to the main screen. Empty on
// success, else what failed.
std::string run_road() {
  // The clock starts at the wall time, as `court run`'s does.
  court::ManualClock clock(0, static_cast<int64_t>(std::time(nullptr)));
  auto client = Client::create(clock, returning_player());
  if (!client.ok()) return client.error().format();
  Runner runner(**client, clock, [](const std::string&) {});
  if (auto st = (*client)->start(); !st.ok()) return st.error().format();
  if (auto st = runner.run_default_road(); !st.ok()) return st.error().format();
  if ((*client)->screen() != Screen::main) return "the road did not end on the main screen";
  return {};
}

void BM_ReturningPlayerRoad(benchmark::State& state) {
  for (auto _ : state) {
    std::string failed = run_road();
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      break;
    }
  }
}
BENCHMARK(BM_ReturningPlayerRoad)->Unit(benchmark::kMillisecond);

void BM_CheckShippedData(benchmark::State& state) {
  const std::string dir = court::common::default_data_dir();
  for (auto _ : state) {
    court::common::DataManager zh_cn(dir, court::Region::zh_cn);
    court::common::DataManager zh_tw(dir, court::Region::zh_tw);
    court::common::CheckContext ctx{dir, zh_cn, zh_tw};
    court::common::CheckReport report;
    court::common::FeatureRegistry features;
    court::app::register_features(features);
    court::common::run_checks(features, ctx, report);
    if (!report.ok()) {
      state.SkipWithError(report.errors().front().format().c_str());
      break;
    }
    benchmark::DoNotOptimize(report.errors().data());
  }
}
BENCHMARK(BM_CheckShippedData)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_folder = fs::temp_directory_path() / ("court_boot_bench_" + std::to_string(::getpid()));
  fs::remove_all(g_folder);
  fs::create_directories(g_folder / "service");
  // The first run makes the account and its role; every timed run returns to them.
  std::string failed = run_road();
  if (!failed.empty()) {
    std::fprintf(stderr, "the first run failed: %s\n", failed.c_str());
    fs::remove_all(g_folder);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g_folder);
  return 0;
}
