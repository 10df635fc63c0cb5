// Loading the synthetic largest-catalogue table: against plainly reading its bytes
// and against LuaJIT loading the same rows as a Lua module.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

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
BENCHMARK(BM_ReadBytes);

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
BENCHMARK(BM_LoadTable);

void BM_ParseFromMemory(benchmark::State& state) {
  const std::string bytes = read_bytes(BENCH_TSV);
  for (auto _ : state) {
    auto t = court::common::parse_table("fashion_base", bytes, BENCH_TSV);
    benchmark::DoNotOptimize(t.ok());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_ParseFromMemory);

// Keeps the seconds per iteration of each benchmark while printing as usual.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        seconds[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

// Mean seconds per load of the Lua module in LuaJIT, or a negative value.
double luajit_seconds(int loads) {
  const std::string cmd = std::string(BENCH_LUAJIT) + " " + BENCH_LUA_RUNNER + " " + BENCH_LUA + " " +
                          std::to_string(loads);
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return -1;
  double mean = -1, best = -1;
  int rows = 0;
  if (std::fscanf(p, "%lf %lf %d", &mean, &best, &rows) != 3) mean = -1;
  ::pclose(p);
  std::printf("luajit: %d rows per load, mean %.3f ms, best %.3f ms over %d loads\n", rows, mean * 1e3,
              best * 1e3, loads);
  return mean;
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
  const double lua = luajit_seconds(20);
  const double mb = static_cast<double>(kBytes) / 1e6;
  auto mbps = [&](double s) { return s > 0 ? mb / s : 0.0; };
  const double read = recorder.seconds["BM_ReadBytes"];
  const double load = recorder.seconds["BM_LoadTable"];
  std::printf("read bytes   %9.1f MB/s  (%.3f ms)\n", mbps(read), read * 1e3);
  std::printf("court loader %9.1f MB/s  (%.3f ms)\n", mbps(load), load * 1e3);
  if (lua > 0) std::printf("luajit       %9.1f MB/s  (%.3f ms)\n", mbps(lua), lua * 1e3);
  if (load > 0 && read > 0) {
    std::printf("loader / read bytes: %.2fx the time (target: within 3x)\n", load / read);
  }
  if (load > 0 && lua > 0) std::printf("luajit / loader: %.1fx faster (target: at least 20x)\n", lua / load);
  return 0;
}
