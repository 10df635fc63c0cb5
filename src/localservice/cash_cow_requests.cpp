// The money tree as the local service decides it: shakes priced by cash_cow_num, at
// most one per row a service day, yielding cash_cow_yield; token exchanges while the
// tokens suffice, without a count limit. Feature 10089 must be open for the role.
#include "localservice/answer_parts.h"
#include "localservice/charge_service.h"
#include "localservice/local_game_service.h"
#include "localservice/wardrobe_service.h"
#include "modules/activate/unlock_rules.h"

namespace court::localservice {

namespace tree = modules::cash_cow;
using service::Answer;
using service::Reason;

namespace {

// Decides the money tree's state, shakes and exchanges from the tables and the role's stored
// goods. Each request first passes tree_role, which settles the role, the tables and the feature.
// A change then reads the day's shakes and the goods, checks the price, spends and credits, and
// reads the goods again, all in one transaction. state_of builds the answer for all three
// requests, so a change returns the same view as a plain query.
service::TreeState state_of(const tree::CashCowCfg& cfg, int shakes, const std::map<int, int64_t>& goods) {
  service::TreeState s;
  s.shakes_made = shakes;
  // With no further shake, next_shake and next_cost keep their defaults, and the tokens and
  // exchanges are still filled in.
  if (const tree::ShakePrice* next = tree::next_shake(cfg, shakes)) {
    s.next_shake = next->num;
    for (const auto& c : next->cost) s.next_cost.push_back({c.item_id, c.count});  // a free shake shows its 0
  }
  // A role that never held a token has no entry in the map, which counts as 0.
  auto it = goods.find(tree::kTreeToken);
  s.tokens = it == goods.end() ? 0 : it->second;
  for (const tree::TreeExchange& e : cfg.exchanges) s.exchanges.push_back({e.id, tree::exchange_times(e, s.tokens)});
  return s;
}

// The role of a money-tree request with the feature open for it.
Answer<service::RoleInfo> tree_role(Answer<service::RoleInfo> role, const StoreTreeRules* rules) {
  // The order decides the answer: a refused role keeps its own reason, tables that did not load
  // are a fault, and only then can the feature be locked.
  if (!role.ok()) return role;
  if (!rules) return Reason::service_fault;
  // A table without the feature's row counts as locked, not as open to everyone.
  if (!rules->tree_feature || !modules::activate::feature_open(*rules->tree_feature, role_state_of(role.value()))) {
    return Reason::feature_locked;
  }
  return role;
}

}  // namespace

void LocalGameService::tree_state(const service::TreeRequest& request, service::Callback<service::TreeState> done) {
  answer(do_tree_state(request), std::move(done));
}
void LocalGameService::tree_shake(const service::TreeRequest& request, service::Callback<service::TreeChange> done) {
  answer(do_tree_shake(request), std::move(done));
}
void LocalGameService::tree_exchange(const service::TreeExchangeRequest& request,
                                     service::Callback<service::TreeChange> done) {
  answer(do_tree_exchange(request), std::move(done));
}

Answer<service::TreeState> LocalGameService::do_tree_state(const service::TreeRequest& request) {
  const StoreTreeRules* rules = store_tree_rules();
  auto role = tree_role(wardrobe_role(request.session, request.zone_id), rules);
  if (!role.ok()) return role.reason();
  auto shakes = StoreTreeStore(*store_->db()).shakes(role.value().id, today());
  // An error from the shakes is passed on as the goods' error, so the one check below covers both
  // reads and makes both values usable.
  auto goods = shakes.ok() ? WardrobeStore(*store_->db()).goods(role.value().id)
                           : Result<std::map<int, int64_t>>(shakes.error());
  if (!goods.ok()) return Reason::service_fault;
  return state_of(rules->tree, *shakes, *goods);
}

Answer<service::TreeChange> LocalGameService::do_tree_shake(const service::TreeRequest& request) {
  const StoreTreeRules* rules = store_tree_rules();
  auto role = tree_role(wardrobe_role(request.session, request.zone_id), rules);
  if (!role.ok()) return role.reason();
  const int64_t id = role.value().id;
  SqliteDb& db = *store_->db();
  StoreTreeStore st(db);
  WardrobeStore ws(db);
  // Opened before the count and the goods are read, so that the price check and the writes belong
  // to the same transaction.
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  // Taken once, so that the count is read and stored under the same day even if the day turns
  // during the request.
  const std::string day = today();
  auto shakes = st.shakes(id, day);
  auto goods = shakes.ok() ? ws.goods(id) : Result<std::map<int, int64_t>>(shakes.error());
  if (!goods.ok()) return Reason::service_fault;
  // The price row depends on the shakes already made today, so a new day starts again from the
  // first row.
  const tree::ShakePrice* next = tree::next_shake(rules->tree, *shakes);
  if (!next) return Reason::no_shake_left;
  service::TreeChange change;
  change.spent = credits(next->cost);
  // Checked before the first write, so that a short purse gets its own reason and not a fault.
  if (short_of(*goods, change.spent)) return Reason::short_of_goods;
  // The yield follows the number of the row just paid for, not the count after it.
  change.granted = credits(tree::shake_yield(rules->tree, next->num));
  if (!ws.spend(id, change.spent).ok() || !ws.credit(id, change.granted).ok() ||
      !st.set_shakes(id, day, *shakes + 1).ok()) {
    return Reason::service_fault;
  }
  // Read again inside the transaction, so the state sent back includes both the price and the
  // yield. A shake that costs tokens or yields them also changes the exchange counts.
  auto after = ws.goods(id);
  if (!after.ok() || !tx.commit().ok()) return Reason::service_fault;
  change.state = state_of(rules->tree, *shakes + 1, *after);
  return change;
}

Answer<service::TreeChange> LocalGameService::do_tree_exchange(const service::TreeExchangeRequest& request) {
  const StoreTreeRules* rules = store_tree_rules();
  auto role = tree_role(wardrobe_role(request.session, request.zone_id), rules);
  if (!role.ok()) return role.reason();
  // The range is checked before the tables and the store are used, and it also bounds the
  // multiplied cost and reward below.
  if (request.times < 1 || request.times > 9999) return Reason::bad_request;
  const tree::TreeExchange* exchange = tree::find_exchange(rules->tree, request.id);
  if (!exchange) return Reason::not_offered;
  const int64_t id = role.value().id;
  SqliteDb& db = *store_->db();
  StoreTreeStore st(db);
  WardrobeStore ws(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto shakes = st.shakes(id, today());
  auto goods = shakes.ok() ? ws.goods(id) : Result<std::map<int, int64_t>>(shakes.error());
  if (!goods.ok()) return Reason::service_fault;
  auto held = goods->find(tree::kTreeToken);
  // A request is met in full or refused: if the tokens allow 2 exchanges, asking for 3 answers
  // short_of_goods and does not make 2.
  if (tree::exchange_times(*exchange, held == goods->end() ? 0 : held->second) < request.times) {
    return Reason::short_of_goods;
  }
  service::TreeChange change;
  // Cost and reward are scaled by the same count, so several exchanges are settled as one spend
  // and one credit.
  change.spent = credits(exchange->cost, request.times);
  change.granted = credits(exchange->reward, request.times);
  if (!ws.spend(id, change.spent).ok() || !ws.credit(id, change.granted).ok()) return Reason::service_fault;
  auto after = ws.goods(id);
  if (!after.ok() || !tx.commit().ok()) return Reason::service_fault;
  // An exchange is not a shake, so the count read at the start goes into the state unchanged.
  change.state = state_of(rules->tree, *shakes, *after);
  return change;
}

}  // namespace court::localservice
