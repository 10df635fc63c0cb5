// The two start-up paths over the feature registry: `court run`'s road for a
// returning player (no drawing) and `court check` over the shipped data.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>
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
// A pack cooked from the shipped tables (empty: the text files).
std::string g_pack;

ClientSettings returning_player() {
  ClientSettings s;
  s.device_dir = (g_folder / "device").string();
  s.service_file = (g_folder / "service" / "service.db").string();
  s.pack_file = g_pack;
  return s;
}

std::string run_road();

double ms_of(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median_of(int n, const std::function<void()>& f) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(ms_of(f));
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs a program to its end (output thrown away).
void run_process(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

// Loads every shipped table of both regions, as the table check does.
void load_all_tables() {
  const std::string dir = court::common::default_data_dir();
  court::common::DataManager zh_cn(dir, court::Region::zh_cn);
  court::common::DataManager zh_tw(dir, court::Region::zh_tw);
  for (const auto& name : (*zh_cn.listing())->defaults) benchmark::DoNotOptimize(zh_cn.get(name).ok());
  for (const auto& name : (*zh_cn.listing())->variants) benchmark::DoNotOptimize(zh_tw.get(name).ok());
}

// The start-up rows: medians of 20 runs, side by side in one run.
void print_rows() {
  std::printf("\nthe issue's start-up rows (medians of 20 runs):\n");
  g_pack.clear();
  const double text = median_of(20, [] { benchmark::DoNotOptimize(run_road().size()); });
  g_pack = (g_folder / "court.pack").string();
  const double pack = median_of(20, [] { benchmark::DoNotOptimize(run_road().size()); });
  g_pack.clear();
  std::printf("%-58s %7.2f ms text, %7.2f ms pack  (target under 100 ms) %s\n",
              "returning player's road in process (virtual clock)", text, pack,
              std::max(text, pack) < 100 ? "MET" : "NOT MET");
  const std::string device = (g_folder / "device").string();
  const std::string service = (g_folder / "service" / "service.db").string();
  const double process = median_of(20, [&] {
    run_process({BENCH_COURT, "run", "--device", device, "--service", service});
  });
  const double process_pack = median_of(20, [&] {
    run_process({BENCH_COURT, "run", "--device", device, "--service", service, "--pack",
                 (g_folder / "court.pack").string()});
  });
  const double nothing = median_of(20, [] { run_process({"/bin/true"}); });
  std::printf("%-58s %7.2f ms text, %7.2f ms pack, /bin/true %.2f ms  (target under 100 ms) %s\n",
              "`court run`, returning player, whole process", process, process_pack, nothing,
              process < 100 ? "MET" : "NOT MET");

  const std::string dir = court::common::default_data_dir();
  const double loading = median_of(20, load_all_tables);
  const double table_check = median_of(20, [&] {
    court::common::DataManager zh_cn(dir, court::Region::zh_cn);
    court::common::DataManager zh_tw(dir, court::Region::zh_tw);
    court::common::CheckContext ctx{dir, zh_cn, zh_tw};
    court::common::CheckReport report;
    court::common::check_tables(ctx, report);
  });
  std::printf("%-58s %7.2f ms check, %7.2f ms loading  (target no slower than loading) %s\n",
              "the table part of `court check` vs loading every table", table_check, loading,
              table_check <= loading * 1.1 ? "MET" : "NOT MET");
  const double check = median_of(20, [&] { run_process({BENCH_COURT, "check"}); });
  std::printf("%-58s %7.2f ms whole process (GL context started alongside the tables and layouts)\n",
              "`court check` on the shipped data", check);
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
  run_process({BENCH_COURT, "cook", "--out", (g_folder / "court.pack").string()});
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_rows();
  fs::remove_all(g_folder);
  return 0;
}
