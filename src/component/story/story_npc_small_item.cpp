// The small NPC item: figure, name plate and a bubble sized to its words.
#include "component/story/story_npc_small_item.h"

#include <algorithm>

#include "common/view.h"
#include "component/dialog_parts.h"

namespace court::component::story {

// Builds an NPC item from a layout and runs its speech bubble. create() looks up the controls,
// composes the figure, fills the plate and adds a text node of its own to the bubble image. The
// item then keeps raw pointers to nodes owned by the tree under root_, so that root must outlive
// their use. say() measures the wrapped words before sizing the bubble around them, and hush()
// hides the whole group but leaves the last text in place.
Result<StoryNpcSmallItem> StoryNpcSmallItem::create(const common::Layout& layout, common::FigureComposition& figures,
                                                    const common::NpcNames& names, int32_t npc_id,
                                                    const std::function<void(const std::string&)>& log) {
  common::LayoutResult tree = layout.create();
  common::Controls c(layout, tree);
  auto* holder = c.require({"node_npc"});
  auto* name = c.require<engine::GUIText>({"txt_name"});
  auto* group = c.require({"node_bubble"});
  auto* bubble = c.require<engine::GUIImage>({"node_bubble", "img_bubble"});
  if (!c.status().ok()) return c.status().error();
  StoryNpcSmallItem item;
  item.root_ = tree.root;
  item.figure_ = &figures.compose_npc(*holder, npc_id);
  item.figure_->set_scale(kFigureScale, kFigureScale);
  auto shown = names.npc_name(npc_id);
  name->set_text(shown.value_or(""));
  if (!shown && log) log("npc " + std::to_string(npc_id) + " has no name: its plate stays empty");
  auto text = std::make_shared<engine::GUIText>("txt_bubble");
  text->set_font_size(kBubbleFont);
  item.text_ = text.get();
  bubble->add_child(std::move(text));
  item.bubble_group_ = group;
  item.bubble_ = bubble;
  item.hush();
  return item;
}

void StoryNpcSmallItem::say(const std::string& text) {
  set_wrapped_text(*text_, text, kBubbleWrap);
  const engine::Size words = text_->size();
  // kBubblePad is the total for both sides, and kBubbleMin wins for short text: words of 200 by
  // 130 give a bubble of 300 by 150, with the text centred at 150, 75.
  const engine::Size size{std::max(kBubbleMin.width, words.width + kBubblePad),
                          std::max(kBubbleMin.height, words.height + kBubblePad)};
  // The bubble keeps its bottom-centre anchor, so it grows up and to both sides.
  bubble_->set_size(size);
  text_->set_position({size.width / 2, size.height / 2});
  bubble_group_->set_visible(true);
}

void StoryNpcSmallItem::hush() { bubble_group_->set_visible(false); }

}  // namespace court::component::story
