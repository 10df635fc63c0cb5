// The shop, discount, slot and outfit rules.
#include "modules/fashion/fashion_shop.h"

#include <algorithm>

#include "base/utf8.h"
#include "common/wearable_id.h"
#include "modules/fashion/fashion_data.h"

namespace court::modules::fashion {

using common::CellForm;

// The switch has no default, so a compiler can warn when a new enumerator lacks a name. The return
// after it serves only values outside the enumeration.
std::string_view refusal_name(Refusal refusal) {
  switch (refusal) {
    case Refusal::none: return "none";
    case Refusal::not_offered: return "not_offered";
    case Refusal::limit_not_met: return "limit_not_met";
    case Refusal::already_owned: return "already_owned";
    case Refusal::short_of_goods: return "short_of_goods";
    case Refusal::not_owned: return "not_owned";
    case Refusal::bad_request: return "bad_request";
  }
  return "none";
}

// Built once on first use; callers may keep the reference, as the static object lasts until the
// program ends.
const common::TableBinding<ShopGood>& fashion_fashion_shop_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ShopGood> b("fashion_fashion_shop");
    b.field<CellForm::integer>("fashion_id", &ShopGood::fashion_id)
        .field<CellForm::integer>("index", &ShopGood::index)
        .field<CellForm::integer>("vip", &ShopGood::vip)
        .field<CellForm::integer>("need_base_id", &ShopGood::need_base_id)
        .field<CellForm::integer>("price_origin", &ShopGood::price_origin)
        .field<CellForm::integer>("price", &ShopGood::price)
        .line(&ShopGood::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<SaleStep>& fashion_sale_vip_binding() {
  static const auto kBinding = [] {
    common::TableBinding<SaleStep> b("fashion_sale_vip");
    b.field<CellForm::integer>("sale_vip", &SaleStep::sale_vip)
        .field<CellForm::integer>("sale", &SaleStep::sale)
        .line(&SaleStep::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<OutfitSlot>& fashion_suit_vip_binding() {
  static const auto kBinding = [] {
    common::TableBinding<OutfitSlot> b("fashion_suit_vip");
    b.field<CellForm::integer>("num", &OutfitSlot::num)
        .field<CellForm::integer>("if_buy", &OutfitSlot::if_buy)
        .field<CellForm::integer>("vip", &OutfitSlot::vip)
        .field<CellForm::item_list>("cost", &OutfitSlot::cost)
        .line(&OutfitSlot::line);
    return b;
  }();
  return kBinding;
}

ShopTables::ShopTables(std::vector<ShopGood> goods, std::vector<SaleStep> steps, std::vector<OutfitSlot> slots)
    : goods_(std::move(goods)), steps_(std::move(steps)), slots_(std::move(slots)) {}

// The first table that fails ends the load with its error, so a ShopTables obtained here has all
// three tables read.
Result<ShopTables> ShopTables::load(common::DataManager& data) {
  auto goods = fashion_fashion_shop_binding().load(data);
  if (!goods.ok()) return goods.error();
  auto steps = fashion_sale_vip_binding().load(data);
  if (!steps.ok()) return steps.error();
  auto slots = fashion_suit_vip_binding().load(data);
  if (!slots.ok()) return slots.error();
  return ShopTables(std::move(*goods), std::move(*steps), std::move(*slots));
}

// A linear search in table order; the first row wins if a garment is listed twice. The pointer
// leads into goods_, so it must not outlive these tables.
const ShopGood* ShopTables::good(int32_t fashion_id) const {
  for (const ShopGood& g : goods_) {
    if (g.fashion_id == fashion_id) return &g;
  }
  return nullptr;
}

const OutfitSlot* ShopTables::slot(int32_t num) const {
  for (const OutfitSlot& s : slots_) {
    if (s.num == num) return &s;
  }
  return nullptr;
}

// The steps may come in any order, because the scan remembers the greatest level reached so far.
// With steps 0 at 100, 3 at 90 and 6 at 80, VIP 5 pays 90 percent.
int sale_percent(std::span<const SaleStep> steps, int vip) {
  int percent = 100;
  // Starting below 0 lets a step for VIP level 0 take effect.
  int reached = -1;
  for (const SaleStep& s : steps) {
    if (s.sale_vip <= vip && s.sale_vip > reached) {
      reached = s.sale_vip;
      percent = s.sale;
    }
  }
  return percent;
}

// The 64-bit price makes the product 64-bit too, and multiplying before dividing keeps the
// fraction until the end: 99 at 85 percent is 8415 / 100, which gives 84. Division truncates
// toward zero, which equals rounding down for prices of 0 or more.
int64_t sale_price(int64_t price, int percent) { return price * percent / 100; }

bool shop_position_of_sex(int32_t index, int sex) {
  // Any sex value other than kSexMale is treated as female here. Positions outside both ranges,
  // such as 15, belong to no one, so shop_goods leaves such goods out and shop_offer refuses them.
  return sex == common::kSexMale ? (index >= 22 && index <= 31) : (index >= 1 && index <= 10);
}

std::vector<const ShopGood*> shop_goods(const ShopTables& tables, int sex) {
  std::vector<const ShopGood*> out;
  for (const ShopGood& g : tables.goods()) {
    if (shop_position_of_sex(g.index, sex)) out.push_back(&g);
  }
  std::stable_sort(out.begin(), out.end(), [](const ShopGood* a, const ShopGood* b) { return a->index < b->index; });
  return out;
}

bool holds(const Goods& goods, std::span<const common::ItemCount> price) {
  // Counts are added up by item before comparing. A price that lists the same item as 3 and then 4
  // needs 7, and a role holding 6 would pass if each entry were checked alone.
  std::map<int, int64_t> need;
  for (const common::ItemCount& c : price) need[c.item_id] += c.count;
  for (const auto& [item, count] : need) {
    auto it = goods.find(item);
    // An item missing from the goods counts as 0 held, so it still satisfies a need of 0. An empty
    // price is likewise always held.
    if ((it == goods.end() ? 0 : it->second) < count) return false;
  }
  return true;
}

// The checks run in a fixed order and the first that fails decides: offered to this sex, VIP
// level, ownership, then goods. A role that is both below the level and short of goods is told of
// the level.
ShopOffer shop_offer(const ShopTables& tables, int32_t fashion_id, int sex, int vip, const OwnsItem& owns,
                     const Goods& goods) {
  ShopOffer offer;
  const ShopGood* g = tables.good(fashion_id);
  if (!g || !shop_position_of_sex(g->index, sex)) {
    offer.refusal = Refusal::not_offered;
    return offer;
  }
  // The good, currency and price are filled in before the remaining checks, so a refused offer can
  // still show them. Only not_offered leaves `good` null.
  offer.good = g;
  offer.currency = g->need_base_id;
  offer.pay = sale_price(g->price, sale_percent(tables.sale_steps(), vip));
  if (vip < g->vip) {
    offer.refusal = Refusal::limit_not_met;
  } else if (owns(fashion_id)) {
    offer.refusal = Refusal::already_owned;
  } else if (offer.pay > 0) {
    const common::ItemCount price{offer.currency, static_cast<int32_t>(offer.pay)};
    if (!holds(goods, std::span<const common::ItemCount>(&price, 1))) offer.refusal = Refusal::short_of_goods;
  }
  return offer;
}

bool slot_usable(const OutfitSlot& slot, int vip, bool bought) {
  // The two conditions exclude each other: a slot for sale ignores the VIP level, and a slot not
  // for sale ignores `bought`.
  return slot.if_buy == 1 ? bought : vip >= slot.vip;
}

std::vector<int32_t> usable_slots(const ShopTables& tables, int vip, const std::set<int32_t>& bought) {
  std::vector<int32_t> out;
  for (const OutfitSlot& s : tables.slots()) {
    if (slot_usable(s, vip, bought.count(s.num) > 0)) out.push_back(s.num);
  }
  // The slots were collected in table order, which need not be ascending.
  std::sort(out.begin(), out.end());
  return out;
}

// Gives a verdict only; neither the goods nor `bought` is changed, so the caller has to take the
// cost and record the slot. The VIP level plays no part for a slot that is for sale.
Refusal slot_purchase(const ShopTables& tables, int32_t num, const std::set<int32_t>& bought, const Goods& goods) {
  const OutfitSlot* s = tables.slot(num);
  if (!s || s->if_buy != 1) return Refusal::not_offered;
  if (bought.count(num)) return Refusal::already_owned;
  if (!holds(goods, s->cost)) return Refusal::short_of_goods;
  return Refusal::none;
}

bool valid_wardrobe_name(std::string_view name) {
  if (name.empty() || utf8::first_invalid_or_c1(name)) return false;
  // The limit counts characters, not bytes, so eight characters of three bytes each make a valid
  // name of 24 bytes. The encoding is checked first because counting characters presumes
  // well-formed text.
  if (utf8::length(name) > kMaxWardrobeNameChars) return false;
  return std::none_of(name.begin(), name.end(), [](char ch) {
    // Where char is signed, the bytes of multi-byte characters are negative and would fall below
    // 0x20, so every name outside ASCII would be refused without this cast.
    const auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7f;
  });
}

Refusal outfit_verdict(const FashionData& catalogue, const ShopTables& tables, int sex, int vip,
                       const std::set<int32_t>& bought_slots, int32_t slot, std::string_view name,
                       std::span<const int32_t> items, const OwnsItem& owns) {
  // The slot is tested before the name and the items; an unknown number is refused here before the
  // pointer is used.
  const OutfitSlot* s = tables.slot(slot);
  if (!s || !slot_usable(*s, vip, bought_slots.count(slot) > 0)) return Refusal::bad_request;
  if (!valid_wardrobe_name(name) || items.empty()) return Refusal::bad_request;
  std::set<int> types;
  for (int32_t id : items) {
    const FashionItem* item = catalogue.item(id);
    // insert reports false when the part type is already present, which catches two items of one
    // type and also the same item listed twice.
    if (!item || item->sex != sex || !types.insert(item->type).second) return Refusal::bad_request;
  }
  // Ownership has its own pass so that the form of the whole request is judged first. If the first
  // item is not owned and the second is unknown, the answer is bad_request, not not_owned.
  for (int32_t id : items) {
    if (!owns(id)) return Refusal::not_owned;
  }
  return Refusal::none;
}

}  // namespace court::modules::fashion
