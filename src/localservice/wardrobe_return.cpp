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

// Grants a returning piece of the role's sex that it does not own yet, for what
// `price_of` asks of the piece: spends, grants it with the set rewards it completes, and
// commits.
template <class PriceOf>
Answer<service::WardrobeChange> grant_piece(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                                            int32_t id, PriceOf price_of) {
  const fashion::ReturnPiece* piece = rules.returns.piece(id);
  if (!piece || !offered_piece(rules, id, role.sex)) return Reason::not_offered;
  WardrobeStore ws(db);
  auto owned = owned_wearables(ws, rules, role);
  if (!owned.ok()) return Reason::service_fault;
  if (owned->count(id)) return Reason::already_owned;
  std::vector<service::ItemCredit> spent = price_of(*piece);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto goods = ws.goods(role.id);
  if (!goods.ok()) return Reason::service_fault;
  if (short_of(*goods, spent)) return Reason::short_of_goods;
  const fashion::FashionItem* item = rules.catalogue.item(id);
  return grant_wearable(db, tx, rules, role, std::move(*owned), OwnedWearable{id, item ? item->quality : 0, 0, 0},
                        std::move(spent));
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
  const int sale = sale_of(*wardrobe_, role.value());
  return grant_piece(*store_->db(), *wardrobe_, role.value(), request.piece, [sale](const fashion::ReturnPiece& p) {
    return std::vector<service::ItemCredit>{{kGold, fashion::piece_price(p, sale)}};
  });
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
  if (!commit_change(ws, tx, *wardrobe_, role.value(), out)) return Reason::service_fault;
  out.drawn = drawn->piece;
  return out;
}

Answer<service::WardrobeChange> LocalGameService::do_return_exchange(const service::ReturnExchangeRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  // A piece is exchanged for one of its token.
  return grant_piece(*store_->db(), *wardrobe_, role.value(), request.piece, [](const fashion::ReturnPiece& p) {
    return std::vector<service::ItemCredit>{{p.item_id, 1}};
  });
}

}  // namespace court::localservice
