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
#include <cstdlib>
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
#include "platform/password_hash.h"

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

// Runs a program to its end and returns what it printed on its standard output.
std::string run_process_output(const std::vector<std::string>& args) {
  std::string command;
  for (const auto& a : args) command += "'" + a + "' ";
  command += "2>/dev/null";
  std::string out;
  if (FILE* f = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    ::pclose(f);
  }
  return out;
}

// The sum of the "timing <name> N ms" lines of a `--timings` transcript whose name
// starts with `prefix`.
double timing_sum(const std::string& transcript, const std::string& prefix) {
  double sum = 0;
  size_t at = 0;
  const std::string lead = "timing " + prefix;
  while ((at = transcript.find(lead, at)) != std::string::npos) {
    const size_t end = transcript.find(" ms", at);
    const size_t num = transcript.rfind(' ', end - 1);
    sum += std::strtod(transcript.c_str() + num + 1, nullptr);
    at = end;
  }
  return sum;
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

  // The shots' road: the whole process against what it reports for the GL start and
  // the shots (each shot's draw, read-back and PNG write), medians of 5 runs.
  const std::string shots_dir = (g_folder / "shots").string();
  std::vector<double> whole, gl_and_draws;
  for (int i = 0; i < 5; ++i) {
    fs::remove_all(shots_dir);
    std::string transcript;
    whole.push_back(ms_of([&] {
      transcript = run_process_output({BENCH_COURT, "run", "--timings", "--device", device, "--service", service,
                                       "--shots", shots_dir});
    }));
    gl_and_draws.push_back(timing_sum(transcript, "GL start") + timing_sum(transcript, "shot "));
  }
  std::sort(whole.begin(), whole.end());
  std::sort(gl_and_draws.begin(), gl_and_draws.end());
  const double w = whole[2], g = gl_and_draws[2];
  std::printf("%-58s %7.2f ms whole, %7.2f ms GL start + shots  (target under 2x) %.2fx %s\n",
              "`court run --shots`, returning player", w, g, g > 0 ? w / g : 0.0,
              g > 0 && w < 2 * g ? "MET" : "NOT MET");

  // Password hashing, measured apart: its cost is kept (never lowered for a figure).
  const double hash = median_of(5, [] {
    benchmark::DoNotOptimize(court::platform::hash_password("a password of the bench", court::platform::HashCost::interactive()));
  });
  std::printf("%-58s %7.2f ms  (the interactive cost, kept)\n", "one password hash (Argon2id)", hash);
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
