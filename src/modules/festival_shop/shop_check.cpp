// The festival fashion shops' data checks.
#include "modules/festival_shop/shop_check.h"

#include <set>
#include <string>

#include "common/data_manager.h"
#include "common/table_read.h"
#include "modules/festival_shop/shop_cfg.h"
#include "modules/festival_shop/shop_rules.h"

namespace court::modules::festival_shop {

namespace {

// Runs the shops' tables through their selling rules and reports faults at the cells they come
// from. check_shops loads the set catalogue first and shares it through one Registers value,
// together with the garment table if that loads; each table's check then reads its rows and walks
// them by index. For a garment row the set pair is tested before the garment pair, because the
// garments are judged by those sets. The pair helpers stop at their first fault, so one wrong id
// does not bring a chain of messages.
constexpr int32_t kPriceStep = 20;
// A price in steps of 20 times a discount in steps of 5 is a multiple of 100, so discount_price
// has no remainder to drop: 180 x 85 / 100 = 153 exactly.
constexpr int32_t kDiscountStep = 5;
constexpr int32_t kMaleGarmentStep = 10;
constexpr int32_t kMaleSetStep = 10000;

// Reports faults of one table's records at their cells.
template <class R>
struct Faults {
  const common::TableBinding<R>& binding;
  const common::ConfigTable& table;
  common::CheckReport& report;
  // `index` is the record's place in the vector read from this table and picks the row whose
  // position is reported, so the records must stay in the order they were read.
  void add(size_t index, std::string_view field, const std::string& message) const {
    report.add(Error(std::string(field) + ": " + message, binding.position(table, index, field)));
  }
};

struct Registers {
  const std::vector<SetPieces>& sets;
  const common::ConfigTable* garments;  // fashion_base, or null when it does not load
  // Without a garment table every id passes, so a failed load does not turn the garments of all
  // rows into faults.
  bool garment_known(int32_t id) const { return !garments || garments->find(id) != nullptr; }
};

// A price cell: one group of gold, a count in steps of 20.
template <class R>
void check_price(const Faults<R>& f, size_t i, std::string_view field, const std::vector<common::ItemCount>& price) {
  if (price.size() != 1 || price[0].item_id != kGold) {
    f.add(i, field, "a price is one group of gold {" + std::to_string(kGold) + ",n}");
  } else if (price[0].count % kPriceStep != 0) {
    f.add(i, field, "the shown price " + std::to_string(price[0].count) + " is not a multiple of 20");
  }
}

// The set pair of a row: both sexes, the male set 10000 on, each set of that sex.
template <class R>
bool check_sets(const Faults<R>& f, const Registers& reg, size_t i, std::string_view field,
                const std::vector<common::SetPair>& sets) {
  if (sets.empty()) {
    f.add(i, field, "a piece's row names its set for each sex");
    return false;
  }
  // Relies on a list that is not empty holding both sexes, female first: female set 12 goes with
  // male set 10012.
  if (sets[1].id != sets[0].id + kMaleSetStep) {
    f.add(i, field, "the male set " + std::to_string(sets[1].id) + " is not the female set + 10000");
    return false;
  }
  for (const common::SetPair& p : sets) {
    const SetPieces* s = set_by_id(reg.sets, p.id);
    if (!s) {
      f.add(i, field, "no set " + std::to_string(p.id) + " in fashion_sets");
      return false;
    }
    if (s->sex != p.sex) {
      f.add(i, field, "set " + std::to_string(p.id) + " is not of sex " + std::to_string(p.sex));
      return false;
    }
  }
  // Both sets exist with the right sex, which callers wait for before they look up pieces in them.
  return true;
}

// The garment pair of a row: male + 10, each the piece of its set at `index`.
template <class R>
void check_pieces(const Faults<R>& f, const Registers& reg, size_t i, std::string_view field,
                  const std::vector<common::SetPair>& pieces, const std::vector<common::SetPair>& sets, int32_t index) {
  if (pieces.empty()) {
    f.add(i, field, "a piece's row names its garment for each sex");
    return;
  }
  if (pieces[1].id != pieces[0].id + kMaleGarmentStep) {
    f.add(i, field, "the male garment " + std::to_string(pieces[1].id) + " is not the female one + 10");
    return;
  }
  // Entry s of both lists is for the same sex, so a garment is compared with its own sex's set.
  for (size_t s = 0; s < pieces.size() && s < sets.size(); ++s) {
    const int32_t id = pieces[s].id;
    if (!reg.garment_known(id)) {
      f.add(i, field, "no garment " + std::to_string(id) + " in fashion_base");
      return;
    }
    const SetPieces* set = set_by_id(reg.sets, sets[s].id);
    const auto piece = set ? set->piece(index) : std::nullopt;
    // An empty `piece` compares unequal to the id, so a set with no piece of that part type is a
    // fault too, told apart by the end of the message.
    if (set && piece != id) {
      f.add(i, field,
            "garment " + std::to_string(id) + " is not set " + std::to_string(set->id) + "'s piece of part type " +
                std::to_string(index) + (piece ? " (" + std::to_string(*piece) + ")" : " (it has none)"));
      return;
    }
  }
}

void check_cards(common::DataManager& data, common::CheckReport& report) {
  std::vector<FashionCard> cards;
  auto table = common::read_bound_table(data, card_binding(), cards);
  if (!table.ok()) return;  // the table check reports it
  const Faults<FashionCard> f{card_binding(), **table, report};
  std::set<int32_t> sorts;
  for (size_t i = 0; i < cards.size(); ++i) {
    const FashionCard& c = cards[i];
    if (c.discount < 0 || c.discount > 100 || c.discount % kDiscountStep != 0) {
      f.add(i, "discount", "a discount is 0 to 100 in steps of 5, not " + std::to_string(c.discount));
    }
    // insert tells whether the value was new, so the later card of a pair is the one reported;
    // cards_in_order would leave such a tie in file order.
    if (!sorts.insert(c.sort).second) f.add(i, "sort", "sort " + std::to_string(c.sort) + " twice");
  }
  report.count("discount cards", cards.size());
}

void check_card_prices(common::DataManager& data, const Registers& reg, common::CheckReport& report) {
  std::vector<CardPrice> rows;
  auto table = common::read_bound_table(data, card_price_binding(), rows);
  if (!table.ok()) return;
  const Faults<CardPrice> f{card_price_binding(), **table, report};
  for (size_t i = 0; i < rows.size(); ++i) {
    const CardPrice& r = rows[i];
    check_price(f, i, "loss_show", r.loss_show);
    if (check_sets(f, reg, i, "fashionsets_id", r.fashionsets_id)) {
      check_pieces(f, reg, i, "reward", r.reward, r.fashionsets_id, r.index);
    }
  }
  report.count("discount-shop goods", rows.size());
}

void check_chose(common::DataManager& data, const Registers& reg, common::CheckReport& report) {
  std::vector<ChoseGoods> rows;
  auto table = common::read_bound_table(data, chose_binding(), rows);
  if (!table.ok()) return;
  const Faults<ChoseGoods> f{chose_binding(), **table, report};
  for (size_t i = 0; i < rows.size(); ++i) {
    const ChoseGoods& r = rows[i];
    if (r.item_type == kPlainItem) {
      // chose_line turns an empty set list into set 0, the mark by which chose_refusal lets the
      // item be bought again while owned.
      if (!r.fashion_set.empty()) f.add(i, "fashion_set", "a plain item belongs to no set (\"0\")");
      if (r.reward.size() != 2 || r.reward[0].id != r.reward[1].id) {
        f.add(i, "reward", "a plain item is the same item for both sexes");
      }
    } else if (r.item_type == kGarmentPiece) {
      if (check_sets(f, reg, i, "fashion_set", r.fashion_set)) {
        check_pieces(f, reg, i, "reward", r.reward, r.fashion_set, r.index);
      }
    } else {
      f.add(i, "item_type", "an item type is 1 (a plain item) or 2 (a garment piece)");
    }
    // chose_refusal compares the purchases made with this limit, so a limit of 0 would refuse even
    // the first one.
    if (r.limit_role < 1) f.add(i, "limit_role", "a row is bought at least once");
  }
  report.count("pick-a-piece goods", rows.size());
}

void check_sell(common::DataManager& data, const Registers& reg, common::CheckReport& report) {
  std::vector<SellGoods> rows;
  auto table = common::read_bound_table(data, sell_binding(), rows);
  if (!table.ok()) return;
  const Faults<SellGoods> f{sell_binding(), **table, report};
  for (size_t i = 0; i < rows.size(); ++i) {
    const SellGoods& r = rows[i];
    check_price(f, i, "loss_show", r.loss_show);
    if (r.loss.size() != 1 || r.loss[0].item_id != kGold) {
      f.add(i, "loss", "a price is one group of gold {" + std::to_string(kGold) + ",n}");
    } else if (r.loss_show.size() == 1 && r.loss[0].count * 10 != r.loss_show[0].count * 9) {
      f.add(i, "loss", "the sale price " + std::to_string(r.loss[0].count) + " is not 90 % of " +
                           std::to_string(r.loss_show[0].count));
    }
    if (!check_sets(f, reg, i, "fashionsets_id", r.fashionsets_id)) continue;
    for (const common::SetPair& p : r.fashionsets_id) {
      const SetPieces* s = set_by_id(reg.sets, p.id);
      // sale_lines takes the garment from the set at this part type and falls back to piece 0
      // where there is none. The break leaves one such fault for the row, even if both sexes' sets
      // lack the piece.
      if (s && !s->piece(r.index)) {
        f.add(i, "index", "set " + std::to_string(p.id) + " has no piece of part type " + std::to_string(r.index));
        break;
      }
    }
  }
  report.count("fashion-sale goods", rows.size());
}

}  // namespace

void check_shops(common::CheckContext& context, common::CheckReport& report) {
  common::DataManager& data = context.zh_cn;
  auto sets = set_pieces_binding().load(data);
  // Three of the four table checks look up sets, so without the catalogue the whole check ends
  // with this one error.
  if (!sets.ok()) {
    report.add(sets.error());
    return;
  }
  auto garments = data.get("fashion_base");
  const Registers reg{*sets, garments.ok() ? *garments : nullptr};
  check_cards(data, report);
  check_card_prices(data, reg, report);
  check_chose(data, reg, report);
  check_sell(data, reg, report);
}

}  // namespace court::modules::festival_shop
