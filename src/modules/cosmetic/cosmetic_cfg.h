// Typed records of the cosmetic box's tables (levels, attributes, the experience
// item, the custom-face slots, the unlock records of makeup), the notations of
// their cells and their bindings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/table_binding.h"

namespace court::modules::cosmetic {

// ---- Notations of the cells ------------------------------------------------------------

// {sex,[id,...]},...: per-sex id arrays (box_box_up ids); a sex 0 or 1, no sex twice,
// ids above 0 (an empty array is allowed).
struct SexIdArray {
  int sex = 0;
  std::vector<int32_t> ids;
  friend bool operator==(const SexIdArray&, const SexIdArray&) = default;
};
Result<std::vector<SexIdArray>> read_sex_id_arrays(std::string_view text);

// {type,[itemId,count]}: a typed condition (box_fashion_activate open_cond); type 4,
// the only one, needs `count` pieces of `item_id`. The empty string: no condition.
struct UnlockCondition {
  int type = 0;
  int32_t item_id = 0;
  int32_t count = 0;
  friend bool operator==(const UnlockCondition&, const UnlockCondition&) = default;
};
inline constexpr int kItemCondition = 4;
Result<std::optional<UnlockCondition>> read_unlock_condition(std::string_view text);

// ---- Records ----------------------------------------------------------------------------

// box_box_up: one box level.
struct BoxLevel {
  int32_t lev = 0;
  int32_t need_exp = 0;  // to rise from this level to the next; 0 at the top
  std::vector<SexIdArray> ids;  // what reaching this level unlocks, per sex
  int line = 0;
};

// box_box_attr: the whole bonus of a box at one level.
struct BoxAttr {
  int32_t lev = 0;
  int32_t atk = 0, def = 0, hp_max = 0, critrate = 0, tenacity = 0, hitrate = 0, evasion = 0;
  int line = 0;
};

// box_item: an experience item and what one gives.
struct BoxExpItem {
  int32_t id = 0;
  int32_t exp = 0;
  int line = 0;
};

// box_diy_makeup: one custom-face slot.
struct FaceSlot {
  int32_t id = 0;
  int32_t need_vip = 0;  // 0: none
  int32_t need_gold = 0;  // one-time price; 0: none
  int line = 0;
};

// box_fashion_activate: the unlock record of one makeup item.
struct MakeupUnlock {
  int32_t id = 0;
  int32_t sex = 0;
  int32_t type = 0;     // part type 9-16
  int32_t box_lev = 0;  // box level needed
  std::optional<UnlockCondition> open_cond;  // none: unlocked by box level
  int32_t start_time = 0, end_time = 0;      // Unix seconds; 0 = no window
  int line = 0;
};

const common::TableBinding<BoxLevel>& box_box_up_binding();
const common::TableBinding<BoxAttr>& box_box_attr_binding();
const common::TableBinding<BoxExpItem>& box_item_binding();
const common::TableBinding<FaceSlot>& box_diy_makeup_binding();
const common::TableBinding<MakeupUnlock>& box_fashion_activate_binding();

}  // namespace court::modules::cosmetic
