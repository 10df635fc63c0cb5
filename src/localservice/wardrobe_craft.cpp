// Crafting and the fashion shop as the local service decides them, each one
// transaction with the set and tier rewards the new garment completes, by the rules of
// modules/fashion/fashion_craft.h and fashion_shop.h.
#include <algorithm>

#include "localservice/local_game_service.h"
#include "localservice/role_store.h"
#include "localservice/wardrobe_sets.h"
#include "modules/activate/unlock_rules.h"

namespace court::localservice {

namespace fashion = modules::fashion;
using service::Answer;
using service::OwnedWearable;
using service::Reason;

namespace {

// The daily task "制作时装1次": one a craft.
constexpr int kCraftTask = 10006;

// Grants a new garment for `price`: spends, stores it at its catalogue quality, gives
// the set and tier rewards it completes, and answers with the power after it.
Answer<service::WardrobeChange> grant_garment(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                                              std::map<int32_t, OwnedWearable> owned, int32_t item_id,
                                              std::vector<service::ItemCredit> price) {
  const fashion::FashionItem* item = rules.catalogue.item(item_id);
  if (!item) return Reason::not_offered;
  WardrobeStore ws(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  // Decided again inside the transaction: another connection may have granted or spent meanwhile.
  auto stored = ws.stored(role.id);
  auto goods = stored.ok() ? ws.goods(role.id) : Result<std::map<int, int64_t>>(stored.error());
  if (!goods.ok()) return Reason::service_fault;
  if (stored->count(item_id)) return Reason::already_owned;
  if (short_of(*goods, price)) return Reason::short_of_goods;
  return grant_wearable(db, tx, rules, role, std::move(owned), OwnedWearable{item_id, item->quality, 0, 0},
                        std::move(price));
}

}  // namespace

void LocalGameService::craft(const service::CraftRequest& request, service::Callback<service::WardrobeChange> done) {
  answer(do_craft(request), std::move(done));
}

void LocalGameService::shop_buy(const service::ShopBuyRequest& request,
                                service::Callback<service::WardrobeChange> done) {
  answer(do_shop_buy(request), std::move(done));
}

Answer<service::WardrobeChange> LocalGameService::do_craft(const service::CraftRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const service::RoleInfo& r = role.value();
  if (!wardrobe_->craft_feature || !modules::activate::feature_open(*wardrobe_->craft_feature, role_state_of(r))) {
    return Reason::feature_locked;
  }
  WardrobeStore ws(*store_->db());
  auto owned = owned_wearables(ws, *wardrobe_, r);
  auto goods = owned.ok() ? ws.goods(r.id) : Result<std::map<int, int64_t>>(owned.error());
  if (!goods.ok()) return Reason::service_fault;
  const auto refusal = fashion::craft_verdict(wardrobe_->craft, request.item, {r.sex, r.vip_level, r.grade},
                                              scheduler_.clock().unix_seconds(),
                                              [&](int32_t id) { return owned->count(id) > 0; }, *goods);
  if (refusal != fashion::Refusal::none) return reason_of_refusal(refusal);
  std::vector<service::ItemCredit> price;
  for (const auto& c : fashion::craft_price(*wardrobe_->craft.recipe(request.item))) price.push_back({c.item_id, c.count});
  auto out = grant_garment(*store_->db(), *wardrobe_, r, std::move(*owned), request.item, std::move(price));
  // The daily task counts the craft; a level the task is not offered at leaves it.
  if (out.ok()) (void)operator_count_task(r.id, kCraftTask, 1);
  return out;
}

Answer<service::WardrobeChange> LocalGameService::do_shop_buy(const service::ShopBuyRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const service::RoleInfo& r = role.value();
  WardrobeStore ws(*store_->db());
  auto owned = owned_wearables(ws, *wardrobe_, r);
  auto goods = owned.ok() ? ws.goods(r.id) : Result<std::map<int, int64_t>>(owned.error());
  if (!goods.ok()) return Reason::service_fault;
  const fashion::ShopOffer offer = fashion::shop_offer(wardrobe_->shop, request.item, r.sex, r.vip_level,
                                                       [&](int32_t id) { return owned->count(id) > 0; }, *goods);
  if (offer.refusal != fashion::Refusal::none) return reason_of_refusal(offer.refusal);
  std::vector<service::ItemCredit> price;
  if (offer.pay > 0) price.push_back({offer.currency, offer.pay});
  return grant_garment(*store_->db(), *wardrobe_, r, std::move(*owned), request.item, std::move(price));
}

}  // namespace court::localservice
