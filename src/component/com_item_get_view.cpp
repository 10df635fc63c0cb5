// The items-obtained popup's driver: one entry per group, in order, in up to two
// centred rows of six.
#include "component/com_item_get_view.h"

#include "component/dialog_parts.h"
#include "engine/scene.h"

namespace court::component {

namespace {
// Lays out obtained items as icons with counts, centred in the holder node, and closes on the ok
// button. build() runs check_items() before it creates anything, so an empty, oversized or
// non-positive list fails without leaving nodes behind. The row arithmetic there relies on that
// check for at least one item.
constexpr double kCellWidth = 88;  // 528 / 6
constexpr double kIconSize = 80;
constexpr int kCountFont = 20;
}  // namespace

Status ComItemGetView::check_items(const std::vector<common::ItemCount>& items) {
  if (items.empty()) return Error{"the items-obtained popup needs at least one item"};
  if (items.size() > kMaxGroups) {
    return Error{"the items-obtained popup shows at most " + std::to_string(kMaxGroups) + " groups, got " +
                 std::to_string(items.size())};
  }
  // Stops at the first bad entry and names its id and count.
  for (const auto& it : items) {
    if (it.item_id <= 0 || it.count <= 0) {
      return Error{"item {" + std::to_string(it.item_id) + "," + std::to_string(it.count) +
                   "}: id and count must be positive"};
    }
  }
  return {};
}

ComItemGetView::ComItemGetView(const common::Layout& layout, const common::ItemDisplay& display,
                               std::vector<common::ItemCount> items)
    : View(std::string(kClass), {}), layout_(layout), display_(display), items_(std::move(items)) {}

Result<engine::Node*> ComItemGetView::build(engine::Scene& scene) {
  if (Status st = check_items(items_); !st.ok()) return st.error();
  common::LayoutResult tree = layout_.create();
  common::Controls c(layout_, tree);
  auto* holder = c.require({"node_mid", "node_sv"});
  auto* ok = c.require<engine::GUIButton>({"node_mid", "btn_ok"});
  if (!c.status().ok()) return c.status().error();

  const engine::Size room = holder->size();
  // Division rounded up: 6 items give 11 / 6 = 1 row, 7 items give 12 / 6 = 2.
  const size_t rows = (items_.size() + kPerRow - 1) / kPerRow;
  for (size_t i = 0; i < items_.size(); ++i) {
    const size_t row = i / kPerRow;
    // Rows before the last are full and the last takes the remainder. With 7 items, row 0 holds 6
    // and row 1 holds 7 - 6 = 1. In a room 528 wide that single cell starts at (528 - 88) / 2 =
    // 220, which centres it.
    const size_t in_row = row + 1 < rows ? kPerRow : items_.size() - row * kPerRow;
    const double left = (room.width - static_cast<double>(in_row) * kCellWidth) / 2;
    const double row_height = room.height / static_cast<double>(rows);
    auto entry = std::make_shared<engine::Node>("item_" + std::to_string(i + 1));
    // The 0.5 terms aim at the middle of a cell. y is counted down from the room's height so that
    // the first row is on top: two rows in a height of 200 stand at 150 and 50.
    entry->set_position({left + (static_cast<double>(i % kPerRow) + 0.5) * kCellWidth,
                         room.height - (static_cast<double>(row) + 0.5) * row_height});
    const common::ItemLook look = display_.look(items_[i].item_id);
    auto icon = std::make_shared<engine::GUIImage>("img_icon");
    icon->set_frame(look.icon);
    icon->set_size({kIconSize, kIconSize});
    icon->set_position({0, 12});
    auto count = std::make_shared<engine::GUIText>("txt_count");
    count->set_font_size(kCountFont);
    count->set_anchor({0.5, 1});
    // This gives 12 - 40 - 2 = -30, which is 2 below the point half an icon under the icon's
    // position.
    count->set_position({0, 12 - kIconSize / 2 - 2});
    count->set_text(std::to_string(items_[i].count));
    entry->add_child(icon);
    entry->add_child(count);
    holder->add_child(entry);
  }
  ok->set_on_tap([this](engine::Node&) { close(); });

  // No touchable frame: a panel of the popup's own keeps taps from the screen behind.
  auto top = std::make_shared<engine::Node>(class_name());
  top->add_child(screen_panel("panel_block", {}));
  top->add_child(std::move(tree.root));
  return &scene.add(std::move(top));
}

}  // namespace court::component
