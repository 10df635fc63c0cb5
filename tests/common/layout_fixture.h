// Shared helpers of the layout tests: the fixture frames and an in-memory text source.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "common/layout.h"
#include "common/layout_frames.h"

namespace court::common::testing {

// Gives the layout tests their fixture folder, a TextSource filled by hand, and the frames loaded
// from that folder. Words are looked up by folder, layout and key index.
inline const char* kLayoutFixtures = COURT_FIXTURES "/layouts";

class MapTexts final : public TextSource {
 public:
  void add(std::string folder, std::string layout, int index, std::string text) {
    // Adding the same place again replaces its text.
    rows_[{std::move(folder), std::move(layout), index}] = std::move(text);
  }
  std::optional<std::string_view> find(std::string_view folder, std::string_view layout,
                                       int index) const override {
    auto it = rows_.find({std::string(folder), std::string(layout), index});
    if (it == rows_.end()) return std::nullopt;
    // The view points into the map, so it lasts only until that entry is replaced or the map is
    // destroyed.
    return it->second;
  }

 private:
  std::map<std::tuple<std::string, std::string, int>, std::string> rows_;
};

inline engine::SpriteFrameRegistry fixture_frames() {
  auto frames = load_sprite_frames(kLayoutFixtures);
  // If the fixtures fail to load, the tests get an empty registry and see unknown frames.
  return frames ? std::move(frames).value() : engine::SpriteFrameRegistry{};
}

}  // namespace court::common::testing
