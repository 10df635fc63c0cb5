// The attributes and combat power a wardrobe gives: a sum of attribute sources
// (the worn items here; complete sets, the custom set's top tier and the cosmetic
// box add theirs to the same totals), and the power of the role's flat values.
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "base/decimal.h"
#include "base/result.h"
#include "common/attr.h"
#include "common/notation.h"
#include "modules/fashion/fashion_growth.h"

namespace court::modules::fashion {

class FashionData;

// Totals in attribute-list ids: 1-14 flat values, 101-108 per ten thousand of
// attribute id - 100; the role's apart from its heroes'.
struct WardrobeAttrs {
  std::map<int, int64_t> role;
  std::map<int, int64_t> heroes;

  void add(const ItemAttrs& item);
  // An attribute list of a set, a tier or the box: the role's.
  void add_role(std::span<const common::AttrValue> attrs);
  bool operator==(const WardrobeAttrs&) const = default;
};

// A worn wearable: its catalogue row gives the attribute rule.
struct WornWearable {
  int32_t id = 0;
  int quality = 0;
  int64_t exp = 0;
};

// Adds the attributes of the worn items (items without a catalogue row add nothing).
void add_worn_items(WardrobeAttrs& totals, const FashionData& catalogue, const GrowthTables& growth,
                    std::span<const WornWearable> worn);

// combat_power of the role's flat values 1-14; the changes 101-108 and the heroes'
// values belong to the totals that own them and add no power here.
Result<Decimal> wardrobe_power(const common::FightRatios& ratios, const WardrobeAttrs& totals);

}  // namespace court::modules::fashion
