// Reading the cosmetic box's tables once and indexing them.
#include "modules/cosmetic/cosmetic_data.h"

#include <algorithm>
#include <utility>

#include "common/data_manager.h"

namespace court::modules::cosmetic {

// Holds the records of the five box tables and prepares their lookups. `load` reads the tables one
// after another through their bindings and passes the records to this constructor, which moves
// them into place and works out the top level.
CosmeticData::CosmeticData(std::vector<BoxLevel> levels, std::vector<BoxAttr> attrs, std::vector<BoxExpItem> items,
                           std::vector<FaceSlot> slots, std::vector<MakeupUnlock> unlocks)
    : levels_(std::move(levels), &BoxLevel::lev),
      attrs_(std::move(attrs), &BoxAttr::lev),
      items_(std::move(items), &BoxExpItem::id),
      slots_(std::move(slots)),
      unlocks_(std::move(unlocks), &MakeupUnlock::id) {
  // Takes the highest `lev` found, so the result doesn't depend on the order of the rows; without
  // rows it stays 0.
  for (const BoxLevel& l : levels_.rows()) top_level_ = std::max(top_level_, static_cast<int>(l.lev));
}

// The first table that can't be read ends the loading with its error, so a partly filled object is
// never returned.
Result<CosmeticData> CosmeticData::load(common::DataManager& data) {
  auto levels = box_box_up_binding().load(data);
  if (!levels.ok()) return levels.error();
  auto attrs = box_box_attr_binding().load(data);
  if (!attrs.ok()) return attrs.error();
  auto items = box_item_binding().load(data);
  if (!items.ok()) return items.error();
  auto slots = box_diy_makeup_binding().load(data);
  if (!slots.ok()) return slots.error();
  auto unlocks = box_fashion_activate_binding().load(data);
  if (!unlocks.ok()) return unlocks.error();
  return CosmeticData(std::move(*levels), std::move(*attrs), std::move(*items), std::move(*slots), std::move(*unlocks));
}

}  // namespace court::modules::cosmetic
