// The festival fashion shops' notations, bindings and the reading of all their tables.
#include "modules/festival_shop/shop_cfg.h"

#include "common/data_manager.h"
#include "common/table_read.h"

namespace court::modules::festival_shop {

using common::CellForm;

// Reads a cell that holds one value for each sex. The result has either no pairs or exactly two
// with the female one first, so code that uses a row must handle the empty list before it takes a
// pair by position.
Result<std::vector<common::SetPair>> read_sex_pairs(std::string_view text) {
  // A lone "0" means the row has no such value. It is answered before read_set_pairs, as it is not
  // written in the pair notation.
  if (text == "0") return std::vector<common::SetPair>{};
  auto pairs = common::read_set_pairs(text);
  if (!pairs.ok()) return pairs.error();
  // The count is tested first, so the access to the first pair is within range. A single pair
  // fails on the count, and {1,male},{0,female} fails because its first sex is 1.
  if (pairs->size() != 2 || (*pairs)[0].sex != 0) {
    // The female value comes first, then the male one, each written once.
    return Error("expected {0,female},{1,male} or \"0\"", SourcePos{"", 1, 1});
  }
  return pairs;
}

// Like the bindings below, it is built once, on the first call, and each later call returns the
// same object, so callers may hold the reference. Each column name is tied to the member that
// receives it; renaming a column in the table means changing it here.
const common::TableBinding<FashionCard>& card_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FashionCard> b("festival_act_fashion_card");
    b.field<CellForm::integer>("card_id", &FashionCard::card_id)
        .field<CellForm::integer>("sort", &FashionCard::sort)
        .field<CellForm::integer>("discount", &FashionCard::discount)
        .field<CellForm::item_list>("cost", &FashionCard::cost)
        .line(&FashionCard::line);
    return b;
  }();
  return kBinding;
}

// Binds only the id and the line. load_shop_tables does not read this table; the binding serves
// the feature's registration.
const common::TableBinding<CardTime>& card_time_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CardTime> b("festival_act_fashion_card_time");
    b.field<CellForm::integer>("id", &CardTime::id).line(&CardTime::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<CardPrice>& card_price_binding() {
  static const auto kBinding = [] {
    common::TableBinding<CardPrice> b("festival_act_fashion_card_price");
    // The two sex pair columns go through read_sex_pairs, so a malformed pair is an error when the
    // table is read, not later when a row is used.
    b.field<CellForm::integer>("id", &CardPrice::id)
        .field<CellForm::integer>("index", &CardPrice::index)
        .field<CellForm::item_list>("loss_show", &CardPrice::loss_show)
        .field("reward", "sex pair list", &read_sex_pairs, &CardPrice::reward)
        .field("fashionsets_id", "sex pair list", &read_sex_pairs, &CardPrice::fashionsets_id)
        .line(&CardPrice::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ChoseGoods>& chose_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ChoseGoods> b("festival_act_fashion_chose");
    b.field<CellForm::integer>("id", &ChoseGoods::id)
        .field<CellForm::integer>("index", &ChoseGoods::index)
        .field<CellForm::item_list>("loss", &ChoseGoods::loss)
        .field<CellForm::integer>("item_type", &ChoseGoods::item_type)
        .field("reward", "sex pair list", &read_sex_pairs, &ChoseGoods::reward)
        .field("fashion_set", "sex pair list", &read_sex_pairs, &ChoseGoods::fashion_set)
        .field<CellForm::integer>("limit_role", &ChoseGoods::limit_role)
        .field<CellForm::integer>("goods_id", &ChoseGoods::goods_id)
        .line(&ChoseGoods::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<SellGoods>& sell_binding() {
  static const auto kBinding = [] {
    common::TableBinding<SellGoods> b("festival_act_fashion_sell");
    // `loss_show` and `loss` are separate item lists here, while the card price table binds only
    // `loss_show`. Keep each tied to its own member.
    b.field<CellForm::integer>("id", &SellGoods::id)
        .field<CellForm::integer>("index", &SellGoods::index)
        .field<CellForm::item_list>("loss_show", &SellGoods::loss_show)
        .field<CellForm::item_list>("loss", &SellGoods::loss)
        .field("fashionsets_id", "sex pair list", &read_sex_pairs, &SellGoods::fashionsets_id)
        .line(&SellGoods::line);
    return b;
  }();
  return kBinding;
}

// Looks through the set's pieces in table order. If a part type were listed twice the first id
// would be returned, and a set without that part gives nullopt, which the caller must test.
std::optional<int32_t> SetPieces::piece(int32_t part_type) const {
  for (const common::PartTypeId& p : pieces) {
    if (p.part_type == part_type) return p.id;
  }
  return std::nullopt;
}

// Binds the `fashion_sets` table, which this feature reads for the pieces of a set but does not
// register among its own tables.
const common::TableBinding<SetPieces>& set_pieces_binding() {
  static const auto kBinding = [] {
    common::TableBinding<SetPieces> b("fashion_sets");
    b.field<CellForm::integer>("id", &SetPieces::id)
        .field<CellForm::integer>("sex", &SetPieces::sex)
        .field<CellForm::part_types>("sets", &SetPieces::pieces)
        .line(&SetPieces::line);
    return b;
  }();
  return kBinding;
}

// Reads the five tables in turn and stops at the first that fails, returning that error. The
// tables already read are then dropped, so a caller gets either all of them or none.
Result<ShopTables> load_shop_tables(common::DataManager& data) {
  ShopTables t;
  if (Status st = common::read_into(card_binding(), data, t.cards); !st.ok()) return st.error();
  if (Status st = common::read_into(card_price_binding(), data, t.card_prices); !st.ok()) return st.error();
  if (Status st = common::read_into(chose_binding(), data, t.chose); !st.ok()) return st.error();
  if (Status st = common::read_into(sell_binding(), data, t.sell); !st.ok()) return st.error();
  if (Status st = common::read_into(set_pieces_binding(), data, t.sets); !st.ok()) return st.error();
  return t;
}

}  // namespace court::modules::festival_shop
