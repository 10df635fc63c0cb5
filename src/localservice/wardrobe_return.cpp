// Fashion return as the local service decides it: buying a piece, drawing from a
// suit and exchanging a token, each one transaction, with the rules of
// modules/fashion/fashion_return.h (prices after the VIP sale of the shop's table).
#include <algorithm>

#include "localservice/local_game_service.h"
#include "localservice/wardrobe_box.h"
#include "localservice/wardrobe_sets.h"

namespace court::localservice {

namespace fashion = modules::fashion;
using service::Answer;
using service::OwnedWearable;
using service::Reason;

namespace {

constexpr int32_t kGold = 10001;

int sale_of(const WardrobeRules& rules, const service::RoleInfo& role) {
  return fashion::sale_percent(rules.shop.sale_steps(), role.vip_level);
}

// Whether a piece belongs to a returning suit for the role's sex (the suit-less pieces
// have a price but no offer).
bool offered_piece(const WardrobeRules& rules, int32_t piece, int sex) {
  for (const fashion::ReturnSuit& s : rules.returns.suits()) {
    for (const auto& p : fashion::suit_pieces(s, sex)) {
      if (p.id == piece) return true;
    }
  }
  return false;
}

// Spends, grants the garment with the set rewards it completes, and commits.
Answer<service::WardrobeChange> grant_piece(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                                            std::map<int32_t, OwnedWearable> owned, int32_t piece,
                                            std::vector<service::ItemCredit> spent) {
  WardrobeStore ws(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto goods = ws.goods(role.id);
  if (!goods.ok()) return Reason::service_fault;
  if (short_of(*goods, spent)) return Reason::short_of_goods;
  if (!ws.spend(role.id, spent).ok()) return Reason::service_fault;
  const fashion::FashionItem* item = rules.catalogue.item(piece);
  OwnedWearable w{piece, item ? item->quality : 0, 0, 0};
  w = with_level(rules, w);
  if (!ws.put(role.id, w).ok()) return Reason::service_fault;
  owned[piece] = w;
  service::WardrobeChange out;
  if (!grant_set_rewards(db, rules, role, owned, out).ok()) return Reason::service_fault;
  auto attrs = wardrobe_attrs(ws, rules, role, owned);
  auto power = attrs.ok() ? wardrobe_shown_power(rules, *attrs) : Result<int64_t>(attrs.error());
  if (!power.ok() || !tx.commit().ok()) return Reason::service_fault;
  out.changed = {w};
  out.spent = std::move(spent);
  out.worn = role.worn;
  out.power = *power;
  return out;
}

}  // namespace

void LocalGameService::return_buy(const service::ReturnBuyRequest& request,
                                  service::Callback<service::WardrobeChange> done) {
  answer(do_return_buy(request), std::move(done));
}

void LocalGameService::return_draw(const service::ReturnDrawRequest& request,
                                   service::Callback<service::WardrobeChange> done) {
  answer(do_return_draw(request), std::move(done));
}

void LocalGameService::return_exchange(const service::ReturnExchangeRequest& request,
                                       service::Callback<service::WardrobeChange> done) {
  answer(do_return_exchange(request), std::move(done));
}

Answer<service::WardrobeChange> LocalGameService::do_return_buy(const service::ReturnBuyRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const fashion::ReturnPiece* piece = wardrobe_->returns.piece(request.piece);
  if (!piece || !offered_piece(*wardrobe_, request.piece, role.value().sex)) return Reason::not_offered;
  WardrobeStore ws(*store_->db());
  auto owned = owned_wearables(ws, *wardrobe_, role.value());
  if (!owned.ok()) return Reason::service_fault;
  if (owned->count(request.piece)) return Reason::already_owned;
  const int64_t price = fashion::piece_price(*piece, sale_of(*wardrobe_, role.value()));
  return grant_piece(*store_->db(), *wardrobe_, role.value(), std::move(*owned), request.piece, {{kGold, price}});
}

Answer<service::WardrobeChange> LocalGameService::do_return_draw(const service::ReturnDrawRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  auto offer = fashion::suit_offer(wardrobe_->returns, request.suit, role.value().sex, sale_of(*wardrobe_, role.value()));
  if (!offer.ok()) return Reason::not_offered;
  SqliteDb& db = *store_->db();
  WardrobeStore ws(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto goods = ws.goods(role.value().id);
  if (!goods.ok()) return Reason::service_fault;
  service::WardrobeChange out;
  out.spent = {{kGold, offer->draw_cost}};
  // The draw is made only once the role can pay, so a refusal leaves the seeded
  // sequence where it was.
  if (short_of(*goods, out.spent)) return Reason::short_of_goods;
  auto drawn = fashion::draw_piece(wardrobe_->returns, request.suit, role.value().sex, *random_);
  if (!drawn.ok()) return Reason::service_fault;
  out.granted = {{drawn->token, 1}};
  if (!ws.spend(role.value().id, out.spent).ok() || !ws.credit(role.value().id, out.granted).ok()) {
    return Reason::service_fault;
  }
  auto owned = owned_wearables(ws, *wardrobe_, role.value());
  auto attrs = owned.ok() ? wardrobe_attrs(ws, *wardrobe_, role.value(), *owned)
                          : Result<fashion::WardrobeAttrs>(owned.error());
  auto power = attrs.ok() ? wardrobe_shown_power(*wardrobe_, *attrs) : Result<int64_t>(attrs.error());
  if (!power.ok() || !tx.commit().ok()) return Reason::service_fault;
  out.drawn = drawn->piece;
  out.worn = role.value().worn;
  out.power = *power;
  return out;
}

Answer<service::WardrobeChange> LocalGameService::do_return_exchange(const service::ReturnExchangeRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const fashion::ReturnPiece* piece = wardrobe_->returns.piece(request.piece);
  if (!piece || !offered_piece(*wardrobe_, request.piece, role.value().sex)) return Reason::not_offered;
  WardrobeStore ws(*store_->db());
  auto owned = owned_wearables(ws, *wardrobe_, role.value());
  if (!owned.ok()) return Reason::service_fault;
  if (owned->count(request.piece)) return Reason::already_owned;
  return grant_piece(*store_->db(), *wardrobe_, role.value(), std::move(*owned), request.piece, {{piece->item_id, 1}});
}

}  // namespace court::localservice
