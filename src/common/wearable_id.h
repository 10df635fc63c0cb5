// The id rules of wearable items: which group an id belongs to and what its digits
// say (part type, sex, family, sex twin), with or without a catalogue row at hand.
//
// Figures, the makeup box, the fashion feature and the local service all decode the
// same ids, so the rules live here, below the features.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/figure_composition.h"

namespace court::common {

// Which rule an id falls under, by its range alone.
enum class WearableGroup : uint8_t {
  none,        // outside every range (0, negatives, seven digits and more)
  shape_only,  // 1 to 10000: a look only the shape table holds, never a catalogue item
  garment,     // 10001 to 99999: part types 1 to 8
  makeup,      // 100000 to 999999: part types 9 to 16
};

// "none", "shape-only", "garment", "makeup".
std::string_view wearable_group_name(WearableGroup group);

WearableGroup wearable_group(int64_t id);

// The part type that each makeup slot digit 1 to 8 names: the makeup box's
// part-type table lists the same types in this order (its check holds it to it).
inline constexpr std::array<int, 8> kMakeupSlotPartTypes = {10, 11, 12, 9, 13, 14, 15, 16};

inline constexpr int kFirstPartType = 1;
inline constexpr int kLastGarmentPartType = 8;
inline constexpr int kLastPartType = 16;
inline bool valid_part_type(int type) { return type >= kFirstPartType && type <= kLastPartType; }
inline bool is_makeup_part_type(int type) { return type > kLastGarmentPartType && type <= kLastPartType; }

// What the digits of a garment or makeup id say.
struct WearableCode {
  WearableGroup group = WearableGroup::none;
  int part_type = 0;    // 1 to 16
  int sex = kSexFemale;  // kSexFemale or kSexMale
  int32_t family = 0;   // id / 10 (garments) or id / 100 (makeup)
  int32_t twin = 0;     // the same item for the other sex: +10 female, -10 male
  friend bool operator==(const WearableCode&, const WearableCode&) = default;
};

// The decoding of a garment or makeup id; none for shape-only ids, ids outside every
// range and digits that name no part type (garment last digit 0 or 9; makeup slot
// digit 0 or 9, or a tens digit above 1). Whether a row exists is the catalogue's.
std::optional<WearableCode> decode_wearable(int64_t id);

}  // namespace court::common
