// The wardrobe as the local service keeps it: its tables, the store of owned
// wearables, the role a request names, the state request, wearing, and the operator's
// goods and lucky day.
#include <algorithm>
#include <climits>

#include "common/data_manager.h"
#include "localservice/activity_store.h"
#include "localservice/forge_store.h"
#include "localservice/gear_store.h"
#include "localservice/local_game_service.h"
#include "localservice/wardrobe_box.h"
#include "localservice/wardrobe_service.h"
#include "modules/activate_operate/activate_operate_cfg.h"
#include "localservice/wardrobe_sets.h"
#include "modules/fashion/starting_outfit.h"

namespace court::localservice {

namespace fashion = modules::fashion;
using service::Answer;
using service::OwnedWearable;
using service::Reason;

// ---- The store ------------------------------------------------------------------------

Result<std::map<int32_t, OwnedWearable>> WardrobeStore::stored(int64_t role_id) {
  // Level is not a stored column: the rows come back with it unset, and owned_wearables works it
  // out from exp. A role without rows gives an empty map, not an error.
  std::map<int32_t, OwnedWearable> out;
  auto stmt = db_->prepare("SELECT item_id, quality, exp FROM role_wearables WHERE role_id = ?", {role_id});
  if (!stmt.ok()) return stmt.error();
  while (true) {
    auto r = stmt->step();
    if (!r.ok()) return r.error();
    // A step that yields false marks the end of the rows; a failed step has already returned
    // above, so a half-read map never leaves as a success.
    if (!*r) break;
    OwnedWearable w;
    w.id = static_cast<int32_t>(stmt->column_int(0));
    w.quality = static_cast<int>(stmt->column_int(1));
    w.exp = stmt->column_int(2);
    out[w.id] = w;
  }
  return out;
}

// Replaces quality and exp on a row that exists rather than adding to them: exp 30 put over a
// stored 20 leaves 30. The caller passes the new totals. The level is not written, since it
// follows from exp.
Status WardrobeStore::put(int64_t role_id, const OwnedWearable& w) {
  return db_->exec(
      "INSERT INTO role_wearables (role_id, item_id, quality, exp) VALUES (?, ?, ?, ?)"
      " ON CONFLICT (role_id, item_id) DO UPDATE SET quality = excluded.quality, exp = excluded.exp",
      {role_id, static_cast<int64_t>(w.id), static_cast<int64_t>(w.quality), w.exp});
}

Result<std::map<int, int64_t>> WardrobeStore::goods(int64_t role_id) { return ActivityStore(*db_).items(role_id); }

// Checks and writes item by item, so a failure at the second item leaves the first one's update
// made. Callers that spend several items need a transaction around the call to undo that.
Status WardrobeStore::spend(int64_t role_id, const std::vector<service::ItemCredit>& items) {
  auto have = goods(role_id);
  if (!have.ok()) return have.error();
  for (const auto& it : items) {
    // A reference into the map, so an id listed twice is charged against what the first entry
    // left: of 10, spending 4 leaves 6, and a further 7 fails. An id the role has no goods of
    // starts at 0 here.
    int64_t& balance = (*have)[it.item_id];
    // A negative count is refused too, as subtracting it would raise the balance.
    if (it.count < 0 || balance < it.count) return Error("item " + std::to_string(it.item_id) + " would fall below 0");
    balance -= it.count;
    if (auto st = db_->exec("UPDATE role_items SET count = ? WHERE role_id = ? AND item_id = ?",
                            {balance, role_id, static_cast<int64_t>(it.item_id)});
        !st.ok()) {
      return st;
    }
  }
  return Status::success();
}

// Goods are added through ActivityStore and not by a plain update, because crediting can do more
// than raise a count: an equipment id becomes pieces there.
Status WardrobeStore::credit(int64_t role_id, const std::vector<service::ItemCredit>& items) {
  return ActivityStore(*db_).credit(role_id, items);
}

// Adds up the counts per id before comparing, so split entries cannot pass one by one: with 6 of
// an item, entries of 3 and 4 need 7 and are short. An id missing from the goods counts as 0, and
// an empty list is never short.
bool short_of(const std::map<int, int64_t>& goods, const std::vector<service::ItemCredit>& items) {
  std::map<int, int64_t> need;
  for (const auto& it : items) need[it.item_id] += it.count;
  for (const auto& [id, n] : need) {
    auto it = goods.find(id);
    if ((it == goods.end() ? 0 : it->second) < n) return true;
  }
  return false;
}

// Takes the wearable by value and sets the level from its exp; whatever level it came with is
// overwritten.
OwnedWearable with_level(const WardrobeRules& rules, OwnedWearable w) {
  w.level = fashion::level_of(rules.growth, w.exp);
  return w;
}

// Joins the stored rows with the starting outfit of the role's sex. The starting pieces are added
// to the map only, not written to the store, so code that reads the table alone misses them.
Result<std::map<int32_t, OwnedWearable>> owned_wearables(WardrobeStore& store, const WardrobeRules& rules,
                                                          const service::RoleInfo& role) {
  auto rows = store.stored(role.id);
  if (!rows.ok()) return rows.error();
  for (auto [type, id] : fashion::starting_outfit(role.sex)) {
    (void)type;
    // A stored row wins over the starting piece: it may carry exp and a quality gained since.
    if (rows->count(id)) continue;
    const fashion::FashionItem* item = rules.catalogue.item(id);
    (*rows)[id] = OwnedWearable{id, item ? item->quality : 0, 0, 0};
  }
  // Runs after the starting pieces are in, so stored and added wearables alike get their level
  // from the growth tables.
  for (auto& [id, w] : *rows) w = with_level(rules, w);
  return rows;
}

// Worn items count by the role's worn list, while sets count by what is owned, worn or not. A
// caller that has changed either must pass the new role or map, or the totals describe the old
// state.
Result<fashion::WardrobeAttrs> wardrobe_attrs(WardrobeStore& store, const WardrobeRules& rules,
                                              const service::RoleInfo& role,
                                              const std::map<int32_t, OwnedWearable>& owned) {
  fashion::WardrobeAttrs totals;
  std::vector<fashion::WornWearable> worn;
  for (auto [type, id] : role.worn) {
    (void)type;
    auto it = owned.find(id);
    // A worn item the role does not own (a file edited by hand) gives nothing.
    if (it != owned.end()) worn.push_back({id, it->second.quality, it->second.exp});
  }
  fashion::add_worn_items(totals, rules.catalogue, rules.growth, worn);
  // The other sources: complete sets with the custom set's top tier, and the box.
  totals.add_role(fashion::set_attr_values(rules.sets, role.sex, [&owned](int32_t id) { return owned.count(id) > 0; }));
  if (auto st = add_box_attrs(store.db(), rules, role, totals); !st.ok()) return st.error();
  return totals;
}

// Keeps the power calculation apart from gathering the attributes, so a caller that already holds
// the totals can get the number without reading the store again.
Result<int64_t> wardrobe_shown_power(const WardrobeRules& rules, const fashion::WardrobeAttrs& attrs) {
  auto power = fashion::wardrobe_power(rules.ratios, attrs);
  if (!power.ok()) return power.error();
  return common::combat_power_for_display(*power);
}

Result<int64_t> shown_power(WardrobeStore& store, const WardrobeRules& rules, const service::RoleInfo& role,
                            const std::map<int32_t, OwnedWearable>& owned) {
  auto attrs = wardrobe_attrs(store, rules, role, owned);
  if (!attrs.ok()) return attrs.error();
  return wardrobe_shown_power(rules, *attrs);
}

// Reads the owned wearables afresh, for callers whose map may be out of date after writes; the
// overload above trusts the map it is given.
Result<int64_t> shown_power(WardrobeStore& store, const WardrobeRules& rules, const service::RoleInfo& role) {
  auto owned = owned_wearables(store, rules, role);
  if (!owned.ok()) return owned.error();
  return shown_power(store, rules, role, *owned);
}

// The last step of a change: every write must be made before it, on the database `tx` runs on.
// False means the power or the commit failed, and `change` is then left as it was.
bool commit_change(WardrobeStore& store, SqlTransaction& tx, const WardrobeRules& rules, const service::RoleInfo& role,
                   service::WardrobeChange& change) {
  // Worked out before the commit, so a power that cannot be computed stops the change from being
  // committed rather than failing after it is kept.
  auto power = shown_power(store, rules, role);
  if (!power.ok() || !tx.commit().ok()) return false;
  change.worn = role.worn;
  change.power = *power;
  return true;
}

// Replaces the whole worn list with `outfit`, so the caller passes the parts that stay on as well
// as the new ones. It does not check ownership or sex; do_wear does that first.
Answer<service::WardrobeChange> put_on(RoleStore& roles, WardrobeStore& store, const WardrobeRules& rules,
                                       const service::RoleInfo& role, const std::map<int32_t, OwnedWearable>& owned,
                                       const std::map<int, int>& outfit) {
  std::vector<std::pair<int, int>> worn(outfit.begin(), outfit.end());
  auto changed = roles.update_role(role.id, [&worn](service::RoleInfo& r) { r.worn = worn; });
  // Two failures in one test: the update itself failed, or it found no role with this id.
  if (!changed.ok() || !changed->has_value()) return Reason::service_fault;
  // Uses the role as update_role returned it, since the `role` argument still carries the old worn
  // list and would give the old power.
  auto power = shown_power(store, rules, **changed, owned);
  if (!power.ok()) return Reason::service_fault;
  service::WardrobeChange out;
  out.worn = std::move(worn);
  out.power = *power;
  return out;
}

// ---- The service's side ------------------------------------------------------------

void LocalGameService::start_wardrobe() {
  if (!store_) return;  // the activity tables stopped the service already
  common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir, Region::zh_cn);
  auto rules = std::make_shared<WardrobeRules>();
  // Each load runs only if the one before it succeeded; otherwise it takes over that error. The
  // first failure thus travels down to `lucky`, and testing that one result covers all four.
  auto catalogue = fashion::FashionData::load(data);
  auto growth = catalogue.ok() ? fashion::GrowthTables::load(data) : Result<fashion::GrowthTables>(catalogue.error());
  auto ratios = growth.ok() ? common::FightRatios::load(data) : Result<common::FightRatios>(growth.error());
  auto lucky = ratios.ok() ? common::LuckyDays::load(data) : Result<common::LuckyDays>(ratios.error());
  if (!lucky.ok()) {
    // A bad table closes the store as well, so the service stops as a whole, and store_error_
    // keeps the cause for the operator calls to report.
    store_.reset();
    store_error_ = lucky.error();
    return;
  }
  rules->catalogue = std::move(*catalogue);
  rules->growth = std::move(*growth);
  rules->ratios = std::move(*ratios);
  rules->lucky_days = std::move(*lucky);
  // The second load runs only when the first succeeded, and writes its status into the same `st`,
  // so the error stored below is that of whichever failed.
  if (auto st = load_craft_and_sets(data, *rules); !st.ok() || !(st = load_return_and_box(data, *rules)).ok()) {
    store_.reset();
    store_error_ = st.error();
    return;
  }
  // Set last, once every table is in: a non-null wardrobe_ tells the requests that the rules are
  // complete.
  wardrobe_ = std::move(rules);
}

// The common gate of the wardrobe requests: session, loaded rules, role store, then the role in
// this zone. The handlers use wardrobe_ and store_ without a check of their own, so they must call
// this first.
Answer<service::RoleInfo> LocalGameService::wardrobe_role(const std::string& session, int64_t zone_id) {
  auto account = session_account(session);
  if (!account.ok()) return account.reason();
  if (!wardrobe_) return Reason::service_fault;
  RoleStore* rs = roles();
  if (!rs) return Reason::service_fault;
  auto role = rs->role(account.value().id, zone_id);
  if (!role.ok()) return Reason::service_fault;
  if (!role->has_value()) return Reason::no_role;
  return **role;
}

// Gives 0 both when no lucky day is set and when the one set is not running at the scheduler's
// time. A non-zero answer therefore also means lucky_ is not null, which do_wardrobe relies on.
int LocalGameService::lucky_day_now() const {
  if (!lucky_ || !common::runs_at(*lucky_, scheduler_.clock().unix_seconds())) return 0;
  return lucky_->id;
}

void LocalGameService::wardrobe(const service::WardrobeRequest& request,
                                service::Callback<service::WardrobeState> done) {
  answer(do_wardrobe(request), std::move(done));
}

Answer<service::WardrobeState> LocalGameService::do_wardrobe(const service::WardrobeRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  WardrobeStore ws(*store_->db());
  auto goods = ws.goods(role.value().id);
  auto owned = owned_wearables(ws, *wardrobe_, role.value());
  if (!goods.ok() || !owned.ok()) return Reason::service_fault;
  auto power = shown_power(ws, *wardrobe_, role.value(), *owned);
  if (!power.ok()) return Reason::service_fault;
  service::WardrobeState out;
  for (const auto& [id, n] : *goods) {
    // Spending an item to the end leaves its row at 0, and the client is not sent those.
    if (n > 0) out.goods.push_back({id, n});
  }
  for (const auto& [id, w] : *owned) out.wearables.push_back(w);
  out.worn = role.value().worn;
  out.power = *power;
  if (!fill_sets_state(*store_->db(), *wardrobe_, role.value(), *owned, out).ok()) return Reason::service_fault;
  if (!fill_box_state(*store_->db(), *wardrobe_, role.value(), out).ok()) return Reason::service_fault;
  if (const int lucky = lucky_day_now()) {
    out.lucky_day = lucky;
    out.lucky_day_end = lucky_->to;
  }
  return out;
}

void LocalGameService::wear(const service::WearRequest& request, service::Callback<service::WardrobeChange> done) {
  answer(do_wear(request), std::move(done));
}

Answer<service::WardrobeChange> LocalGameService::do_wear(const service::WearRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  // Bounds the work of one request; an empty list would change nothing and is refused as well.
  if (request.items.empty() || request.items.size() > 16) return Reason::bad_request;
  WardrobeStore ws(*store_->db());
  auto owned = owned_wearables(ws, *wardrobe_, role.value());
  if (!owned.ok()) return Reason::service_fault;
  // Starts from what is worn, so part types the request does not name stay on: with {1: 101, 2:
  // 201} worn, asking for item 105 of type 1 gives {1: 105, 2: 201}.
  std::map<int, int> outfit(role.value().worn.begin(), role.value().worn.end());
  std::set<int> types;
  for (int32_t id : request.items) {
    const fashion::FashionItem* item = wardrobe_->catalogue.item(id);
    // One item per part type, of the catalogue and of the role's sex.
    if (!item || item->sex != role.value().sex || !types.insert(item->type).second) return Reason::bad_request;
    if (!owned->count(id)) return Reason::not_owned;
    outfit[item->type] = id;
  }
  auto out = put_on(*roles(), ws, *wardrobe_, role.value(), *owned, outfit);
  // Sent only after the new outfit is stored, so a refused or failed request announces nothing.
  if (out.ok()) notices_.send(service::Notice{role.value().id, service::RoleWornChanged{out.value().worn}});
  return out;
}

// ---- Operator hooks -----------------------------------------------------------------

Status LocalGameService::operator_give_item(int64_t role_id, int item_id, int64_t count) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  if (item_id < 1) return Error("an item id takes 1 or more, not " + std::to_string(item_id));
  if (count < 1 || count > INT32_MAX) return Error("a count takes 1 to " + std::to_string(INT32_MAX));
  auto role = roles()->role_by_id(role_id);
  if (!role.ok()) return role.error();
  if (!role->has_value()) return Error("no role with id " + std::to_string(role_id));
  // The credit is committed before any notice goes out, so a client that reads its goods on
  // hearing of it finds them there. An error return before the commit sends nothing.
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return tx.started();
  if (auto st = WardrobeStore(*store_->db()).credit(role_id, {{item_id, count}}); !st.ok()) return st;
  if (auto st = tx.commit(); !st.ok()) return st;
  // An equipment id became pieces (the credit made them): the role's client hears of it.
  if (is_equipment_item(item_id)) send_pieces_credited(role_id, count);
  if (is_celestial_item(item_id)) notices_.send(service::Notice{role_id, service::GearChanged{"celestial", {}}});
  return Status::success();
}

// The lucky day is a run of the timed operations (operate_operator.cpp): the store
// keeps it across restarts, and lucky_ mirrors the one the bonuses read.
Status LocalGameService::operator_set_lucky_day(int lucky_id, int64_t from, int64_t to) {
  // Id 0 stands for no lucky day, so it ends the runs and ignores `from` and `to`.
  if (lucky_id == 0) return operator_end_lucky_days();
  if (!wardrobe_) return store_error_ ? *store_error_ : Error("the wardrobe tables did not load");
  if (!wardrobe_->lucky_days.find(lucky_id)) return Error("no lucky day " + std::to_string(lucky_id));
  // Equal times are refused too: a run from 100 to 100 would have no length.
  if (to <= from) return Error("a lucky day ends after it starts");
  return operator_start_run(modules::activate_operate::kLuckyDays, lucky_id, from, to);
}

}  // namespace court::localservice
