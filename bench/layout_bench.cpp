// Builds a fixture layout of about 100 nodes over and over; prints nanoseconds per node.
#include <chrono>
#include <cstdio>
#include <string>

#include "common/layout.h"
#include "common/layout_frames.h"

namespace {

// Words for the fixture's keyed texts, as the region table would give them.
class BenchTexts final : public court::common::TextSource {
 public:
  // All three arguments are ignored: every lookup succeeds with the same two-character text, so no
  // table search enters the timing.
  std::optional<std::string_view> find(std::string_view, std::string_view, int) const override {
    return std::string_view("数值");
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string base = std::string(COURT_SOURCE_DIR) + "/tests/fixtures/layouts";
  const int rounds = argc > 1 ? std::stoi(argv[1]) : 20000;
  auto frames = court::common::load_sprite_frames(base);
  if (!frames) {
    std::fprintf(stderr, "%s\n", frames.error().format().c_str());
    return 1;
  }
  BenchTexts texts;
  // Declared after texts, so it is destroyed first and the pointer it was given stays valid for
  // its whole life.
  court::common::LayoutLibrary lib(base, *frames, &texts);
  auto layout = lib.load("res/ui/test/bench100");
  if (!layout) {
    std::fprintf(stderr, "%s\n", layout.error().format().c_str());
    return 1;
  }
  const size_t nodes = (*layout)->records().size();
  // Child counts are summed here and the last digit is printed, so the builds have a used result
  // and cannot be optimised away.
  size_t sink = 0;
  for (int i = 0; i < rounds / 10; ++i) sink += (*layout)->create().root->children().size();  // warm up
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) sink += (*layout)->create().root->children().size();
  auto t1 = std::chrono::steady_clock::now();
  double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
  // With 20000 rounds of 100 nodes in 200 ms, 2e8 ns gives 100 ns per node and 10 us per build.
  std::printf("layout build: %zu nodes, %d builds, %.1f ns per node (%.2f us per build) [%zu]\n", nodes, rounds,
              ns / (static_cast<double>(rounds) * nodes), ns / rounds / 1000, sink % 10);
  return 0;
}
