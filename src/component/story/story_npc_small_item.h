// StoryNpcSmallItem: a small NPC figure with its name plate and a speech bubble
// (`res/ui/story/story_npc_small_item`), for screens that place NPCs among their own
// controls. The bubble's text is ours: StoryNpcSmallItem/node_bubble/img_bubble/txt_bubble.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "common/figure_composition.h"
#include "common/layout.h"
#include "common/npc_names.h"
#include "engine/widgets.h"

namespace court::component::story {

class StoryNpcSmallItem {
 public:
  static constexpr std::string_view kModule = "res/ui/story/story_npc_small_item";
  static constexpr int kBubbleFont = 24;
  // The figure's scale: the whole figure below the bubble (at 340).
  static constexpr double kFigureScale = 0.33;
  static constexpr double kBubbleWrap = 260;
  static constexpr double kBubblePad = 20;
  static constexpr engine::Size kBubbleMin{300, 100};

  // Builds the item for NPC `npc_id`: its figure in node_npc, its name in txt_name
  // (empty, and logged, when the NPC has no name); the bubble hidden.
  static Result<StoryNpcSmallItem> create(const common::Layout& layout, common::FigureComposition& figures,
                                          const common::NpcNames& names, int32_t npc_id,
                                          const std::function<void(const std::string&)>& log = {});

  // The item's root, to add where the screen wants it.
  const engine::NodePtr& root() const { return root_; }
  engine::Node& figure() const { return *figure_; }

  // Shows the bubble with `text` (plain text, wrapped at 260 px), sized to it.
  void say(const std::string& text);
  // Hides the bubble.
  void hush();

 private:
  engine::NodePtr root_;
  engine::Node* figure_ = nullptr;
  engine::Node* bubble_group_ = nullptr;
  engine::GUIImage* bubble_ = nullptr;
  engine::GUIText* text_ = nullptr;
};

}  // namespace court::component::story
