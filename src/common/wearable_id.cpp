// The id rules of wearable items.
#include "common/wearable_id.h"

namespace court::common {

std::string_view wearable_group_name(WearableGroup group) {
  switch (group) {
    case WearableGroup::none: return "none";
    case WearableGroup::shape_only: return "shape-only";
    case WearableGroup::garment: return "garment";
    case WearableGroup::makeup: return "makeup";
  }
  return "none";
}

WearableGroup wearable_group(int64_t id) {
  // The ranges meet without gaps: 10000 is shape-only, 10001 a garment, 99999 still a garment,
  // 100000 makeup. Zero, negative ids and those from 1000000 up fall through to none.
  if (id >= 1 && id <= 10000) return WearableGroup::shape_only;
  if (id >= 10001 && id <= 99999) return WearableGroup::garment;
  if (id >= 100000 && id <= 999999) return WearableGroup::makeup;
  return WearableGroup::none;
}

std::optional<WearableCode> decode_wearable(int64_t id) {
  WearableCode c;
  c.group = wearable_group(id);
  const int digit = static_cast<int>(id % 10);
  if (c.group == WearableGroup::garment) {
    // The last digit is the part type and the rest the family, whose parity gives the sex: 12341
    // has part type 1 and family 1234, which is even and so female.
    if (digit < 1 || digit > kLastGarmentPartType) return std::nullopt;
    c.part_type = digit;
    c.family = static_cast<int32_t>(id / 10);
    c.sex = c.family % 2 == 0 ? kSexFemale : kSexMale;
  } else if (c.group == WearableGroup::makeup) {
    const int sex_digit = static_cast<int>(id / 10 % 10);
    // The slot table is never read beyond its eight rows.
    if (digit < 1 || digit > static_cast<int>(kMakeupSlotPartTypes.size()) || !valid_sex(sex_digit)) {
      return std::nullopt;
    }
    // Slot digits start at 1 and the table at 0.
    c.part_type = kMakeupSlotPartTypes[static_cast<size_t>(digit - 1)];
    c.family = static_cast<int32_t>(id / 100);
    c.sex = sex_digit;
  } else {
    return std::nullopt;
  }
  // Ten steps lead to the other sex of the same item: 12341 (female) and 12351 (male) name each
  // other. A garment's twin stays in range, since the lowest family, 1000, is even and goes up,
  // and the highest, 9999, is odd and goes down.
  c.twin = static_cast<int32_t>(c.sex == kSexFemale ? id + 10 : id - 10);
  return c;
}

}  // namespace court::common
