// Fuzz target: the layout loader, then a build of the tree and its print.
#include <algorithm>
#include <string>

#include "common/layout.h"
#include "common/layout_frames.h"
#include "engine/node_print.h"
#include "fuzz_support.h"

namespace {

using namespace court;

// The shipped frames, read once, so every shipped layout is a valid seed.
const engine::SpriteFrameRegistry& frames() {
  static const engine::SpriteFrameRegistry kFrames = [] {
    auto f = common::load_sprite_frames(COURT_SOURCE_DIR);
    if (!f.ok()) fuzz::fail("shipped frames do not load", f.error().format());
    return std::move(f).value();
  }();
  return kFrames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const auto& known = frames();
  fuzz::MemoryBound bound(size, 256);
  auto layout = common::Layout::parse(text, "fuzz.layout", "res/ui/fuzz/fuzz", known, nullptr);
  if (!layout.ok()) {
    fuzz::require_inside(layout.error(), text);
    return 0;
  }
  // Every record's parent comes before it, and the tree is no deeper than the limit.
  const auto& records = layout->records();
  std::vector<int> depth(records.size(), 0);
  for (size_t i = 0; i < records.size(); ++i) {
    const int32_t p = records[i].parent;
    fuzz::require(i == 0 ? p == -1 : p >= 0 && static_cast<size_t>(p) < i, "record's parent is not before it");
    if (i > 0) depth[i] = depth[static_cast<size_t>(p)] + 1;
    fuzz::require(depth[i] <= common::kMaxLayoutDepth, "layout deeper than its limit");
  }
  common::LayoutResult built = layout->create();
  const std::string printed = engine::print_tree(*built.root);
  fuzz::require(static_cast<size_t>(std::count(printed.begin(), printed.end(), '\n')) == records.size(),
                "printed tree has another number of nodes");
  return 0;
}
