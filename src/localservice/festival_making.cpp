// The fashion-making activity as the local service decides it: a tier made spends its
// materials, grants the sex's garment and adds their points; a design shows one made
// tier a slot; a declaration of a whole design enters the ranking by points; the
// points ladder is paid by `operate_claim`. Each request one transaction.
#include <algorithm>

#include "localservice/activity_store.h"
#include "localservice/festival_desk.h"
#include "localservice/operate_store.h"
#include "localservice/wardrobe_service.h"
#include "modules/fashion_making/making_rules.h"

namespace court::localservice {

namespace fm = modules::fashion_making;
using service::Answer;
using service::Reason;

namespace {

constexpr int32_t kMakingPlaces = 100;

// Turns the stored maps, keyed by slots from 1, into the rule module's arrays, indexed from 0.
// Made tiers become a count, so tiers 1 and 2 stored under slot 3 give made[2] = 2. A slot absent
// from a map keeps the value fm::Design starts with, and stored slots outside 1..kSlots are
// ignored.
fm::Design design_of(const StoredDesign& d) {
  fm::Design out;
  for (int32_t slot = 1; slot <= fm::kSlots; ++slot) {
    if (auto it = d.made.find(slot); it != d.made.end()) out.made[slot - 1] = static_cast<int32_t>(it->second.size());
    if (auto it = d.chosen.find(slot); it != d.chosen.end()) out.chosen[slot - 1] = it->second;
  }
  return out;
}

// Callers test for `none` first, so bad_request is only the answer for a value that no case
// returns.
Reason reason_of(fm::MakeRefusal why) {
  switch (why) {
    case fm::MakeRefusal::unknown_id: return Reason::unknown_id;
    case fm::MakeRefusal::not_reached: return Reason::not_reached;
    case fm::MakeRefusal::already_owned: return Reason::already_owned;
    case fm::MakeRefusal::none: break;
  }
  return Reason::bad_request;
}

// Lines with a count of zero or less are dropped, so they are neither charged nor credited: (101,
// 2) and (102, 0) give the single line (101, 2).
std::vector<service::ItemCredit> credits_of(const std::vector<common::ItemCount>& items) {
  std::vector<service::ItemCredit> out;
  for (const auto& i : items) {
    if (i.count > 0) out.push_back({i.item_id, i.count});
  }
  return out;
}

}  // namespace

// Opens no transaction, so it serves both the plain state request and the changing requests. Those
// call it before they commit, and the state then includes what they have just written.
Result<service::MakingState> FestivalDesk::making_state_of(const Call& c) {
  FestivalStore fs(db());
  auto stored = fs.design(c.role.id, c.run.sub_id);
  if (!stored.ok()) return stored.error();
  const fm::Design d = design_of(*stored);
  service::MakingState out;
  out.sub_id = c.run.sub_id;
  for (int32_t slot = 1; slot <= fm::kSlots; ++slot) {
    service::MakingSlotLine line;
    line.slot = slot;
    if (auto it = stored->made.find(slot); it != stored->made.end()) line.made = it->second;
    line.shown = fm::shown_tier(d, slot);
    out.slots.push_back(std::move(line));
  }
  out.points = stored->points;
  // A declaration time of 0 stands for a design not yet declared.
  out.declared = stored->declared_at > 0;
  out.tags = stored->tags;
  out.occasions = stored->occasions;
  OperateStore os(db());
  // Claims are looked up by the row's score, which is also the key making_claim writes, so the
  // threshold itself identifies a ladder row.
  for (const fm::FeastReward& row : c.rules->making.ladder) {
    auto claimed = os.claimed(c.role.id, c.run.sub_id, kMakingLadderTable, row.score, "");
    if (!claimed.ok()) return claimed.error();
    if (*claimed) out.claimed.push_back(row.score);
  }
  std::sort(out.claimed.begin(), out.claimed.end());
  out.closes_at = making_close(*c.rules, c.run);
  // The ranking is computed only for a declared design; otherwise the place keeps its default.
  if (out.declared) {
    auto entrants = fs.making_entrants(c.run.sub_id);
    if (!entrants.ok()) return entrants.error();
    // The vector holds one minimum per place, here a hundred zeros, so no place asks for a least
    // number of points.
    for (const common::RankPlace& p :
         common::rank_entrants(std::move(*entrants), std::vector<int64_t>(kMakingPlaces, 0))) {
      // An entrant who is ranked without a place is shown as 0.
      if (p.role_id == c.role.id) out.place = p.place.value_or(0);
    }
  }
  return out;
}

// Answers until the run ends, even when the making itself closed earlier, because call() checks
// only the run's window. It can still write, since call() settles closed rankings first.
Answer<service::MakingState> FestivalDesk::making_state(const service::FestivalRunRequest& request) {
  auto c = call(request.session, request.zone_id, request.sub_id, {kMakingRun});
  if (!c.ok()) return c.reason();
  auto st = making_state_of(c.value());
  if (!st.ok()) return Reason::service_fault;
  return std::move(*st);
}

// The checks come first, then the payment, the tier, the points and the garment, all in one
// transaction. A return before committed() leaves without a commit, so materials are not taken for
// a tier that failed to be stored.
Answer<service::MakingChange> FestivalDesk::making_make(const service::MakingTierRequest& request) {
  auto called = call(request.session, request.zone_id, request.sub_id, {kMakingRun});
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const fm::MakingTables& t = c.rules->making;
  const int64_t now = now_s();
  // call() has already found the run going, hence the fixed `true`; this adds the activity's own
  // close, which may fall before the run's end.
  if (!fm::making_open(true, now, making_close(*c.rules, c.run))) return Reason::not_open;
  SqlTransaction tx(db());
  if (!tx.started().ok()) return Reason::service_fault;
  FestivalStore fs(db());
  auto stored = fs.design(c.role.id, c.run.sub_id);
  if (!stored.ok()) return Reason::service_fault;
  // A snapshot from before the new tier is added. The story check near the end needs the old
  // count.
  const fm::Design d = design_of(*stored);
  if (auto why = fm::make_refusal(t.main, d, request.slot, request.tier); why != fm::MakeRefusal::none) {
    return reason_of(why);
  }
  // Used below without a null test: it relies on make_refusal having turned away a slot and tier
  // that have no row.
  const fm::FeastMain* row = fm::tier_row(t.main, request.slot, request.tier);
  service::MakingChange out;
  out.spent = credits_of(row->mun);
  // pay() gives a value only on failure. Nothing has been written at that point, so a role short
  // of materials loses nothing.
  if (auto why = pay(c.role, out.spent)) return *why;
  if (!fs.add_tier(c.role.id, c.run.sub_id, request.slot, request.tier, now).ok()) return Reason::service_fault;
  const int64_t points = fm::material_points(row->mun, t.scores);
  // The time moves only together with the points: 120 points and a tier worth 30 give 150 and the
  // current time, while a tier worth 0 leaves both alone.
  if (points > 0) {
    stored->points += points;
    stored->points_at = now;
  }
  if (!fs.put_design(c.role.id, c.run.sub_id, *stored).ok()) return Reason::service_fault;
  const int32_t garment = fm::tier_garment(*row, c.role.sex);
  auto owned = owns(c.role, garment);
  if (!owned.ok()) return Reason::service_fault;
  // A garment given otherwise before (an operator's) is not given twice.
  if (!*owned && !grant_garment(c.role, garment, out.granted).ok()) return Reason::service_fault;
  // The story belongs to the slot's first tier only; `d` still holds the count from before
  // add_tier, so 0 means that this tier was the first.
  if (d.made[request.slot - 1] == 0) out.story = fm::story_after_first_make(request.slot);
  // The state is an argument, so it is read before committed() runs and while the transaction is
  // still open.
  return committed(tx, out, making_state_of(c));
}

// Spends nothing and has no making_open check, so the shown tier can be changed for as long as the
// run lasts.
Answer<service::MakingChange> FestivalDesk::making_choose(const service::MakingTierRequest& request) {
  auto called = call(request.session, request.zone_id, request.sub_id, {kMakingRun});
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  SqlTransaction tx(db());
  if (!tx.started().ok()) return Reason::service_fault;
  FestivalStore fs(db());
  auto stored = fs.design(c.role.id, c.run.sub_id);
  if (!stored.ok()) return Reason::service_fault;
  const auto why = fm::choose_refusal(c.rules->making.main, design_of(*stored), request.slot, request.tier);
  // Has to come before the general mapping, which would turn the same refusal into not_reached.
  if (why == fm::MakeRefusal::not_reached) return Reason::not_owned;  // a tier not made is not the role's
  if (why != fm::MakeRefusal::none) return reason_of(why);
  if (!fs.choose_tier(c.role.id, c.run.sub_id, request.slot, request.tier).ok()) return Reason::service_fault;
  service::MakingChange out;
  return committed(tx, out, making_state_of(c));
}

// Accepted once per role and run, and only before the activity's close.
Answer<service::MakingChange> FestivalDesk::making_declare(const service::MakingDeclareRequest& request) {
  auto called = call(request.session, request.zone_id, request.sub_id, {kMakingRun});
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const int64_t now = now_s();
  if (!fm::making_open(true, now, making_close(*c.rules, c.run))) return Reason::not_open;
  SqlTransaction tx(db());
  if (!tx.started().ok()) return Reason::service_fault;
  FestivalStore fs(db());
  auto stored = fs.design(c.role.id, c.run.sub_id);
  if (!stored.ok()) return Reason::service_fault;
  // Read inside the transaction that later sets it, so a repeated declaration stops here and
  // cannot replace the stored tags and occasions.
  if (stored->declared_at > 0) return Reason::already_claimed;
  const fm::Declaration declared{request.tags, request.occasions};
  switch (fm::declaration_fault(c.rules->making.features, design_of(*stored), declared)) {
    case fm::DeclareFault::not_made: return Reason::not_reached;
    case fm::DeclareFault::bad_choice: return Reason::bad_request;
    case fm::DeclareFault::none: break;
  }
  // Only these three fields change; the points read above go back with the same row.
  stored->declared_at = now;
  stored->tags = request.tags;
  stored->occasions = request.occasions;
  if (!fs.put_design(c.role.id, c.run.sub_id, *stored).ok()) return Reason::service_fault;
  service::MakingChange out;
  out.story = fm::kStoryDeclared;
  return committed(tx, out, making_state_of(c));
}

// Needs no open activity, so points already earned can be claimed between the close and the run's
// end.
Answer<service::PrizeChange> FestivalDesk::making_claim(const service::PrizeClaimRequest& request) {
  auto called = call(request.session, request.zone_id, request.sub_id, {kMakingRun});
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const auto& ladder = c.rules->making.ladder;
  // The request names a row by its exact score: 500 finds the row with threshold 500, and 499
  // finds none even if the role has more points.
  const auto row = std::find_if(ladder.begin(), ladder.end(),
                                [&](const fm::FeastReward& r) { return r.score == request.row; });
  if (row == ladder.end()) return Reason::unknown_id;
  SqlTransaction tx(db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto stored = FestivalStore(db()).design(c.role.id, c.run.sub_id);
  if (!stored.ok()) return Reason::service_fault;
  if (stored->points < row->score) return Reason::not_reached;
  OperateStore os(db());
  // Looked up in the same transaction that adds the claim, so a second request finds the first
  // one's entry.
  auto claimed = os.claimed(c.role.id, c.run.sub_id, kMakingLadderTable, row->score, "");
  if (!claimed.ok()) return Reason::service_fault;
  if (*claimed) return Reason::already_claimed;
  service::PrizeChange out;
  out.granted = credits_of(row->reward);
  // The order matters through short-circuiting: a failed credit skips the claim, and a failed
  // claim skips the commit, so reward and claim are stored together or not at all.
  if (!ActivityStore(db()).credit(c.role.id, out.granted).ok() ||
      !os.add_claim(c.role.id, c.run.sub_id, kMakingLadderTable, row->score, "").ok() || !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return out;
}

}  // namespace court::localservice
