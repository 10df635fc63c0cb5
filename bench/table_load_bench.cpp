// Loading the synthetic largest-catalogue table: against plainly reading its bytes
// and against LuaJIT loading the same rows as a Lua module.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "common/data_manager.h"

namespace {

// What any loader must do at least: read the file into memory.
std::string read_bytes(const char* path) {
  std::string out;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  struct stat st;
  if (::fstat(fd, &st) == 0) {
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
      const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    out.resize(got);
  }
  ::close(fd);
  return out;
}

const size_t kBytes = read_bytes(BENCH_TSV).size();

void BM_ReadBytes(benchmark::State& state) {
  for (auto _ : state) {
    std::string bytes = read_bytes(BENCH_TSV);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_ReadBytes)->Repetitions(5);

void BM_LoadTable(benchmark::State& state) {
  for (auto _ : state) {
    auto t = court::common::load_table_file("fashion_base", BENCH_TSV);
    if (!t.ok()) {
      state.SkipWithError(t.error().format().c_str());
      break;
    }
    benchmark::DoNotOptimize(t->find(10001));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_LoadTable)->Repetitions(5);

void BM_ParseFromMemory(benchmark::State& state) {
  const std::string bytes = read_bytes(BENCH_TSV);
  for (auto _ : state) {
    auto t = court::common::parse_table("fashion_base", bytes, BENCH_TSV);
    benchmark::DoNotOptimize(t.ok());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_ParseFromMemory)->Repetitions(5);

// One pass every loader must make: checking that the bytes are UTF-8.
void BM_ValidateUtf8(benchmark::State& state) {
  const std::string bytes = read_bytes(BENCH_TSV);
  for (auto _ : state) benchmark::DoNotOptimize(court::utf8::first_invalid_or_c1(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_ValidateUtf8)->Repetitions(5);

// Keeps the seconds per iteration of every repetition while printing as usual.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        std::string name = r.benchmark_name();
        name = name.substr(0, name.find('/'));
        seconds[name].push_back(r.real_accumulated_time / static_cast<double>(r.iterations));
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The median and the best of a benchmark's repetitions (0 if it did not run).
  double median(const std::string& name) {
    auto v = seconds[name];
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  double best(const std::string& name) {
    const auto& v = seconds[name];
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
  }
  std::map<std::string, std::vector<double>> seconds;
};

struct LuaTimes {
  double mean = -1;
  double best = -1;
};

// Seconds per load of the Lua module in LuaJIT (negative if it could not run).
LuaTimes luajit_seconds(int loads) {
  const std::string cmd = std::string(BENCH_LUAJIT) + " " + BENCH_LUA_RUNNER + " " + BENCH_LUA + " " +
                          std::to_string(loads);
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return {};
  LuaTimes t;
  int rows = 0;
  if (std::fscanf(p, "%lf %lf %d", &t.mean, &t.best, &rows) != 3) t = {};
  ::pclose(p);
  std::printf("luajit: %d rows per load, mean %.3f ms, best %.3f ms over %d loads\n", rows, t.mean * 1e3,
              t.best * 1e3, loads);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();

  auto table = court::common::load_table_file("fashion_base", BENCH_TSV);
  if (!table.ok()) {
    std::fprintf(stderr, "%s\n", table.error().format().c_str());
    return 1;
  }
  std::printf("\ntable: %zu bytes, %zu rows, %zu fields, pool of %zu strings\n", kBytes, table->size(),
              table->fields().size(), table->com_tab().size());
  // Best single runs, timed one by one: the least disturbed by other work on the machine.
  auto best_of = [](int n, auto&& f) {
    double best = 1e9;
    for (int i = 0; i < n; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      f();
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
  };
  const double single_read = best_of(300, [] { benchmark::DoNotOptimize(read_bytes(BENCH_TSV).size()); });
  const double single_load = best_of(300, [] {
    auto t = court::common::load_table_file("fashion_base", BENCH_TSV);
    benchmark::DoNotOptimize(t.ok());
  });
  const LuaTimes lua = luajit_seconds(20);
  const double mb = static_cast<double>(kBytes) / 1e6;
  auto line = [&](const char* what, double median, double best) {
    if (median <= 0) return;
    std::printf("%-22s median %8.1f MB/s (%7.3f ms)   best %8.1f MB/s (%7.3f ms)\n", what, mb / median,
                median * 1e3, mb / best, best * 1e3);
  };
  std::printf("\n");
  line("read bytes", recorder.median("BM_ReadBytes"), recorder.best("BM_ReadBytes"));
  line("UTF-8 check alone", recorder.median("BM_ValidateUtf8"), recorder.best("BM_ValidateUtf8"));
  line("court loader (file)", recorder.median("BM_LoadTable"), recorder.best("BM_LoadTable"));
  line("court parse (memory)", recorder.median("BM_ParseFromMemory"), recorder.best("BM_ParseFromMemory"));
  line("luajit (mean, best)", lua.mean, lua.best);
  std::printf("best single run of 300: read bytes %.3f ms, court loader %.3f ms (%.1f MB/s)\n",
              single_read * 1e3, single_load * 1e3, mb / single_load);
  const double read = recorder.median("BM_ReadBytes");
  const double load = recorder.median("BM_LoadTable");
  if (load > 0 && read > 0) {
    std::printf("loader / read bytes: %.1fx the time (target: within 3x)\n", load / read);
  }
  if (load > 0 && lua.mean > 0) {
    std::printf("luajit / loader: %.1fx faster by medians and means, %.1fx by bests (target: at least 20x)\n",
                lua.mean / load, lua.best / recorder.best("BM_LoadTable"));
    std::printf("single runs: loader / read bytes %.1fx, luajit best / loader best %.1fx\n",
                single_load / single_read, lua.best / single_load);
  }
  return 0;
}
