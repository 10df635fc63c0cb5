// The lines `court fashion item` prints for crafting, the shop and sets: the recipe and
// whether it is offered and allowed, the shop price at the VIP level, the sets holding
// the item and its place in the custom set.
#include <cstdio>
#include <string>
#include <vector>

#include "cmd_fashion.h"
#include "common/data_manager.h"
#include "modules/fashion/fashion_craft.h"
#include "modules/fashion/fashion_sets.h"
#include "modules/fashion/fashion_shop.h"

namespace court::cli {

namespace {

// Prints how an item can be obtained and which sets hold it, as one part of `court fashion item`.
// Three tables are loaded from the query's DataManager, then the item's id is looked up in each in
// turn. The query's moment decides whether a recipe is offered, and its VIP level and grade decide
// whether the limit is met and what the shop asks. Finding nothing is a normal answer; only tables
// that fail to load give 1.
std::string items_of(const std::vector<common::ItemCount>& items) {
  std::string out;
  for (const auto& a : items) out += (out.empty() ? "{" : ",{") + std::to_string(a.item_id) + "," + std::to_string(a.count) + "}";
  return out.empty() ? "none" : out;
}

}  // namespace

int print_fashion_item_craft(const FashionItemQuery& q) {
  namespace fashion = modules::fashion;
  auto craft = fashion::CraftTables::load(*q.data);
  auto shop = craft.ok() ? fashion::ShopTables::load(*q.data) : Result<fashion::ShopTables>(craft.error());
  auto sets = shop.ok() ? fashion::SetTables::load(*q.data) : Result<fashion::SetTables>(shop.error());
  // `sets` holds the first error of the chain, so passing this check means that `craft` and `shop`
  // loaded as well.
  if (!sets.ok()) {
    std::fprintf(stderr, "%s\n", sets.error().format().c_str());
    return 1;
  }
  if (const fashion::Recipe* r = craft->recipe(q.id)) {
    const bool vip = r->limit.kind == fashion::LimitKind::vip;
    // Being offered depends on the time and meeting the limit on the player, so they are worked
    // out apart: a recipe can read "not offered" and "met" at once.
    std::printf("recipe: %s, limit %s %d (%s), cost %s, materials %s\n",
                fashion::recipe_offered(*r, q.now) ? "offered" : "not offered", vip ? "VIP" : "official grade",
                r->limit.value, fashion::limit_met(r->limit, q.vip, q.grade) ? "met" : "not met",
                items_of(r->cost).c_str(), items_of(r->material).c_str());
  } else {
    std::printf("recipe: none\n");
  }
  if (const fashion::ShopGood* g = shop->good(q.id)) {
    // The percentage follows the player's VIP level even when the good opens at a higher one, so a
    // closed good still shows a price.
    const int percent = fashion::sale_percent(shop->sale_steps(), q.vip);
    std::printf("shop: position %d, from VIP %d (%s), price %lld of %d at VIP %d (%d%%, list %d)\n", g->index, g->vip,
                q.vip >= g->vip ? "open" : "closed", static_cast<long long>(fashion::sale_price(g->price, percent)),
                g->need_base_id, q.vip, percent, g->price_origin);
  } else {
    std::printf("shop: none\n");
  }
  std::string in_sets;
  for (const fashion::FashionSet& s : sets->sets()) {
    for (const auto& p : s.sets) {
      // Goes through all the sets without stopping at a match, since an item can belong to
      // several; they are joined as "12 Name, 15 Name".
      if (p.id == q.id) in_sets += (in_sets.empty() ? "" : ", ") + std::to_string(s.id) + " " + s.name;
    }
  }
  std::printf("sets: %s\n", in_sets.empty() ? "none" : in_sets.c_str());
  for (const fashion::CustomPart& part : sets->custom_parts()) {
    for (size_t k = 0; k < part.options.size(); ++k) {
      if (part.options[k].fashion_id == q.id) {
        // Options are numbered from 1 in the output, so index 0 prints as option 1. An item that
        // is no option prints no line at all.
        std::printf("custom set %d: part type %d, option %zu, score %d\n", part.id, part.type, k + 1,
                    part.options[k].score);
      }
    }
  }
  return 0;
}

}  // namespace court::cli
