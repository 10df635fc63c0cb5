// The festival fashion shops as the local service decides them: discount cards bought
// and held, a discount piece at its shown price or with one card spent, the
// pick-a-piece rows up to their limit per role, the sale; a piece owned is never sold
// again, and a price and its goods move in one transaction.
#include <algorithm>

#include "localservice/activity_store.h"
#include "localservice/festival_desk.h"
#include "localservice/operate_store.h"
#include "localservice/wardrobe_service.h"
#include "modules/festival_shop/shop_rules.h"

namespace court::localservice {

namespace fs = modules::festival_shop;
using service::Answer;
using service::Reason;

namespace {

// `none` leaves the switch and would come back as bad_request, so a caller tests for `none` first
// and asks for a reason only when the rules refused.
Reason reason_of(fs::Refusal why) {
  switch (why) {
    case fs::Refusal::at_cap: return Reason::at_cap;
    case fs::Refusal::already_owned: return Reason::already_owned;
    case fs::Refusal::not_owned: return Reason::not_owned;
    case fs::Refusal::none: break;
  }
  return Reason::bad_request;
}

// A count of zero or below gives an empty list, so a free piece debits nothing and shows nothing
// as spent.
std::vector<service::ItemCredit> price_of(const common::ItemCount& price) {
  if (price.count <= 0) return {};
  return {{price.item_id, price.count}};
}

// The answer points into `lines`, so the caller must keep that vector in a local for as long as it
// uses the line. Null means that no line carries the index.
const fs::ShopLine* line_of(const std::vector<fs::ShopLine>& lines, int32_t index) {
  for (const fs::ShopLine& l : lines) {
    if (l.index == index) return &l;
  }
  return nullptr;
}

}  // namespace

// Cards are read for both run types because they are stored per role, with no run id. Purchase
// counts are read only for a chose-and-sale run, and rows never bought are left out. The buying
// methods call this after their writes and before `committed` runs, so the state they answer with
// already holds the change.
Result<service::FashionShopState> FestivalDesk::shop_state_of(const Call& c) {
  service::FashionShopState out;
  out.sub_id = c.run.sub_id;
  out.type = c.run.type;
  auto cards = FestivalStore(db()).cards(c.role.id);
  if (!cards.ok()) return cards.error();
  for (const auto& [id, n] : *cards) out.cards.push_back({id, n});
  if (c.run.type == kChoseSaleShopRun) {
    OperateStore os(db());
    for (const fs::ChoseGoods& g : c.rules->shop.chose) {
      auto n = os.purchases(c.role.id, c.run.sub_id, g.id);
      if (!n.ok()) return n.error();
      if (*n > 0) out.chose.push_back({g.id, *n});
    }
  }
  return out;
}

Answer<service::FashionShopState> FestivalDesk::shop_state(const service::FestivalRunRequest& request) {
  auto c = call(request.session, request.zone_id, request.sub_id, {kDiscountShopRun, kChoseSaleShopRun});
  if (!c.ok()) return c.reason();
  auto st = shop_state_of(c.value());
  if (!st.ok()) return Reason::service_fault;
  return std::move(*st);
}

// One request buys one card. The debit and the new card count share the transaction, and a failure
// of either returns before `committed` is reached.
Answer<service::ShopChange> FestivalDesk::card_buy(const service::ShopIdRequest& request) {
  auto called = call(request.session, request.zone_id, request.sub_id, {kDiscountShopRun});
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const fs::FashionCard* card = fs::card_by_id(c.rules->shop.cards, request.id);
  if (!card) return Reason::unknown_id;
  SqlTransaction tx(db());
  if (!tx.started().ok()) return Reason::service_fault;
  service::ShopChange out;
  // Cost rows of count 0 are dropped here, so they are neither debited nor reported as spent.
  for (const auto& i : card->cost) {
    if (i.count > 0) out.spent.push_back({i.item_id, i.count});
  }
  WardrobeStore ws(db());
  auto goods = ws.goods(c.role.id);
  if (!goods.ok()) return Reason::service_fault;
  if (short_of(*goods, out.spent)) return Reason::short_of_goods;
  FestivalStore fst(db());
  auto held = fst.cards(c.role.id);
  if (!held.ok()) return Reason::service_fault;
  // A card not held is missing from the map and counts as 0. `set_card` writes a total and not a
  // step, so the count is read inside the transaction first: with 2 held, 3 is written.
  const int64_t n = held->count(card->card_id) ? held->at(card->card_id) : 0;
  if (!ws.spend(c.role.id, out.spent).ok() || !fst.set_card(c.role.id, card->card_id, n + 1).ok()) {
    return Reason::service_fault;
  }
  return committed(tx, out, shop_state_of(c));
}

Answer<service::ShopChange> FestivalDesk::discount_buy(const service::ShopPieceRequest& request) {
  auto called = call(request.session, request.zone_id, request.sub_id, {kDiscountShopRun});
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  // Card 0 in the request means that no card is used, and `discount` stays empty. Any other id
  // must be in the card table, which is checked before a transaction opens.
  std::optional<int32_t> discount;
  if (request.card != 0) {
    const fs::FashionCard* card = fs::card_by_id(c.rules->shop.cards, request.card);
    if (!card) return Reason::unknown_id;
    discount = card->discount;
  }
  // The request names only a group, an index and a card; the price comes from the tables, with the
  // role's sex and the card's discount applied by the rules.
  const auto lines = fs::discount_lines(c.rules->shop.card_prices, request.group, c.role.sex, discount);
  const fs::ShopLine* line = line_of(lines, request.index);
  if (!line || line->piece == 0) return Reason::unknown_id;
  SqlTransaction tx(db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto owned = owns(c.role, line->piece);
  FestivalStore fst(db());
  // If the ownership read failed, its error is carried into `held`, so the one check below covers
  // both reads and `*owned` can be used after it.
  auto held = owned.ok() ? fst.cards(c.role.id) : Result<std::map<int32_t, int64_t>>(owned.error());
  if (!held.ok()) return Reason::service_fault;
  // A card named but not held counts as 0, and `discount_refusal` judges that before anything is
  // paid.
  const int64_t cards = request.card && held->count(request.card) ? held->at(request.card) : 0;
  const std::optional<int32_t> card = request.card ? std::optional<int32_t>(request.card) : std::nullopt;
  if (auto why = fs::discount_refusal(*owned, card, cards); why != fs::Refusal::none) return reason_of(why);
  service::ShopChange out;
  out.spent = price_of(line->price);
  if (auto why = pay(c.role, out.spent)) return *why;
  // With 3 cards held this writes 2. With 1 held it writes 0: the row stays in the table, and
  // `cards` leaves it out when reading.
  if (card && !fst.set_card(c.role.id, *card, cards - 1).ok()) return Reason::service_fault;
  if (!grant_garment(c.role, line->piece, out.granted).ok()) return Reason::service_fault;
  return committed(tx, out, shop_state_of(c));
}

Answer<service::ShopChange> FestivalDesk::chose_buy(const service::ShopIdRequest& request) {
  auto called = call(request.session, request.zone_id, request.sub_id, {kChoseSaleShopRun});
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  auto line = fs::chose_line(c.rules->shop.chose, request.id, c.role.sex);
  if (!line || line->piece == 0) return Reason::unknown_id;
  // The shop line does not tell the item type, so the table row is looked up again by id. The
  // dereference below relies on `chose_line` having answered only for an id in this same table.
  const auto row = std::find_if(c.rules->shop.chose.begin(), c.rules->shop.chose.end(),
                                [&](const fs::ChoseGoods& g) { return g.id == request.id; });
  const bool garment = row->item_type == fs::kGarmentPiece;
  SqlTransaction tx(db());
  if (!tx.started().ok()) return Reason::service_fault;
  OperateStore os(db());
  auto bought = os.purchases(c.role.id, c.run.sub_id, request.id);
  // Only garments are checked for ownership. Other goods pass as not owned, so a role may buy them
  // again while the row's limit allows.
  auto owned = bought.ok() && garment ? owns(c.role, line->piece) : Result<bool>(false);
  if (!bought.ok() || !owned.ok()) return Reason::service_fault;
  if (auto why = fs::chose_refusal(*line, *bought, *owned); why != fs::Refusal::none) return reason_of(why);
  service::ShopChange out;
  out.spent = price_of(line->price);
  if (auto why = pay(c.role, out.spent)) return *why;
  // The purchase is counted per role, run and row, in the transaction that takes the price, so the
  // next request's limit check sees it.
  if (!os.add_purchase(c.role.id, c.run.sub_id, request.id).ok()) return Reason::service_fault;
  if (garment) {
    if (!grant_garment(c.role, line->piece, out.granted).ok()) return Reason::service_fault;
  } else {
    // Goods that are no garment are credited as one item, with the line's piece number as the item
    // id.
    out.granted.push_back({line->piece, 1});
    if (!ActivityStore(db()).credit(c.role.id, out.granted).ok()) return Reason::service_fault;
  }
  return committed(tx, out, shop_state_of(c));
}

// The sale knows no card and no purchase count: owning the piece is the one ground on which
// `sale_refusal` can refuse, and it is checked before the price is paid.
Answer<service::ShopChange> FestivalDesk::sale_buy(const service::ShopPieceRequest& request) {
  auto called = call(request.session, request.zone_id, request.sub_id, {kChoseSaleShopRun});
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const auto lines = fs::sale_lines(c.rules->shop.sell, c.rules->shop.sets, request.group, c.role.sex);
  const fs::ShopLine* line = line_of(lines, request.index);
  if (!line || line->piece == 0) return Reason::unknown_id;
  SqlTransaction tx(db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto owned = owns(c.role, line->piece);
  if (!owned.ok()) return Reason::service_fault;
  if (auto why = fs::sale_refusal(*owned); why != fs::Refusal::none) return reason_of(why);
  service::ShopChange out;
  out.spent = price_of(line->price);
  if (auto why = pay(c.role, out.spent)) return *why;
  if (!grant_garment(c.role, line->piece, out.granted).ok()) return Reason::service_fault;
  return committed(tx, out, shop_state_of(c));
}

}  // namespace court::localservice
