// Summing a wardrobe's attribute sources and its combat power.
#include "modules/fashion/wardrobe_power.h"

#include <climits>
#include <vector>

#include "modules/fashion/fashion_data.h"

namespace court::modules::fashion {

// Gathers attribute values from several sources into running totals and turns the role's share
// into combat power. Values for the same attribute id add up, with the role and the heroes kept
// apart. Sources may be added in any order, but all of them before wardrobe_power reads the
// totals.
void WardrobeAttrs::add(const ItemAttrs& item) {
  for (const auto& [id, v] : item.role) role[id] += v;
  for (const auto& [id, v] : item.heroes) heroes[id] += v;
}

void WardrobeAttrs::add_role(std::span<const common::AttrValue> attrs) {
  for (const auto& a : attrs) role[a.attr_id] += a.value;
}

void add_worn_items(WardrobeAttrs& totals, const FashionData& catalogue, const GrowthTables& growth,
                    std::span<const WornWearable> worn) {
  for (const WornWearable& w : worn) {
    const FashionItem* item = catalogue.item(w.id);
    if (!item) continue;
    totals.add(item_attributes(growth, item->rule_id, w.quality, level_of(growth, w.exp)));
  }
}

Result<Decimal> wardrobe_power(const common::FightRatios& ratios, const WardrobeAttrs& totals) {
  std::vector<common::AttrValue> flat;
  for (const auto& [id, v] : totals.role) {
    if (id < common::kAttrFirst || id > common::kAttrLast) continue;
    // The totals are 64 bits wide but the flat list is filled with 32, so a sum such as 2147483648
    // is refused instead of being changed by the cast.
    if (v < INT32_MIN || v > INT32_MAX) return Error("attribute " + std::to_string(id) + " passes 32 bits");
    flat.push_back({id, static_cast<int32_t>(v)});
  }
  return common::combat_power(ratios, flat);
}

}  // namespace court::modules::fashion
