// The festival fashion shops' tables as typed records: the discount cards and the
// discount shop's goods, the pick-a-piece shop and the fashion sale.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/operate_sheets.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::festival_shop {

// Sub-activity types of the frame's tabs (ours): the discount shop, and the
// pick-a-piece shop with the fashion sale (neither has a screen of its own).
inline constexpr int32_t kDiscountShopType = 125;
inline constexpr int32_t kPieceShopType = 126;

// The currency of the discount shop's and the sale's prices.
inline constexpr int32_t kGold = 10001;

// Sex pair list: {0,v},{1,v} (a value for each sex, female first), or "0" where a
// row has no such value (read as the empty list).
Result<std::vector<common::SetPair>> read_sex_pairs(std::string_view text);

struct FashionCard {
  int32_t card_id = 0;
  int32_t sort = 0;
  int32_t discount = 0;  // percent of the shown price paid
  std::vector<common::ItemCount> cost;
  int line = 0;
};

struct CardTime {
  int32_t id = 0;
  int line = 0;
};

struct CardPrice {
  int32_t id = 0;     // goods group, one per set
  int32_t index = 0;  // the piece's part type
  std::vector<common::ItemCount> loss_show;
  std::vector<common::SetPair> reward;
  std::vector<common::SetPair> fashionsets_id;
  int line = 0;
};

// `item_type` of a pick-a-piece row.
inline constexpr int32_t kPlainItem = 1;
inline constexpr int32_t kGarmentPiece = 2;

struct ChoseGoods {
  int32_t id = 0;
  int32_t index = 0;
  std::vector<common::ItemCount> loss;
  int32_t item_type = 0;
  std::vector<common::SetPair> reward;
  std::vector<common::SetPair> fashion_set;
  int32_t limit_role = 0;
  int32_t goods_id = 0;
  int line = 0;
};

struct SellGoods {
  int32_t id = 0;
  int32_t index = 0;
  std::vector<common::ItemCount> loss_show;
  std::vector<common::ItemCount> loss;
  std::vector<common::SetPair> fashionsets_id;
  int line = 0;
};

const common::TableBinding<FashionCard>& card_binding();
const common::TableBinding<CardTime>& card_time_binding();
const common::TableBinding<CardPrice>& card_price_binding();
const common::TableBinding<ChoseGoods>& chose_binding();
const common::TableBinding<SellGoods>& sell_binding();

// A set of the wearable catalogue as the shops need it: its sex and its piece of
// each part type (read from `fashion_sets`, whose owner is the wardrobe).
struct SetPieces {
  int32_t id = 0;
  int32_t sex = 0;
  std::vector<common::PartTypeId> pieces;
  int line = 0;
  // The set's piece of a part type, or nullopt.
  std::optional<int32_t> piece(int32_t part_type) const;
};
const common::TableBinding<SetPieces>& set_pieces_binding();

struct ShopTables {
  std::vector<FashionCard> cards;
  std::vector<CardPrice> card_prices;
  std::vector<ChoseGoods> chose;
  std::vector<SellGoods> sell;
  std::vector<SetPieces> sets;
};
// Every shop table and the set catalogue; the first table that does not read fails.
Result<ShopTables> load_shop_tables(common::DataManager& data);

}  // namespace court::modules::festival_shop
