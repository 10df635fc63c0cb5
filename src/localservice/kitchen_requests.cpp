// The court kitchen as the local service decides it: the role's kitchen record, a
// cooking graded by the kitchen's one grade function (modules/cooking/cooking_rules.h),
// and dish names, each request one transaction; a refusal writes nothing.
#include <climits>

#include "common/data_manager.h"
#include "localservice/kitchen_service.h"
#include "localservice/local_game_service.h"
#include "localservice/role_store.h"
#include "localservice/wardrobe_service.h"

namespace court::localservice {

namespace cooking = modules::cooking;
using service::Answer;
using service::Reason;

namespace {

// Missing ingredients and missing cookware get different answers: not_held becomes short_of_goods,
// cookware_not_held becomes not_owned. As with dishes, a fault without a case ends as bad_request.
Reason reason_of(cooking::CookFault f) {
  switch (f) {
    case cooking::CookFault::unknown_recipe:
    case cooking::CookFault::unknown_item: return Reason::unknown_id;
    case cooking::CookFault::series_closed: return Reason::series_closed;
    case cooking::CookFault::premise_not_met: return Reason::premise_not_met;
    case cooking::CookFault::wrong_category: return Reason::wrong_category;
    case cooking::CookFault::not_held: return Reason::short_of_goods;
    case cooking::CookFault::bad_answers:
    case cooking::CookFault::cookware_not_allowed: return Reason::bad_answers;
    case cooking::CookFault::cookware_not_held: return Reason::not_owned;
  }
  return Reason::bad_request;
}

// Flattens the per-recipe maps into the reply's lists; the names come out in ascending recipe id,
// the order of their map.
service::KitchenState state_of(const cooking::KitchenRecord& record, const std::map<int32_t, std::string>& names) {
  service::KitchenState out;
  out.best.assign(record.best_grade.begin(), record.best_grade.end());
  out.cooked = record.cooked;
  out.names.assign(names.begin(), names.end());
  return out;
}

}  // namespace

// Loads the tables once and keeps them for later calls. The tried flag is set before loading, so a
// failed load is remembered too: later calls return null at once rather than reading the files
// again. Callers must test for null before using `kitchen_`.
const KitchenRules* LocalGameService::kitchen_rules() {
  if (!kitchen_ && !kitchen_tried_) {
    kitchen_tried_ = true;
    common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir,
                             Region::zh_cn);
    auto tables = cooking::CookingData::load(data);
    // The feature rows are read only if the cooking tables loaded; otherwise their error is
    // carried over. One test of `features` therefore covers both, and makes moving out of `tables`
    // valid.
    auto features = tables.ok() ? modules::activate::activate_base_binding().load(data)
                                : Result<std::vector<modules::activate::ActivateRule>>(tables.error());
    if (!features.ok()) return nullptr;
    // The feature starts empty, and a missing row does not fail the load: kitchen_role then
    // answers feature_locked, while handlers that need only `data` go on working.
    auto rules = std::make_shared<KitchenRules>(KitchenRules{std::move(*tables), std::nullopt});
    for (const auto& f : *features) {
      if (f.id == kKitchenFeature) rules->feature = f;
    }
    // Assigned last, so `kitchen_` is either null or completely filled.
    kitchen_ = std::move(rules);
  }
  return kitchen_.get();
}

// The shared gate of the player's kitchen requests. Success guarantees that `store_` is open
// (session_account refuses without it) and that `kitchen_` is loaded, which is why the handlers
// dereference both without testing again.
Answer<service::RoleInfo> LocalGameService::kitchen_role(const std::string& session, int64_t zone_id) {
  auto account = session_account(session);
  if (!account.ok()) return account.reason();
  RoleStore* rs = roles();
  if (!rs || !kitchen_rules()) return Reason::service_fault;
  auto role = rs->role(account.value().id, zone_id);
  if (!role.ok()) return Reason::service_fault;
  if (!role->has_value()) return Reason::no_role;
  if (!kitchen_->feature || !modules::activate::feature_open(*kitchen_->feature, role_state_of(**role))) {
    return Reason::feature_locked;
  }
  return **role;
}

void LocalGameService::kitchen_state(const service::KitchenRequest& request,
                                     service::Callback<service::KitchenState> done) {
  answer(do_kitchen_state(request), std::move(done));
}

void LocalGameService::cook(const service::CookRequest& request, service::Callback<service::CookReply> done) {
  answer(do_cook(request), std::move(done));
}

void LocalGameService::name_dish(const service::NameDishRequest& request,
                                 service::Callback<service::DishNamed> done) {
  answer(do_name_dish(request), std::move(done));
}

Answer<service::KitchenState> LocalGameService::do_kitchen_state(const service::KitchenRequest& request) {
  auto role = kitchen_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  KitchenStore ks(*store_->db());
  auto record = ks.record(role.value().id);
  // A failed record read is passed on as the error of `names`, so the single test below covers
  // both reads.
  auto names = record.ok() ? ks.names(role.value().id) : Result<std::map<int32_t, std::string>>(record.error());
  if (!names.ok()) return Reason::service_fault;
  return state_of(*record, *names);
}

// Reads the record and goods, lets cooking::cook decide, then spends, credits and logs, all in one
// transaction. No write happens until the outcome is known.
Answer<service::CookReply> LocalGameService::do_cook(const service::CookRequest& request) {
  auto role = kitchen_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const int64_t role_id = role.value().id;
  SqliteDb& db = *store_->db();
  KitchenStore ks(db);
  WardrobeStore ws(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto record = ks.record(role_id);
  auto goods = record.ok() ? ws.goods(role_id) : Result<std::map<int, int64_t>>(record.error());
  if (!goods.ok()) return Reason::service_fault;
  cooking::CookChoice choice{request.recipe, request.main, request.with, {}};
  for (const service::CookPick& p : request.picks) choice.answers.push_back({p.option, p.cookware});
  // The lambda below captures this reference, so `goods` must outlive the call. An item without a
  // row counts as 0 held.
  const std::map<int, int64_t>& held = *goods;
  cooking::CookRefusal why;
  auto outcome = cooking::cook(kitchen_->data, *record, role.value().level, choice,
                               [&held](int32_t item) -> int64_t {
                                 auto it = held.find(item);
                                 return it == held.end() ? 0 : it->second;
                               },
                               &why);
  if (!outcome.ok()) return reason_of(why.fault);
  service::CookReply out;
  out.recipe = request.recipe;
  // The scores are taken by position: 0 is colour, 1 flavour, 2 taste. Reordering them in the
  // cooking rules would swap the values in the reply.
  out.colour = outcome->scores[0].sum;
  out.flavour = outcome->scores[1].sum;
  out.taste = outcome->scores[2].sum;
  out.points = outcome->points;
  out.grade = outcome->grade;
  out.dish = outcome->dish;
  for (const common::ItemCount& i : outcome->spent) out.spent.push_back({i.item_id, i.count});
  // cook() checked every ingredient against what is held; short_of() guards the spend.
  if (short_of(held, out.spent)) return Reason::short_of_goods;
  // Ingredients go out, one dish comes in, and the cooking is recorded. The chain stops at the
  // first failure and returns before commit(), so no part of it is kept alone.
  if (!ws.spend(role_id, out.spent).ok() || !ws.credit(role_id, {{out.dish, 1}}).ok() ||
      !ks.add_cooking(role_id, out.recipe, out.grade, scheduler_.clock().unix_seconds()).ok()) {
    return Reason::service_fault;
  }
  // Read again because add_cooking may leave the best grade as it was. With a best of 4 and 9
  // cookings, a new cooking at grade 2 replies grade 2, best 4, cooked 10.
  auto after = ks.record(role_id);
  if (!after.ok() || !tx.commit().ok()) return Reason::service_fault;
  out.best = after->best(out.recipe);
  out.cooked = after->cooked;
  return out;
}

// Checks that need only the tables and the text come before the transaction. Whether the role may
// name the dish depends on its record, so that is read inside the transaction that stores the
// name.
Answer<service::DishNamed> LocalGameService::do_name_dish(const service::NameDishRequest& request) {
  auto role = kitchen_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const cooking::Recipe* recipe = kitchen_->data.recipe(request.recipe);
  if (!recipe) return Reason::unknown_id;
  if (recipe->rename != 1) return Reason::not_offered;
  if (!cooking::dish_name_allowed(request.name)) return Reason::bad_text;
  SqliteDb& db = *store_->db();
  KitchenStore ks(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto record = ks.record(role.value().id);
  if (!record.ok()) return Reason::service_fault;
  if (!cooking::may_name_dish(*recipe, *record)) return Reason::out_of_turn;
  if (!ks.put_name(role.value().id, recipe->id, request.name).ok() || !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return service::DishNamed{recipe->id, request.name};
}

// Records a cooking without ingredients, cookware or a dish credited: only the count, best grade
// and log change. There is no session here, so the store is tested directly, before roles() is
// used.
Status LocalGameService::operator_cooked(int64_t role_id, int32_t recipe, int grade) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  if (!kitchen_rules()) return Error("the kitchen's tables did not load");
  if (!kitchen_->data.recipe(recipe)) return Error("no recipe " + std::to_string(recipe));
  // Checked here as well as in the command's form, since this method can be called without it and
  // add_cooking stores whatever grade it is given.
  if (grade < 1 || grade > cooking::kGradeCount) return Error("a grade takes 1 to 5, not " + std::to_string(grade));
  auto role = roles()->role_by_id(role_id);
  if (!role.ok()) return role.error();
  if (!role->has_value()) return Error("no role with id " + std::to_string(role_id));
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return tx.started();
  // The same write as a real cooking, so the best grade is never lowered: grade 2 over a best of 4
  // still adds a count and a log row.
  if (auto st = KitchenStore(*store_->db()).add_cooking(role_id, recipe, grade, scheduler_.clock().unix_seconds());
      !st.ok()) {
    return st;
  }
  return tx.commit();
}

}  // namespace court::localservice
