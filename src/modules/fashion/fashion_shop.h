// The fashion shop, the VIP discount, the saved-outfit slots and saved outfits: their
// records, bindings and rules as plain functions, shared by the client and the service.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::fashion {

class FashionData;

// What a role owns, as the rules ask it.
using OwnsItem = std::function<bool(int32_t fashion_id)>;
// The role's goods: item id to count.
using Goods = std::map<int, int64_t>;

// Why a wardrobe purchase or craft cannot go ahead. The service answers each with
// the Reason of the same name.
enum class Refusal {
  none,
  not_offered,     // no such good, recipe or slot for this role now
  limit_not_met,   // the role's VIP level or official grade is too low
  already_owned,   // the garment or slot is the role's already
  short_of_goods,  // the role lacks part of the price
  not_owned,       // an outfit names an item the role does not own
  bad_request,     // the request breaks its own form (part types, names, slots)
};
std::string_view refusal_name(Refusal refusal);

// ---- Records ----------------------------------------------------------------------

// fashion_fashion_shop: one good.
struct ShopGood {
  int32_t fashion_id = 0;
  int32_t index = 0;  // display position: 1-10 female goods, 22-31 male
  int32_t vip = 0;    // least VIP level of a buyer
  int32_t need_base_id = 0;  // the currency item
  int32_t price_origin = 0;
  int32_t price = 0;  // 0: free
  int line = 0;
};

// fashion_sale_vip: one discount step.
struct SaleStep {
  int32_t sale_vip = 0;  // least VIP level
  int32_t sale = 100;    // percent of the price paid
  int line = 0;
};

// fashion_suit_vip: one saved-outfit slot.
struct OutfitSlot {
  int32_t num = 0;
  int32_t if_buy = 0;  // 1: bought once for `cost`
  int32_t vip = 0;     // least VIP level of a slot not for sale
  std::vector<common::ItemCount> cost;
  int line = 0;
};

const common::TableBinding<ShopGood>& fashion_fashion_shop_binding();
const common::TableBinding<SaleStep>& fashion_sale_vip_binding();
const common::TableBinding<OutfitSlot>& fashion_suit_vip_binding();

class ShopTables {
 public:
  ShopTables() = default;
  ShopTables(std::vector<ShopGood> goods, std::vector<SaleStep> steps, std::vector<OutfitSlot> slots);
  static Result<ShopTables> load(common::DataManager& data);

  std::span<const ShopGood> goods() const { return goods_; }
  std::span<const SaleStep> sale_steps() const { return steps_; }
  std::span<const OutfitSlot> slots() const { return slots_; }
  // The good selling a garment, or null.
  const ShopGood* good(int32_t fashion_id) const;
  // Slot n, or null.
  const OutfitSlot* slot(int32_t num) const;

 private:
  std::vector<ShopGood> goods_;
  std::vector<SaleStep> steps_;
  std::vector<OutfitSlot> slots_;
};

// ---- Discount -----------------------------------------------------------------------

// The percent paid at a VIP level: the step with the greatest sale_vip not above it;
// 100 below every step.
int sale_percent(std::span<const SaleStep> steps, int vip);
// floor(price x percent / 100): what a discounted gold price costs.
int64_t sale_price(int64_t price, int percent);

// ---- Shop ---------------------------------------------------------------------------

// Whether a display position belongs to a sex's goods (1-10 female, 22-31 male).
bool shop_position_of_sex(int32_t index, int sex);
// The goods a role of `sex` sees, ascending position, whatever its VIP level.
std::vector<const ShopGood*> shop_goods(const ShopTables& tables, int sex);

// A good as a role would buy it now: what it pays, in which currency.
struct ShopOffer {
  const ShopGood* good = nullptr;
  int32_t currency = 0;
  int64_t pay = 0;    // the discounted price; 0 for a free good
  Refusal refusal = Refusal::none;
};
// The shop's answer to a role buying `fashion_id`: not_offered when the shop does not
// sell it to the role's sex, limit_not_met below the good's VIP level, already_owned,
// short_of_goods when the role holds less than the discounted price.
ShopOffer shop_offer(const ShopTables& tables, int32_t fashion_id, int sex, int vip, const OwnsItem& owns,
                     const Goods& goods);

// ---- Saved-outfit slots -------------------------------------------------------------

// Slot n is usable when it is not for sale and the VIP level reaches its `vip`, or
// when it is for sale and bought.
bool slot_usable(const OutfitSlot& slot, int vip, bool bought);
// The usable slot numbers, ascending.
std::vector<int32_t> usable_slots(const ShopTables& tables, int vip, const std::set<int32_t>& bought);
// Buying slot n (any order among the slots for sale): not_offered for a slot that is
// not for sale or unknown, already_owned once bought, short_of_goods without its cost.
Refusal slot_purchase(const ShopTables& tables, int32_t num, const std::set<int32_t>& bought, const Goods& goods);

// ---- Saved outfits ------------------------------------------------------------------

// Names of outfits (and faces): 1 to 8 characters of valid UTF-8, no control
// characters.
bool valid_wardrobe_name(std::string_view name);
inline constexpr size_t kMaxWardrobeNameChars = 8;

// An outfit to save in a usable slot: catalogue items of the role's sex, at most one
// per part type, each owned. bad_request for an unusable slot, a bad name, an unknown
// item, one of the other sex or a part type twice; not_owned for an item not owned.
Refusal outfit_verdict(const FashionData& catalogue, const ShopTables& tables, int sex, int vip,
                       const std::set<int32_t>& bought_slots, int32_t slot, std::string_view name,
                       std::span<const int32_t> items, const OwnsItem& owns);

// Whether the goods hold every count of a list (counts of one item added up).
bool holds(const Goods& goods, std::span<const common::ItemCount> price);

}  // namespace court::modules::fashion
