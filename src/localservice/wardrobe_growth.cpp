// Wearable growth as the local service decides it: reinforce, inherit and step-up,
// each one transaction, with the rules of modules/fashion/fashion_growth.h.
#include <algorithm>
#include <set>

#include "localservice/local_game_service.h"
#include "localservice/wardrobe_service.h"

namespace court::localservice {

namespace fashion = modules::fashion;
using service::Answer;
using service::OwnedWearable;
using service::Reason;

namespace {

// The daily task that counts reinforce requests (a batch counts once).
constexpr int kReinforceTask = 10002;
// Upper bound for the count of one material entry; it also keeps the narrowing to int32_t in
// do_reinforce() lossless.
constexpr int64_t kMaxCount = 9999;

// Only at_top keeps a reason of its own; the four other refusals all become bad_request. The
// return after the switch covers a value without a case.
Reason reason_of(fashion::GrowthRefusal r) {
  switch (r) {
    case fashion::GrowthRefusal::at_top: return Reason::at_top;
    case fashion::GrowthRefusal::not_material:
    case fashion::GrowthRefusal::nothing_to_pass:
    case fashion::GrowthRefusal::not_catalyst:
    case fashion::GrowthRefusal::same_item: return Reason::bad_request;
  }
  return Reason::bad_request;
}

// The level is left out: growth is decided from quality and experience, and grow() fills the level
// again afterwards.
fashion::WearableGrowth growth_of(const OwnedWearable& w) { return {w.id, w.quality, w.exp}; }

// What a growth decision spends, the wearables it changes and the experience it gave.
struct GrowthWrite {
  std::vector<service::ItemCredit> spent;
  // Levels in here may be stale when `decide` returns; grow() refills them before storing.
  std::vector<OwnedWearable> changed;
  // Both figures stay 0 unless the decision sets them: inherit sets only `gained`, step-up
  // neither.
  int64_t gained = 0;
  int64_t bonus = 0;
};

}  // namespace

void LocalGameService::reinforce(const service::ReinforceRequest& request,
                                 service::Callback<service::WardrobeChange> done) {
  answer(do_reinforce(request), std::move(done));
}

void LocalGameService::inherit(const service::InheritRequest& request,
                               service::Callback<service::WardrobeChange> done) {
  answer(do_inherit(request), std::move(done));
}

void LocalGameService::step_up(const service::StepUpRequest& request, service::Callback<service::WardrobeChange> done) {
  answer(do_step_up(request), std::move(done));
}

namespace {

// One growth request in one transaction: reads what the role owns, lets `decide` make
// the write from it (or refuse), then spends, writes and commits; the answer carries the
// power after it.
template <class Decide>
Answer<service::WardrobeChange> grow(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                                     Decide decide) {
  WardrobeStore ws(db);
  // Opened before the first read, so the ownership and balances decided on belong to the same
  // transaction as the writes. Each return before the commit leaves it uncommitted.
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto owned = owned_wearables(ws, rules, role);
  if (!owned.ok()) return Reason::service_fault;
  // Nothing has been written yet, so `decide` can refuse by returning a reason and the request
  // ends without a change.
  Answer<GrowthWrite> decided = decide(*owned);
  if (!decided.ok()) return decided.reason();
  GrowthWrite write = decided.value();
  auto goods = ws.goods(role.id);
  if (!goods.ok()) return Reason::service_fault;
  // Checked before spend(), whose error would reach the player as service_fault instead of
  // short_of_goods.
  if (short_of(*goods, write.spent)) return Reason::short_of_goods;
  if (!ws.spend(role.id, write.spent).ok()) return Reason::service_fault;
  service::WardrobeChange out;
  // Taken by reference, so the refilled level lands in the stored row, in `owned` for the power
  // below and in the answer alike.
  for (OwnedWearable& w : write.changed) {
    w = with_level(rules, w);
    if (!ws.put(role.id, w).ok()) return Reason::service_fault;
    (*owned)[w.id] = w;
  }
  // The power comes from the updated map and is worked out before the commit, so a fault in it
  // leaves the growth uncommitted.
  auto power = shown_power(ws, rules, role, *owned);
  if (!power.ok() || !tx.commit().ok()) return Reason::service_fault;
  // Gives the answer a fixed order by id: an inherit from giver 7 to receiver 3 pushes 7 first,
  // but is answered as 3, 7.
  std::sort(write.changed.begin(), write.changed.end(), [](auto& a, auto& b) { return a.id < b.id; });
  out.changed = std::move(write.changed);
  out.spent = std::move(write.spent);
  out.worn = role.worn;
  out.power = *power;
  out.exp_gained = write.gained;
  out.lucky_bonus = write.bonus;
  return out;
}

}  // namespace

Answer<service::WardrobeChange> LocalGameService::do_reinforce(const service::ReinforceRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  if (request.materials.empty() || request.materials.size() > common::kMaxItemListGroups) return Reason::bad_request;
  // An item listed twice is refused, not merged: {5, 2} followed by {5, 3} fails at the second
  // entry, because insert() reports that 5 is already there.
  std::set<int32_t> seen;
  std::vector<common::ItemCount> materials;
  for (const auto& m : request.materials) {
    if (m.count < 1 || m.count > kMaxCount || !seen.insert(m.item_id).second) return Reason::bad_request;
    materials.push_back({m.item_id, static_cast<int32_t>(m.count)});
  }
  // Decided once, before the transaction, so all materials of a batch share the same lucky-day
  // outcome.
  const bool lucky = wardrobe_->lucky_days.bonus_holds(fashion::kReinforceLuckyDay, lucky_,
                                                       scheduler_.clock().unix_seconds(), role.value().level);
  auto out = grow(*store_->db(), *wardrobe_, role.value(), [&](const auto& owned) -> Answer<GrowthWrite> {
    auto it = owned.find(request.item);
    if (it == owned.end()) return Reason::not_owned;
    fashion::GrowthRefusal refusal{};
    auto result = fashion::reinforce(wardrobe_->growth, growth_of(it->second), materials, lucky, &refusal);
    if (!result.ok()) return reason_of(refusal);
    // Works on a copy because `owned` is const here; only the experience changes, and grow()
    // derives the level from it.
    OwnedWearable after = it->second;
    after.exp = result->exp_after;
    GrowthWrite write;
    // Spends exactly the entries the rules were given, as both lists are built from the request;
    // whether the role holds them is checked later, in grow().
    for (const auto& m : request.materials) write.spent.push_back({m.item_id, m.count});
    write.changed.push_back(after);
    write.gained = result->gained;
    write.bonus = result->bonus;
    return write;
  });
  // A refused or failed request leaves here uncounted. The count below runs after grow() has
  // committed, so its result is discarded and cannot undo the growth.
  if (!out.ok()) return out;
  // The daily task counts the request (a batch once); a level that is not offered
  // the task yet leaves it uncounted.
  (void)operator_count_task(role.value().id, kReinforceTask, 1);
  return out;
}

Answer<service::WardrobeChange> LocalGameService::do_inherit(const service::InheritRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  return grow(*store_->db(), *wardrobe_, role.value(), [&](const auto& owned) -> Answer<GrowthWrite> {
    auto giver = owned.find(request.giver);
    auto receiver = owned.find(request.receiver);
    // Checked before either iterator is dereferenced; one missing garment refuses the whole
    // request.
    if (giver == owned.end() || receiver == owned.end()) return Reason::not_owned;
    fashion::GrowthRefusal refusal{};
    auto result = fashion::inherit(wardrobe_->growth, growth_of(giver->second), growth_of(receiver->second),
                                   request.catalyst, &refusal);
    if (!result.ok()) return reason_of(refusal);
    GrowthWrite write;
    // One catalyst a request, or none.
    if (request.catalyst != 0) write.spent.push_back({request.catalyst, 1});
    OwnedWearable g = giver->second, r = receiver->second;
    g.exp = result->giver_exp;
    r.exp = result->receiver_exp;
    // Both garments go into one write, so experience cannot leave the giver without the receiver's
    // row being stored too.
    write.changed = {g, r};
    write.gained = result->gained;
    return write;
  });
}

Answer<service::WardrobeChange> LocalGameService::do_step_up(const service::StepUpRequest& request) {
  auto role = wardrobe_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  return grow(*store_->db(), *wardrobe_, role.value(), [&](const auto& owned) -> Answer<GrowthWrite> {
    auto it = owned.find(request.item);
    if (it == owned.end()) return Reason::not_owned;
    fashion::GrowthRefusal refusal{};
    // The cost is looked up by the quality before the step: going from 3 to 4 pays what the table
    // asks at 3.
    auto cost = fashion::step_up_cost(wardrobe_->growth, it->second.quality, &refusal);
    if (!cost.ok()) return reason_of(refusal);
    GrowthWrite write;
    for (const auto& c : *cost) write.spent.push_back({c.item_id, c.count});
    OwnedWearable after = it->second;
    // One step a request. The experience is kept as it was, and no gain is reported.
    after.quality += 1;
    write.changed.push_back(after);
    return write;
  });
}

}  // namespace court::localservice
