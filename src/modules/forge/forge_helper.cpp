// Offers, prices and attribute changes the forge screens show before and after a request.
#include "modules/forge/forge_helper.h"

#include <algorithm>
#include <map>

#include "common/attr.h"
#include "modules/forge/forge_piece.h"

namespace court::modules::forge {

namespace {

// The price callback runs only when the terms came back ok, so it may read the terms without
// checking. The reason is read only on failure; after a success it may still hold an earlier
// refusal, and that value is ignored here.
template <class T, class Price>
ForgeOffer offer_of(std::string_view request, const Result<T>& r, ForgeRefusal why, Price price) {
  ForgeOffer o;
  o.request = request;
  if (!r.ok()) {
    o.refused = why;
  } else {
    price(*r, o);
  }
  return o;
}

// The amount is capped at the int32 limit of an item count. An amount of 0 still gives one row
// with count 0, so a free offer built here shows a price row.
std::vector<common::ItemCount> coin(int64_t amount, int32_t item) {
  return {{item, static_cast<int32_t>(std::min<int64_t>(amount, INT32_MAX))}};
}

}  // namespace

// A piece with an unopened blessing gets five offers and one with an opened blessing gets seven. A
// refused offer stays in the list with its reason, so a screen can tell why it is not available.
std::vector<ForgeOffer> ForgeHelper::offers(const ForgeTables& t, const service::EqmPiece& piece) {
  const PieceState s = piece_state(piece);
  std::vector<ForgeOffer> out;
  ForgeRefusal why{};
  {
    // The price is for one level; a request for more levels costs the sum of their rows.
    auto r = reinforce_terms(t, s, 1, &why);
    out.push_back(offer_of("eqm_reinforce", r, why, [](const ReinforceTerms& x, ForgeOffer& o) {
      o.price = coin(x.coin, kCoin);
    }));
  }
  {
    auto r = step_up_terms(t, s, &why);
    out.push_back(offer_of("eqm_step_up", r, why, [](const StepUpTerms& x, ForgeOffer& o) { o.price = x.cost; }));
  }
  if (!s.bless.opened()) {
    auto r = open_price(t, s, &why);
    out.push_back(offer_of("eqm_bless_open", r, why,
                           [](const std::vector<common::ItemCount>& x, ForgeOffer& o) { o.price = x; }));
  } else {
    auto r = bless_terms(t, s, 1, &why);
    out.push_back(offer_of("eqm_bless", r, why, [](const BlessRun& x, ForgeOffer& o) { o.price = x.cost; }));
    for (int type : {1, 2}) {
      auto p = reroll_price(t, s, type, &why);
      out.push_back(offer_of(type == 1 ? "eqm_bless_reroll 1" : "eqm_bless_reroll 2", p, why,
                             [](const std::vector<common::ItemCount>& x, ForgeOffer& o) { o.price = x; }));
    }
  }
  {
    auto r = transform_terms(t, s, &why);
    out.push_back(offer_of("eqm_transform", r, why, [](const TransformTerms& x, ForgeOffer& o) {
      o.price = coin(x.gold, kGold);
      o.target = x.target;
    }));
  }
  {
    auto r = return_terms(t, s, &why);
    out.push_back(offer_of("eqm_return", r, why, [](const ReturnTerms& x, ForgeOffer& o) {
      o.price = coin(x.coin, kCoin);
      o.gain = x.gain;
    }));
  }
  return out;
}

ForgeOffer ForgeHelper::inherit_offer(const ForgeTables& t, const service::EqmPiece& from,
                                      const service::EqmPiece& to) {
  ForgeRefusal why{};
  auto r = inherit_terms(t, piece_state(from), piece_state(to), &why);
  return offer_of("eqm_inherit", r, why, [](const InheritTerms& x, ForgeOffer& o) { o.price = coin(x.coin, kCoin); });
}

ForgeOffer ForgeHelper::craft_offer(const ForgeTables& t, int32_t id) {
  ForgeRefusal why{};
  auto r = craft_terms(t, id, &why);
  return offer_of("eqm_craft", r, why, [](const CraftTerms& x, ForgeOffer& o) {
    o.price = x.cost;
    // Merging through add_items puts an item that is both cost and material on one row with the
    // summed count.
    add_items(o.price, x.material);
  });
}

// Both states are laid over one map whose missing side stays 0. Before {1: 100} and after {1: 150,
// 2: 20} give 1 from 100 to 150 and 2 from 0 to 20; an attribute found only before falls to 0.
Result<std::vector<component::AttrChange>> ForgeHelper::changes(const ForgeTables& t, const service::EqmPiece* before,
                                                                const service::EqmPiece& after) {
  std::map<int, std::pair<int64_t, int64_t>> rows;
  if (before) {
    auto v = piece_values(t, piece_state(*before));
    if (!v.ok()) return v.error();
    for (const auto& [id, x] : *v) rows[id].first = x;
  }
  auto v = piece_values(t, piece_state(after));
  if (!v.ok()) return v.error();
  for (const auto& [id, x] : *v) rows[id].second = x;
  std::vector<component::AttrChange> out;
  for (const auto& [id, r] : rows) {
    // Equal values and ids outside the attribute range are dropped; the map's order keeps the
    // result ascending.
    if (id >= common::kAttrFirst && id <= common::kAttrLast && r.first != r.second) {
      out.push_back({id, r.first, r.second});
    }
  }
  return out;
}

}  // namespace court::modules::forge
