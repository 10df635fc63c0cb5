// The cosmetic box's tables read once, with their lookups by level, item and id.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"
#include "common/keyed_rows.h"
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
  const BoxLevel* level(int lev) const { return levels_.find(lev); }
  const BoxAttr* attr(int lev) const { return attrs_.find(lev); }
  const BoxExpItem* exp_item(int32_t id) const { return items_.find(id); }
  const MakeupUnlock* unlock(int32_t id) const { return unlocks_.find(id); }

  std::span<const BoxLevel> levels() const { return levels_.rows(); }
  std::span<const FaceSlot> face_slots() const { return slots_; }
  std::span<const MakeupUnlock> unlocks() const { return unlocks_.rows(); }
  // The highest level in box_box_up (45 as shipped).
  int top_level() const { return top_level_; }

 private:
  common::KeyedRows<BoxLevel> levels_;
  common::KeyedRows<BoxAttr> attrs_;
  common::KeyedRows<BoxExpItem> items_;
  std::vector<FaceSlot> slots_;
  common::KeyedRows<MakeupUnlock> unlocks_;
  int top_level_ = 0;
};

}  // namespace court::modules::cosmetic
