// Reading the cosmetic box's tables once and indexing them.
#include "modules/cosmetic/cosmetic_data.h"

#include <algorithm>
#include <utility>

#include "common/data_manager.h"

namespace court::modules::cosmetic {

namespace {

template <class R, class Key>
void index_rows(const std::vector<R>& rows, Key key, std::unordered_map<int32_t, size_t>& index) {
  index.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) index.emplace(rows[i].*key, i);
}

}  // namespace

CosmeticData::CosmeticData(std::vector<BoxLevel> levels, std::vector<BoxAttr> attrs, std::vector<BoxExpItem> items,
                           std::vector<FaceSlot> slots, std::vector<MakeupUnlock> unlocks)
    : levels_(std::move(levels)),
      attrs_(std::move(attrs)),
      items_(std::move(items)),
      slots_(std::move(slots)),
      unlocks_(std::move(unlocks)) {
  index_rows(levels_, &BoxLevel::lev, level_index_);
  index_rows(attrs_, &BoxAttr::lev, attr_index_);
  index_rows(items_, &BoxExpItem::id, item_index_);
  index_rows(unlocks_, &MakeupUnlock::id, unlock_index_);
  for (const BoxLevel& l : levels_) top_level_ = std::max(top_level_, static_cast<int>(l.lev));
}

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
