// Loading the synthetic largest-catalogue table: against plainly reading its bytes
// and against LuaJIT loading the same rows as a Lua module.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <malloc.h>

#include <cstdio>
#include <algorithm>
#include <unordered_set>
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

// As DataManager loads: one reader, its scratch reused from one load to the next.
void BM_LoadTable(benchmark::State& state) {
  court::common::TableReader reader;
  for (auto _ : state) {
    auto t = reader.load("fashion_base", BENCH_TSV);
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
  court::common::TableReader reader;
  for (auto _ : state) {
    auto t = reader.parse("fashion_base", bytes, BENCH_TSV);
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

// Bytes the heap holds now (small blocks and mapped large ones).
size_t heap_bytes() {
  const struct mallinfo2 m = ::mallinfo2();
  return m.uordblks + m.hblkhd;
}

// What the tables must hold at least: each distinct string's bytes (x 1.2) and 4
// bytes a cell.
double formula_bytes(const std::vector<court::common::ConfigTable>& tables) {
  double total = 0;
  for (const auto& t : tables) {
    std::unordered_set<const char*> seen;
    double strings = 0;
    for (const auto& row : t.rows()) {
      for (size_t c = 0; c < t.fields().size(); ++c) {
        if (t.fields()[c].is_integer()) continue;
        const std::string_view s = row.str_at(c);
        if (seen.insert(s.data()).second) strings += static_cast<double>(s.size());
      }
    }
    total += strings * 1.2 + 4.0 * static_cast<double>(t.size() * t.fields().size());
  }
  return total;
}

// Loads the synthetic set (the benchmark table as 8 tables) and every shipped table
// of both regions, and prints the heap they hold against the formula.
bool memory_row() {
  std::vector<court::common::ConfigTable> tables;
  const size_t before = heap_bytes();
  {
    court::common::TableReader reader;
    for (int i = 0; i < 8; ++i) {
      auto t = reader.load("fashion_base", BENCH_TSV);
      if (!t.ok()) return false;
      tables.push_back(std::move(t).value());
    }
    const std::string data = court::common::default_data_dir();
    auto listing = court::common::list_data_dir(data);
    if (!listing.ok()) return false;
    for (const auto& name : listing->defaults) {
      auto t = reader.load(name, data + "/" + name + ".tsv");
      if (t.ok()) tables.push_back(std::move(t).value());
    }
    for (const auto& name : listing->variants) {
      auto t = reader.load(name, data + "/zh_tw/" + name + ".tsv");
      if (t.ok()) tables.push_back(std::move(t).value());
    }
  }  // the reader's scratch goes: the tables hold none of it
  const double held = static_cast<double>(heap_bytes() - before);
  const double formula = formula_bytes(tables);
  const double ratio = held / formula;
  std::printf("%-58s %6.2fx  (target at most 1.2x) %s   [%zu tables, %.1f MB held, formula %.1f MB]\n",
              "table memory vs distinct string bytes x 1.2 + 4 a cell", ratio, ratio <= 1.2 ? "MET" : "NOT MET",
              tables.size(), held / 1e6, formula / 1e6);
  return true;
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
  std::printf("\nthe issue's rows (ratios of one run; medians of repetitions, bests of single runs):\n");
  if (load > 0 && read > 0) {
    const double r = load / read;
    std::printf("%-58s %6.1fx  (target within 8x)        %s   [best single runs %.1fx]\n",
                "text loader vs reading the bytes", r, r <= 8 ? "MET" : "NOT MET", single_load / single_read);
  }
  if (load > 0 && lua.mean > 0) {
    const double r = lua.mean / load;
    std::printf("%-58s %6.1fx  (target at least 30x)     %s   [bests %.1fx]\n",
                "text loader faster than LuaJIT loading the rows", r, r >= 30 ? "MET" : "NOT MET",
                lua.best / single_load);
  }
  if (!memory_row()) std::printf("table memory: the tables did not load\n");
  return 0;
}
