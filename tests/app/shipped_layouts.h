// The shipped sprite frames, one region's string table and a layout library over
// them, for screen tests of any layer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string_view>

#include "common/layout.h"
#include "common/layout_frames.h"
#include "i18n/string_table.h"

namespace court::testing {

struct ShippedLayouts {
  engine::SpriteFrameRegistry frames;
  std::optional<i18n::StringTable> texts;
  std::unique_ptr<common::LayoutLibrary> library;

  // Loads frames and texts; a failure is a test failure.
  void load(Region region = Region::zh_cn) {
    auto f = common::load_sprite_frames(COURT_SOURCE_DIR);
    ASSERT_TRUE(f.ok()) << f.error().format();
    frames = std::move(f).value();
    auto t = i18n::StringTable::load(COURT_SOURCE_DIR, region);
    ASSERT_TRUE(t.ok()) << t.error().format();
    texts = std::move(t).value();
    library = std::make_unique<common::LayoutLibrary>(COURT_SOURCE_DIR, frames, &*texts);
  }

  const common::Layout& layout(std::string_view module) {
    auto l = library->load(module);
    EXPECT_TRUE(l.ok()) << (l.ok() ? "" : l.error().format());
    return **l;
  }
};

}  // namespace court::testing
