// The shipped sprite frames, one region's string table and a layout library over
// them, for screen tests of any layer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// One control of a built layout as the screen fixes it.
struct Control {
  std::vector<std::string> path;  // from the layout's root
  engine::NodeKind kind;
  std::string frame;  // image frame, button normal frame; "" for none
  engine::Size size;  // not checked for texts: an auto-sized text's box follows its words
};

inline std::string frame_of(const engine::Node& n) {
  if (auto* i = n.as<engine::GUIImage>()) return i->frame();
  if (auto* b = n.as<engine::GUIButton>()) return b->normal_frame();
  return "";
}

inline void expect_controls(const common::LayoutResult& tree, const std::vector<Control>& controls) {
  for (const Control& c : controls) {
    std::string where;
    for (const auto& p : c.path) where += "/" + p;
    engine::Node* n = common::LayoutExtend::find_path(*tree.root, c.path);
    ASSERT_NE(n, nullptr) << where;
    EXPECT_EQ(n->kind(), c.kind) << where;
    EXPECT_EQ(frame_of(*n), c.frame) << where;
    if (c.kind == engine::NodeKind::GUIText) continue;
    EXPECT_EQ(n->size(), c.size) << where << ": " << n->size().width << " x " << n->size().height;
  }
}

// The names of the nodes of a tree for which `pick` holds, in build order.
inline std::vector<std::string> names_where(const engine::Node& root, const std::function<bool(const engine::Node&)>& pick) {
  std::vector<std::string> out;
  std::function<void(const engine::Node&)> walk = [&](const engine::Node& n) {
    if (pick(n)) out.push_back(n.name());
    for (const auto& c : n.children()) walk(*c);
  };
  walk(root);
  return out;
}

inline std::vector<std::string> child_names(const engine::Node& n) {
  std::vector<std::string> out;
  for (const auto& c : n.children()) out.push_back(c->name());
  return out;
}

}  // namespace court::testing
