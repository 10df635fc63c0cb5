// Saved-outfit slots and outfits, and the set and custom-tier rewards as the local
// service decides them, with the rules of modules/fashion/fashion_shop.h and
// fashion_sets.h.
#include "localservice/wardrobe_sets.h"

#include <algorithm>
#include <set>

#include "localservice/activity_store.h"
#include "localservice/local_game_service.h"

namespace court::localservice {

namespace fashion = modules::fashion;
using service::Answer;
using service::OwnedWearable;
using service::Reason;

namespace {

// The id load_craft_and_sets() looks for among the activate_base rows to fill craft_feature.
constexpr int32_t kCraftFeature = 10009;

// Being a std::set, the result also gives the replies their bought slots in ascending order.
Result<std::set<int32_t>> bought_slots(SqliteDb& db, int64_t role_id) {
  return role_ids(db, "SELECT slot FROM role_outfit_slots WHERE role_id = ?", role_id);
}

// Reads in two passes: the outfits with empty item lists first, then the items, each appended to
// the outfit of its slot. An outfit without items is therefore still listed.
Result<std::vector<service::SavedOutfit>> saved_outfits(SqliteDb& db, int64_t role_id) {
  std::vector<service::SavedOutfit> out;
  {
    // The enclosing block ends this statement's lifetime before the second one is prepared.
    auto stmt = db.prepare("SELECT slot, name FROM role_outfits WHERE role_id = ? ORDER BY slot", {role_id});
    if (!stmt.ok()) return stmt.error();
    while (true) {
      auto r = stmt->step();
      if (!r.ok()) return r.error();
      if (!*r) break;
      out.push_back({static_cast<int32_t>(stmt->column_int(0)), stmt->column_text(1), {}});
    }
  }
  auto stmt = db.prepare("SELECT slot, item_id FROM role_outfit_items WHERE role_id = ? ORDER BY slot, item_id", {role_id});
  if (!stmt.ok()) return stmt.error();
  while (true) {
    auto r = stmt->step();
    if (!r.ok()) return r.error();
    if (!*r) break;
    const auto slot = static_cast<int32_t>(stmt->column_int(0));
    // An item row whose slot has no outfit matches nothing here and is dropped.
    for (auto& o : out) {
      if (o.slot == slot) o.items.push_back(static_cast<int32_t>(stmt->column_int(1)));
    }
  }
  return out;
}

// One table holds both kinds of reward, told apart by the tier: a row (12, 0) puts 12 among the
// sets, while (12, 300) puts the pair {12, 300} among the tiers. grant_set_rewards() writes rows
// by the same convention.
Result<fashion::GrantedSets> granted_sets(SqliteDb& db, int64_t role_id) {
  auto stmt = db.prepare("SELECT set_id, tier FROM role_set_rewards WHERE role_id = ?", {role_id});
  if (!stmt.ok()) return stmt.error();
  fashion::GrantedSets out;
  while (true) {
    auto r = stmt->step();
    if (!r.ok()) return r.error();
    if (!*r) break;
    const auto set = static_cast<int32_t>(stmt->column_int(0));
    const auto tier = static_cast<int32_t>(stmt->column_int(1));
    if (tier == 0) {
      out.sets.insert(set);
    } else {
      out.tiers.insert({set, tier});
    }
  }
  return out;
}

// The returned function keeps a reference to `owned`, so the map must outlive it; passing a
// temporary map and storing the result would leave it dangling.
fashion::OwnsItem owns_of(const std::map<int32_t, OwnedWearable>& owned) {
  return [&owned](int32_t id) { return owned.count(id) > 0; };
}

// The reply every outfit request answers with: the slots and outfits after it.
Answer<service::OutfitsReply> outfits_reply(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                                            std::vector<service::ItemCredit> spent) {
  // Reads the tables again instead of patching earlier results, so a caller that has written on
  // this connection gets its own changes back even before committing.
  auto bought = bought_slots(db, role.id);
  // A failed first read passes its error on to `outfits`, which lets the single check below cover
  // both reads.
  auto outfits = bought.ok() ? saved_outfits(db, role.id) : Result<std::vector<service::SavedOutfit>>(bought.error());
  if (!outfits.ok()) return Reason::service_fault;
  service::OutfitsReply out;
  out.spent = std::move(spent);
  out.bought_slots.assign(bought->begin(), bought->end());
  out.usable_slots = fashion::usable_slots(rules.shop, role.vip_level, *bought);
  out.outfits = std::move(*outfits);
  return out;
}

}  // namespace

// Callers test for `none` before calling, so its case only completes the switch; it does not turn
// a success into a refusal in practice.
Reason reason_of_refusal(fashion::Refusal refusal) {
  switch (refusal) {
    case fashion::Refusal::not_offered: return Reason::not_offered;
    case fashion::Refusal::limit_not_met: return Reason::limit_not_met;
    case fashion::Refusal::already_owned: return Reason::already_owned;
    case fashion::Refusal::short_of_goods: return Reason::short_of_goods;
    case fashion::Refusal::not_owned: return Reason::not_owned;
    case fashion::Refusal::none:
    case fashion::Refusal::bad_request: return Reason::bad_request;
  }
  return Reason::bad_request;
}

// All four tables are loaded before the first is moved into `rules`, so a failed load returns its
// error with `rules` untouched.
Status load_craft_and_sets(common::DataManager& data, WardrobeRules& rules) {
  auto craft = fashion::CraftTables::load(data);
  if (!craft.ok()) return craft.error();
  auto shop = fashion::ShopTables::load(data);
  if (!shop.ok()) return shop.error();
  auto sets = fashion::SetTables::load(data);
  if (!sets.ok()) return sets.error();
  auto features = modules::activate::activate_base_binding().load(data);
  if (!features.ok()) return features.error();
  rules.craft = std::move(*craft);
  rules.shop = std::move(*shop);
  rules.sets = std::move(*sets);
  // Without a matching row craft_feature is left as it was, empty by default, and do_craft() then
  // answers feature_locked. If several rows matched, the last would be kept.
  for (const auto& f : *features) {
    if (f.id == kCraftFeature) rules.craft_feature = f;
  }
  return Status::success();
}

// Opens no transaction: the caller must hold one and must not commit after an error, since some
// rewards may be credited by then. `owned` must already contain the new garment. Results are
// appended to `change`.
Status grant_set_rewards(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                         const std::map<int32_t, OwnedWearable>& owned, service::WardrobeChange& change) {
  auto granted = granted_sets(db, role.id);
  if (!granted.ok()) return granted.error();
  for (const fashion::SetGrant& g : fashion::rewards_due(rules.sets, role.sex, owns_of(owned), *granted)) {
    std::vector<service::ItemCredit> items;
    for (const auto& r : g.rewards) items.push_back({r.item_id, r.count});
    if (auto st = WardrobeStore(db).credit(role.id, items); !st.ok()) return st;
    // Recorded in the caller's transaction together with the credit, so neither is kept without
    // the other. granted_sets() reads this row back on the next grant.
    if (auto st = db.exec("INSERT INTO role_set_rewards (role_id, set_id, tier) VALUES (?, ?, ?)",
                          {role.id, static_cast<int64_t>(g.set_id), static_cast<int64_t>(g.tier_score)});
        !st.ok()) {
      return st;
    }
    // Appended without merging: two rewards that give the same item appear as two entries.
    change.granted.insert(change.granted.end(), items.begin(), items.end());
    // A score of 0 marks the reward of a whole set; any other value is the custom tier reached.
    if (g.tier_score == 0) {
      change.sets_granted.push_back(g.set_id);
    } else {
      change.tiers_granted.push_back(g.tier_score);
    }
  }
  return Status::success();
}

// Expects `tx` to be started and the price checked with short_of() by the caller, and commits `tx`
// itself on success. `owned` is a private copy that need not hold `fresh` yet.
Answer<service::WardrobeChange> grant_wearable(SqliteDb& db, SqlTransaction& tx, const WardrobeRules& rules,
                                               const service::RoleInfo& role, std::map<int32_t, OwnedWearable> owned,
                                               OwnedWearable fresh, std::vector<service::ItemCredit> price) {
  WardrobeStore ws(db);
  // Any failure here is a service_fault, so a plain lack of goods has to be caught before the
  // call.
  if (!ws.spend(role.id, price).ok()) return Reason::service_fault;
  fresh = with_level(rules, fresh);
  if (!ws.put(role.id, fresh).ok()) return Reason::service_fault;
  // Must come before the set rewards and the power, as both are judged from this map; otherwise a
  // set completed by this very garment would go unrewarded.
  owned[fresh.id] = fresh;
  service::WardrobeChange out;
  if (!grant_set_rewards(db, rules, role, owned, out).ok()) return Reason::service_fault;
  auto power = shown_power(ws, rules, role, owned);
  // The commit is tried only when the power could be worked out, so a fault there keeps neither
  // the payment nor the garment.
  if (!power.ok() || !tx.commit().ok()) return Reason::service_fault;
  out.changed = {fresh};
  out.spent = std::move(price);
  out.worn = role.worn;
  out.power = *power;
  return out;
}

// Only reads. Most fields are replaced, but the tiers are appended, so `state` should arrive with
// none.
Status fill_sets_state(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                       const std::map<int32_t, OwnedWearable>& owned, service::WardrobeState& state) {
  auto bought = bought_slots(db, role.id);
  if (!bought.ok()) return bought.error();
  auto outfits = saved_outfits(db, role.id);
  if (!outfits.ok()) return outfits.error();
  auto granted = granted_sets(db, role.id);
  if (!granted.ok()) return granted.error();
  state.bought_slots.assign(bought->begin(), bought->end());
  state.usable_slots = fashion::usable_slots(rules.shop, role.vip_level, *bought);
  state.outfits = std::move(*outfits);
  state.sets_granted.assign(granted->sets.begin(), granted->sets.end());
  // Only the tier score is passed on; the id of the set it belongs to is dropped.
  for (const auto& [set, tier] : granted->tiers) state.tiers_granted.push_back(tier);
  // A sex without a custom set leaves custom_score as the caller had it.
  if (const fashion::FashionSet* custom = rules.sets.custom_set(role.sex)) {
    state.custom_score = fashion::custom_standing(rules.sets, custom->id, owns_of(owned)).score;
  }
  return Status::success();
}

// ---- Requests -----------------------------------------------------------------------

void LocalGameService::buy_outfit_slot(const service::BuyOutfitSlotRequest& request,
                                       service::Callback<service::OutfitsReply> done) {
  answer(do_buy_outfit_slot(request), std::move(done));
}

void LocalGameService::save_outfit(const service::SaveOutfitRequest& request,
                                   service::Callback<service::OutfitsReply> done) {
  answer(do_save_outfit(request), std::move(done));
}

Answer<service::OutfitsReply> LocalGameService::do_buy_outfit_slot(const service::BuyOutfitSlotRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  SqliteDb& db = *store_->db();
  const int64_t role_id = role.value().id;
  // Opened before the slots and goods are read, so the verdict and the purchase rest on the same
  // state.
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto bought = bought_slots(db, role_id);
  auto goods = bought.ok() ? WardrobeStore(db).goods(role_id) : Result<std::map<int, int64_t>>(bought.error());
  if (!goods.ok()) return Reason::service_fault;
  const fashion::Refusal refusal = fashion::slot_purchase(wardrobe_->shop, request.slot, *bought, *goods);
  if (refusal != fashion::Refusal::none) return reason_of_refusal(refusal);
  std::vector<service::ItemCredit> spent;
  // The row is dereferenced untested, so slot_purchase() must keep refusing a slot that has none.
  for (const auto& c : wardrobe_->shop.slot(request.slot)->cost) spent.push_back({c.item_id, c.count});
  if (!WardrobeStore(db).spend(role_id, spent).ok()) return Reason::service_fault;
  if (!db.exec("INSERT INTO role_outfit_slots (role_id, slot) VALUES (?, ?)", {role_id, static_cast<int64_t>(request.slot)})
           .ok()) {
    return Reason::service_fault;
  }
  // Built before the commit, yet it already lists the new slot, as it reads on the same
  // connection. If it fails, the purchase stays uncommitted.
  auto out = outfits_reply(db, *wardrobe_, role.value(), std::move(spent));
  if (!out.ok()) return out;
  if (!tx.commit().ok()) return Reason::service_fault;
  return out;
}

Answer<service::OutfitsReply> LocalGameService::do_save_outfit(const service::SaveOutfitRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  // Bounds the list before the database is touched, and with it the number of inserts below.
  if (request.items.size() > 16) return Reason::bad_request;
  SqliteDb& db = *store_->db();
  const int64_t role_id = role.value().id;
  WardrobeStore ws(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto owned = owned_wearables(ws, *wardrobe_, role.value());
  auto bought = owned.ok() ? bought_slots(db, role_id) : Result<std::set<int32_t>>(owned.error());
  if (!bought.ok()) return Reason::service_fault;
  // Ownership is judged with the starting outfit included, because owned_wearables() adds it even
  // where no row is stored.
  const fashion::Refusal refusal =
      fashion::outfit_verdict(wardrobe_->catalogue, wardrobe_->shop, role.value().sex, role.value().vip_level, *bought,
                              request.slot, request.name, request.items, owns_of(*owned));
  if (refusal != fashion::Refusal::none) return reason_of_refusal(refusal);
  const int64_t slot = request.slot;
  // Saving replaces the slot's outfit as a whole: with 4 and 9 stored, saving only 9 must not
  // leave 4 behind. For a slot never saved, both deletes simply match no rows.
  for (const char* sql : {"DELETE FROM role_outfit_items WHERE role_id = ? AND slot = ?",
                          "DELETE FROM role_outfits WHERE role_id = ? AND slot = ?"}) {
    if (!db.exec(sql, {role_id, slot}).ok()) return Reason::service_fault;
  }
  if (!db.exec("INSERT INTO role_outfits (role_id, slot, name) VALUES (?, ?, ?)",
               {role_id, slot, std::string_view(request.name)})
           .ok()) {
    return Reason::service_fault;
  }
  // The order of the request is not stored: items saved as 9, 4 come back as 4, 9, since
  // saved_outfits() sorts them by id.
  for (int32_t id : request.items) {
    if (!db.exec("INSERT INTO role_outfit_items (role_id, slot, item_id) VALUES (?, ?, ?)",
                 {role_id, slot, static_cast<int64_t>(id)})
             .ok()) {
      return Reason::service_fault;
    }
  }
  // Nothing is spent, because saving is free. As with a slot purchase, the reply is read before
  // the commit and includes the new outfit.
  auto out = outfits_reply(db, *wardrobe_, role.value(), {});
  if (!out.ok()) return out;
  if (!tx.commit().ok()) return Reason::service_fault;
  return out;
}

}  // namespace court::localservice
