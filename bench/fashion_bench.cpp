// Dress-up benchmarks: loading and parsing the style points of a full-size
// fashion_base_score (3,750 rows, generated in the table's forms), and grading a
// 16-item outfit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "common/wearable_id.h"
#include "modules/fashion/fashion_cfg.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_rules.h"

namespace {

namespace fs = std::filesystem;
using namespace court;
using namespace court::modules::fashion;

// Times two parts of the dress-up code: loading a table of style points into typed rows, and
// grading a worn outfit against a subject. The loading benchmark reads a file that generated_dir()
// writes to a temporary folder, while the grading one uses a FashionData that outfit_tables()
// builds in memory. main() deletes the folder only after the benchmarks have run.
constexpr int kRows = 3750;

// A folder holding fashion_base_score.tsv with kRows rows: garments of five part types
// and their twins, then makeup items, every list in the table's forms.
const std::string& generated_dir() {
  // Runs on the first call only. The stream closes as the lambda returns, so the rows are written
  // out before a caller sees the path.
  static const std::string kDir = [] {
    fs::path dir = fs::temp_directory_path() / ("court_fashion_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream out(dir / "fashion_base_score.tsv", std::ios::binary);
    out << "id:key\tinit_ways:str\tinit_features:str\tinit_star:str\tcustom:int\tcustom_init_ways:str\n";
    const int tags1[4][3] = {{1, 2, 3}, {4, 5, 6}, {10, 11, 10}, {12, 13, 14}};
    for (int n = 0; n < kRows; ++n) {
      // Ids must not repeat, as the table is keyed by them: row 7 gets 10001 + 10 + 2 = 10013, and
      // row 3009 gets 100001 + 100 + 1 = 100102.
      int id = n < 3000 ? 10001 + (n / 5) * 10 + n % 5 : 100001 + (n - 3000) / 8 * 100 + (n - 3000) % 8;
      int first = 200 + (n * 37) % 900;
      int p = 100 + (n * 13) % 600;
      out << id << "\t{" << (n % 37) + 1 << "," << first << "},{" << (n + 5) % 37 + 1 << "," << first * 3 / 4 << "}";
      // Odd rows carry a third pair, so list lengths vary. Row 7 writes {8,459},{13,344},{19,229},
      // the fractions cut by integer division.
      if (n % 2) out << ",{" << (n + 11) % 37 + 1 << "," << first / 2 << "}";
      out << "\t";
      for (int d = 0; d < 4; ++d) {
        // The pair at position n % 4 gets 100 more: row 7, with p = 191, ends in {13,291}.
        out << (d ? "," : "") << "{" << tags1[d][n % 3] << "," << (d == n % 4 ? p + 100 : p) << "}";
      }
      out << "\t" << (n % 5) + 1 << "\t0\t{19,400},{9,300}\n";
    }
    return dir.string();
  }();
  return kDir;
}

void BM_LoadStylePoints(benchmark::State& state) {
  const std::string& dir = generated_dir();
  for (auto _ : state) {
    common::DataManager data(dir, Region::zh_cn);
    auto rows = fashion_base_score_binding().load(data);
    // The count is checked too, so a load that drops rows is not timed as a fast one.
    if (!rows.ok() || rows->size() != static_cast<size_t>(kRows)) {
      state.SkipWithError("the generated table does not load");
      return;
    }
    benchmark::DoNotOptimize(rows->data());
  }
}
BENCHMARK(BM_LoadStylePoints)->Unit(benchmark::kMillisecond);

// Sixteen female items, one per part type, each with four tags and three occasions.
FashionData outfit_tables(std::vector<int32_t>& worn) {
  std::vector<FashionItem> items;
  std::vector<FashionPoints> points;
  for (int t = 1; t <= 16; ++t) {
    int32_t id = t <= 8 ? 10000 + t : 100000 + (t - 8);
    FashionItem it;
    it.id = id;
    it.type = t <= 8 ? t : court::common::kMakeupSlotPartTypes[static_cast<size_t>(t - 9)];
    items.push_back(it);
    FashionPoints p;
    p.id = id;
    p.init_features = {{2, 300}, {5, 300}, {10, 300}, {12, 400}};
    p.init_ways = {{7, 456}, {2, 342}, {1, 228}};
    points.push_back(p);
    // Appends without clearing, so the caller passes an empty vector.
    worn.push_back(id);
  }
  FashionSubject s;
  s.subject_id = 10004;
  s.feature = {{2, Decimal(1)}, {5, *Decimal::parse("1.5")}, {12, *Decimal::parse("0.5")}};
  s.ways = {{7, Decimal(3)}, {1, *Decimal::parse("2.5")}};
  s.hide_add = {{10003, 500}, {10013, 500}, {10004, 1500}, {10014, 1500}};
  s.score_star = court::common::StarValues{{3000, 5000, 6000}};
  return FashionData(std::move(items), {}, {}, {}, std::move(points), {s});
}

void BM_GradeSixteenItems(benchmark::State& state) {
  std::vector<int32_t> worn;
  FashionData data = outfit_tables(worn);
  // Dereferenced unchecked: outfit_tables() puts in subject 10004, and the two ids must stay
  // equal.
  const FashionSubject& subject = *data.subject(10004);
  for (auto _ : state) {
    auto g = grade_outfit(data, subject, 0, worn);
    if (!g.ok()) {
      state.SkipWithError(g.error().message.c_str());
      return;
    }
    benchmark::DoNotOptimize(g->score);
  }
}
BENCHMARK(BM_GradeSixteenItems)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // If a filter left out the loading benchmark, this call first creates the folder and then
  // removes it.
  fs::remove_all(generated_dir());
  return 0;
}
