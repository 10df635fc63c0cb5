// The world channel's poll when nothing is new, over a file of 100,000 lines (target:
// under 50 us a poll: the service polls every 500 ms for each client).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "localservice/chat_store.h"
#include "localservice/service_store.h"

namespace {

using namespace court;
using namespace court::localservice;

// The folder, the open store and the id of the last line added, which is the point the poll reads
// from.
struct Filled {
  std::filesystem::path dir;
  std::unique_ptr<ServiceStore> store;
  int64_t newest = 0;
};

// Fills the file on the first call and hands the same store to later ones, so repeated runs of the
// benchmark function don't add the lines again.
Filled& filled() {
  static Filled f = [] {
    Filled out;
    out.dir = std::filesystem::temp_directory_path() / ("court_chat_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(out.dir);
    std::filesystem::create_directories(out.dir);
    auto store = ServiceStore::open((out.dir / "service.db").string(), 200);
    if (!store.ok()) {
      std::fprintf(stderr, "%s\n", store.error().format().c_str());
      std::abort();
    }
    out.store = std::move(store).value();
    SqliteDb& db = *out.store->db();
    ChatStore chat(db);
    // One transaction spans all 100,000 inserts; otherwise SQLite would commit each one separately
    // and the fill would take far longer.
    if (!db.begin().ok()) std::abort();
    for (int i = 0; i < 100000; ++i) {
      auto id = chat.add(1, "张三丰", "第" + std::to_string(i) + "句话", 0, 1'767'225'600 + i);
      if (!id.ok()) std::abort();
      // Overwritten on every pass, so it ends as the id of the final line.
      out.newest = *id;
    }
    if (!db.commit().ok()) std::abort();
    return out;
  }();
  return f;
}

void BM_ChatPollFindsNothing(benchmark::State& state) {
  Filled& f = filled();
  ChatStore chat(*f.store->db());
  for (auto _ : state) {
    auto lines = chat.since(f.newest, 100);
    // A poll that returned lines would also time reading them, so that run is reported as an error
    // instead of a figure.
    if (!lines.ok() || !lines->empty()) state.SkipWithError("the poll found lines");
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_ChatPollFindsNothing)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::error_code ec;
  std::filesystem::remove_all(filled().dir, ec);
  return 0;
}
