// The festival fashion shops' decisions as plain functions: the cards in order, the
// price of a piece with or without a card, what each shop's row offers a sex, and
// whether a purchase may go ahead. The local service decides with the same ones.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/notation.h"
#include "modules/festival_shop/shop_cfg.h"

namespace court::modules::festival_shop {

// The cards in `sort` order (rows of one `sort` keep their file order).
std::vector<FashionCard> cards_in_order(std::vector<FashionCard> cards);
const FashionCard* card_by_id(const std::vector<FashionCard>& cards, int32_t card_id);

// A piece shown at `shown`, bought with a card of `discount` percent (nullopt: no
// card) costs shown x discount / 100 in whole units, the remainder dropped.
int64_t discount_price(int64_t shown, std::optional<int32_t> discount);

// One line of a shop as a role of one sex sees it.
struct ShopLine {
  int32_t row = 0;    // the goods group (discount, sale) or the row id (pick-a-piece)
  int32_t index = 0;  // part type of the piece; 26 on the plain item
  int32_t piece = 0;  // the garment (or plain item) this sex receives; 0: none found
  int32_t set = 0;    // the set the piece belongs to; 0: none
  common::ItemCount shown{0, 0};  // the list price
  common::ItemCount price{0, 0};  // what the buyer pays
  int32_t limit = 1;              // purchases a role may make
};

// The discount shop's group `group` for `sex`, by `index`; `discount` as above.
std::vector<ShopLine> discount_lines(const std::vector<CardPrice>& rows, int32_t group, int32_t sex,
                                     std::optional<int32_t> discount);
// The pick-a-piece row `id` for `sex`, or nullopt when no row has that id.
std::optional<ShopLine> chose_line(const std::vector<ChoseGoods>& rows, int32_t id, int32_t sex);
// The pick-a-piece rows of a goods group in file order.
std::vector<const ChoseGoods*> chose_group(const std::vector<ChoseGoods>& rows, int32_t goods_id);
// The fashion sale's group `group` for `sex`, by `index`: each row's piece is the
// sex's set's piece of part type `index` (0 when the set lacks it).
std::vector<ShopLine> sale_lines(const std::vector<SellGoods>& rows, const std::vector<SetPieces>& sets,
                                 int32_t group, int32_t sex);
const SetPieces* set_by_id(const std::vector<SetPieces>& sets, int32_t id);

// Why a purchase may not go ahead.
enum class Refusal {
  none,
  at_cap,         // the role has bought the row `limit` times
  already_owned,  // the role owns the piece: a piece is never sold twice
  not_owned,      // the role holds no card of the kind it names
};

// A discount-shop piece: `card` the card to spend (nullopt: none), `cards_held` how
// many of it the role holds.
Refusal discount_refusal(bool piece_owned, std::optional<int32_t> card, int64_t cards_held);
// A pick-a-piece row bought `bought` times already; `piece_owned` for a garment.
Refusal chose_refusal(const ShopLine& line, int64_t bought, bool piece_owned);
// A sale piece.
Refusal sale_refusal(bool piece_owned);

}  // namespace court::modules::festival_shop
