// Dish development as the local service decides it: a hero's dishes, a dish used on a
// hero (its grade taking the place of a lower one of its recipe) in one transaction,
// and the dishes' share of the heroes' attributes.
#include "localservice/hero_service.h"
#include "localservice/kitchen_service.h"
#include "localservice/local_game_service.h"
#include "localservice/wardrobe_service.h"

namespace court::localservice {

namespace cooking = modules::cooking;
using service::Answer;
using service::Reason;

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a fault that
// has no case yet. Such a value falls through to bad_request below.
Reason reason_of(cooking::DishFault f) {
  switch (f) {
    case cooking::DishFault::not_a_dish: return Reason::unknown_id;
    case cooking::DishFault::development_closed: return Reason::series_closed;
    case cooking::DishFault::not_higher: return Reason::not_higher;
  }
  return Reason::bad_request;
}

// Builds the reply's view of one used dish. Recipe and grade are filled in first, so when the
// tables have no raise for the pair the dish is still listed, with no attributes.
service::HeroDish hero_dish(const cooking::CookingData& data, int32_t recipe, int32_t grade) {
  service::HeroDish d{recipe, grade, {}};
  if (const cooking::DishRaise* r = data.raise(recipe, grade)) {
    for (const common::AttrValue& a : r->attr) d.attrs.emplace_back(a.attr_id, a.value);
  }
  return d;
}

}  // namespace

// Adds to `out` and never clears it, so other sources' shares stay. A hero with no entry in
// `role.dishes` contributes nothing.
void add_dish_attrs(const HeroSourceInput& in, AttrMap& out) {
  auto it = in.role.dishes.find(in.hero.hero_id);
  if (it != in.role.dishes.end()) modules::hero::add_attrs(out, it->second);
}

// Totals the raises per hero from the best grade used of each recipe. An error means the store or
// the tables failed. An empty map means only that no dish was used, so callers must keep the two
// apart.
Result<std::map<int32_t, modules::hero::AttrMap>> LocalGameService::hero_dish_raises(int64_t role_id) {
  auto used = KitchenStore(*store_->db()).hero_dishes(role_id);
  if (!used.ok()) return used.error();
  std::map<int32_t, modules::hero::AttrMap> out;
  if (used->empty()) return out;  // the kitchen's tables are not read for a role without dishes
  if (!kitchen_rules()) return Error("the kitchen's tables did not load");
  for (const auto& [hero_id, best] : *used) {
    modules::hero::AttrMap& raises = out[hero_id];
    modules::hero::add_attrs(raises, cooking::dish_attrs(kitchen_->data, best));
  }
  return out;
}

void LocalGameService::hero_dishes(const service::HeroDishesRequest& request,
                                   service::Callback<service::HeroDishes> done) {
  answer(do_hero_dishes(request), std::move(done));
}

void LocalGameService::use_dish(const service::UseDishRequest& request,
                                service::Callback<service::UseDishReply> done) {
  answer(do_use_dish(request), std::move(done));
}

// Ownership is checked before the dishes are read: a hero the role lacks answers not_owned, while
// an owned hero with no dishes gets an empty list.
Answer<service::HeroDishes> LocalGameService::do_hero_dishes(const service::HeroDishesRequest& request) {
  auto role = hero_role(request.session, request.zone_id, false);
  if (!role.ok()) return role.reason();
  if (!kitchen_rules()) return Reason::service_fault;
  auto stored = HeroStore(*store_->db()).hero(role.value().id, request.hero_id);
  if (!stored.ok()) return Reason::service_fault;
  if (!stored->has_value()) return Reason::not_owned;
  auto used = KitchenStore(*store_->db()).hero_dishes(role.value().id, request.hero_id);
  if (!used.ok()) return Reason::service_fault;
  service::HeroDishes out{request.hero_id, {}};
  for (const auto& [recipe, grade] : *used) out.dishes.push_back(hero_dish(kitchen_->data, recipe, grade));
  return out;
}

// Each check runs before the first write, and each refusal returns before commit(), so the item is
// not spent without the grade being stored. The hero, the goods and the old grade are read inside
// the same transaction that changes them.
Answer<service::UseDishReply> LocalGameService::do_use_dish(const service::UseDishRequest& request) {
  auto role = hero_role(request.session, request.zone_id, false);
  if (!role.ok()) return role.reason();
  if (!kitchen_rules()) return Reason::service_fault;
  const int64_t role_id = role.value().id;
  SqliteDb& db = *store_->db();
  HeroStore hs(db);
  KitchenStore ks(db);
  WardrobeStore ws(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto stored = hs.hero(role_id, request.hero_id);
  if (!stored.ok()) return Reason::service_fault;
  if (!stored->has_value()) return Reason::not_owned;
  const auto dish = cooking::dish_recipe(kitchen_->data, request.item);
  // Two separate misses: the item is no dish at all, or it is one whose recipe is absent. Both
  // must be ruled out before `dish->recipe->id` is read below.
  if (!dish || !dish->recipe) return Reason::unknown_id;
  auto goods = ws.goods(role_id);
  if (!goods.ok()) return Reason::service_fault;
  // One list serves the stock check, the spend and the reply, so the three cannot disagree.
  const std::vector<service::ItemCredit> spent = {{request.item, 1}};
  if (short_of(*goods, spent)) return Reason::short_of_goods;
  auto used = ks.hero_dishes(role_id, request.hero_id);
  if (!used.ok()) return Reason::service_fault;
  const int32_t recipe = dish->recipe->id;
  const auto before = used->find(recipe);
  // Grade 0 stands for a recipe this hero has not used yet; stored grades are looked up by recipe,
  // not by item.
  const int32_t hero_grade = before == used->end() ? 0 : before->second;
  cooking::DishFault why{};
  auto use = cooking::use_dish(kitchen_->data, request.item, role.value().level, hero_grade, &why);
  if (!use.ok()) return reason_of(why);
  // The grade to store comes from the raise row when there is one, otherwise from the dish itself.
  const int32_t grade = use->raise ? use->raise->lev : dish->grade;
  // put_hero_dish overwrites without comparing, so use_dish must have accepted the grade first. If
  // the spend fails, the second write is not tried.
  if (!ws.spend(role_id, spent).ok() || !ks.put_hero_dish(role_id, request.hero_id, recipe, grade).ok()) {
    return Reason::service_fault;
  }
  // Built after the writes so that it can see the new dish. `stored` can be reused because
  // put_hero_dish touches only role_hero_dishes, not the hero's own row.
  auto side = hero_side(role.value());
  auto record = side.ok() ? hero_answer(*side, **stored) : Result<service::HeroRecord>(side.error());
  // The record is tested before commit(): if the reply cannot be built, nothing is committed.
  if (!record.ok() || !tx.commit().ok()) return Reason::service_fault;
  service::UseDishReply out;
  out.hero = std::move(*record);
  out.dish = hero_dish(kitchen_->data, recipe, grade);
  out.replaced = use->old_grade;
  out.spent = spent;
  // Sent only after the commit, so listeners never hear of a change that did not last.
  send_heroes_changed(role_id, {request.hero_id});
  return out;
}

}  // namespace court::localservice
