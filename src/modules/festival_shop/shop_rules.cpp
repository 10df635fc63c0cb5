// The festival fashion shops' decisions.
#include "modules/festival_shop/shop_rules.h"

#include <algorithm>

namespace court::modules::festival_shop {

namespace {

// Turns table rows into what a buyer sees and decides whether a purchase may go ahead, keeping no
// state between calls. The line functions pick rows by group or id, take the values of one sex and
// fill ShopLine; the refusal functions judge a purchase from what the caller knows of ownership,
// cards and past purchases. Missing values become 0 instead of an error, as here, where an empty
// price list gives {0,0}. Row, card and set lookups return pointers into the caller's vectors,
// valid only while those stay unchanged.
common::ItemCount first_or_none(const std::vector<common::ItemCount>& items) {
  return items.empty() ? common::ItemCount{0, 0} : items.front();
}

int32_t of_sex(const std::vector<common::SetPair>& pairs, int32_t sex) {
  return common::pair_of_sex(pairs, sex).value_or(0);
}

template <class R>
std::vector<const R*> group_by_index(const std::vector<R>& rows, int32_t group) {
  std::vector<const R*> out;
  for (const R& r : rows) {
    if (r.id == group) out.push_back(&r);
  }
  // Rows of equal index keep their file order.
  std::stable_sort(out.begin(), out.end(), [](const R* a, const R* b) { return a->index < b->index; });
  return out;
}

}  // namespace

// Sorts the copy it was given, so a caller that passes a named list keeps that list's own order.
std::vector<FashionCard> cards_in_order(std::vector<FashionCard> cards) {
  std::stable_sort(cards.begin(), cards.end(), [](const FashionCard& a, const FashionCard& b) { return a.sort < b.sort; });
  return cards;
}

const FashionCard* card_by_id(const std::vector<FashionCard>& cards, int32_t card_id) {
  for (const FashionCard& c : cards) {
    if (c.card_id == card_id) return &c;
  }
  return nullptr;
}

int64_t discount_price(int64_t shown, std::optional<int32_t> discount) {
  // No card and a discount of 0 differ: without a card 180 stays 180, at 0 percent it becomes 0,
  // at 85 percent 153.
  if (!discount) return shown;
  return shown * *discount / 100;
}

std::vector<ShopLine> discount_lines(const std::vector<CardPrice>& rows, int32_t group, int32_t sex,
                                     std::optional<int32_t> discount) {
  std::vector<ShopLine> out;
  for (const CardPrice* r : group_by_index(rows, group)) {
    ShopLine line;
    line.row = r->id;
    line.index = r->index;
    line.piece = of_sex(r->reward, sex);
    line.set = of_sex(r->fashionsets_id, sex);
    line.shown = first_or_none(r->loss_show);
    // The currency is carried over and only the count is scaled; a row without a price stays
    // {0,0}.
    line.price = {line.shown.item_id, static_cast<int32_t>(discount_price(line.shown.count, discount))};
    out.push_back(line);
  }
  return out;
}

std::optional<ShopLine> chose_line(const std::vector<ChoseGoods>& rows, int32_t id, int32_t sex) {
  for (const ChoseGoods& r : rows) {
    if (r.id != id) continue;
    ShopLine line;
    line.row = r.id;
    line.index = r.index;
    line.piece = of_sex(r.reward, sex);
    line.set = of_sex(r.fashion_set, sex);
    line.shown = first_or_none(r.loss);
    line.price = line.shown;
    line.limit = r.limit_role;
    return line;
  }
  return std::nullopt;
}

std::vector<const ChoseGoods*> chose_group(const std::vector<ChoseGoods>& rows, int32_t goods_id) {
  std::vector<const ChoseGoods*> out;
  for (const ChoseGoods& r : rows) {
    if (r.goods_id == goods_id) out.push_back(&r);
  }
  return out;
}

const SetPieces* set_by_id(const std::vector<SetPieces>& sets, int32_t id) {
  for (const SetPieces& s : sets) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

std::vector<ShopLine> sale_lines(const std::vector<SellGoods>& rows, const std::vector<SetPieces>& sets,
                                 int32_t group, int32_t sex) {
  std::vector<ShopLine> out;
  for (const SellGoods* r : group_by_index(rows, group)) {
    ShopLine line;
    line.row = r->id;
    line.index = r->index;
    line.set = of_sex(r->fashionsets_id, sex);
    // An unknown set, or 0 where the sex has none, leaves `piece` at its default 0.
    if (const SetPieces* s = set_by_id(sets, line.set)) line.piece = s->piece(r->index).value_or(0);
    line.shown = first_or_none(r->loss_show);
    line.price = first_or_none(r->loss);
    out.push_back(line);
  }
  return out;
}

Refusal discount_refusal(bool piece_owned, std::optional<int32_t> card, int64_t cards_held) {
  // Ownership is tested first, so an owned piece gives this answer even when the card is missing
  // as well.
  if (piece_owned) return Refusal::already_owned;
  if (card && cards_held < 1) return Refusal::not_owned;
  return Refusal::none;
}

Refusal chose_refusal(const ShopLine& line, int64_t bought, bool piece_owned) {
  // With a limit of 1 the second try arrives with bought = 1 and is refused, and this answer comes
  // before the one about ownership.
  if (bought >= line.limit) return Refusal::at_cap;
  // The plain item is bought again and again; a garment piece only while not owned.
  if (line.set != 0 && piece_owned) return Refusal::already_owned;
  return Refusal::none;
}

Refusal sale_refusal(bool piece_owned) { return piece_owned ? Refusal::already_owned : Refusal::none; }

}  // namespace court::modules::festival_shop
