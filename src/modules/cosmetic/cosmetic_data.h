// The cosmetic box's tables read once, with their lookups by level, item and id.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "modules/cosmetic/cosmetic_cfg.h"

namespace court::common {
class DataManager;
}

namespace court::modules::cosmetic {

class CosmeticData {
 public:
  CosmeticData() = default;
  // From records already read (tests); rows keep their order.
  CosmeticData(std::vector<BoxLevel> levels, std::vector<BoxAttr> attrs, std::vector<BoxExpItem> items,
               std::vector<FaceSlot> slots, std::vector<MakeupUnlock> unlocks);
  static Result<CosmeticData> load(common::DataManager& data);

  // By level / item id / makeup id, or null.
  const BoxLevel* level(int lev) const { return find(levels_, level_index_, lev); }
  const BoxAttr* attr(int lev) const { return find(attrs_, attr_index_, lev); }
  const BoxExpItem* exp_item(int32_t id) const { return find(items_, item_index_, id); }
  const MakeupUnlock* unlock(int32_t id) const { return find(unlocks_, unlock_index_, id); }

  std::span<const BoxLevel> levels() const { return levels_; }
  std::span<const FaceSlot> face_slots() const { return slots_; }
  std::span<const MakeupUnlock> unlocks() const { return unlocks_; }
  // The highest level in box_box_up (45 as shipped).
  int top_level() const { return top_level_; }

 private:
  using Index = std::unordered_map<int32_t, size_t>;
  template <class R>
  static const R* find(const std::vector<R>& rows, const Index& index, int32_t id) {
    auto it = index.find(id);
    return it == index.end() ? nullptr : &rows[it->second];
  }
  std::vector<BoxLevel> levels_;
  std::vector<BoxAttr> attrs_;
  std::vector<BoxExpItem> items_;
  std::vector<FaceSlot> slots_;
  std::vector<MakeupUnlock> unlocks_;
  Index level_index_, attr_index_, item_index_, unlock_index_;
  int top_level_ = 0;
};

}  // namespace court::modules::cosmetic
