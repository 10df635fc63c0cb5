// The artifact requests as the local service decides them: each one transaction with
// the rules of modules/hired_ware/hired_ware_rules.h; the artifact is made (fresh) at
// the first accepted request of a role with its feature open, and another role's is
// read without a write.
#include <algorithm>

#include "localservice/gear_service.h"
#include "localservice/gear_store.h"
#include "localservice/hero_service.h"
#include "localservice/local_game_service.h"
#include "localservice/role_store.h"
#include "localservice/wardrobe_service.h"
#include "modules/activate/unlock_rules.h"

namespace court::localservice {

namespace hw = modules::hired_ware;
using service::Answer;
using service::Reason;

namespace {

// times_fit() applies this one bound to artifact steps and wash levels alike; whether the artifact
// can really go that far is left to the rules.
constexpr int kMaxTimes = hw::kTopWashLevel;  // no count of steps or levels passes the wash track

// The artifact's request count as the rules take it, refused before anything is read.
bool times_fit(int times) { return times >= 1 && times <= kMaxTimes; }

// A priced change as a decision: the terms' cost and result go into the work, or their
// refusal becomes the answer's reason.
template <class PriceFn>
GearDesk::ArtifactDecision priced(PriceFn terms_of) {
  // `terms_of` is copied into the decision because the parameter is gone once priced() returns. On
  // a refusal the work is left untouched and only `why` is used; an empty optional means the
  // change is accepted.
  return [terms_of](ArtifactWork& w) -> std::optional<Reason> {
    hw::ArtifactRefusal why{};
    auto terms = terms_of(w, &why);
    if (!terms.ok()) return reason_of(why);
    w.cost = terms->cost;
    w.after = terms->after;
    return std::nullopt;
  };
}

}  // namespace

// Works from the tables and the artifact passed in, without reading the store, so it can also
// answer for a fresh artifact that was never saved. Attributes and power are worked out on each
// call rather than taken from the artifact.
Result<service::ArtifactState> artifact_answer(const hw::HiredWareTables& t, const common::FightRatios& ratios,
                                               const hw::Artifact& a) {
  service::ArtifactState out;
  out.grade = a.grade;
  out.steps = a.steps;
  for (const auto& [id, level] : a.skills) out.skills.push_back({id, level});
  out.skins = a.skins;
  out.skin = a.worn_skin;
  out.wash_level = a.wash_level;
  for (const auto& [slot, roll] : a.slots) out.slots.push_back({slot, roll.attr, roll.value});
  const hw::ArtifactAttrs attrs = hw::artifact_attrs(t, a);
  for (const auto& [id, v] : attrs.total) out.attrs.emplace_back(id, v);
  // The power comes from the total attributes and the role-independent ratios, and is converted
  // for display only at the end. If it cannot be computed, the whole answer fails.
  auto power = hw::artifact_power(ratios, attrs.total);
  if (!power.ok()) return power.error();
  out.power = common::combat_power_for_display(*power);
  return out;
}

// The one write path for a player's artifact requests: load or make the artifact, let `decide`
// fill the work, take the cost, save, build the answer, commit. The commit comes last, so a return
// before it commits nothing.
Answer<service::ArtifactChange> GearDesk::artifact_change(const std::string& session, int64_t zone_id,
                                                         const ArtifactDecision& decide) {
  auto role = this->role(session, zone_id, hw::kArtifactFeature);
  if (!role.ok()) return role.reason();
  const GearRules* r = rules();
  if (!r->artifact || !s_.hero_) return Reason::service_fault;
  platform::SqliteDb& db = *s_.store_->db();
  const int64_t role_id = role.value().id;
  GearStore gs(db);
  WardrobeStore ws(db);
  // Opened before the artifact and the balances are read, so the decision works on the same state
  // that the writes below change.
  platform::SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto stored = gs.artifact(role_id);
  if (!stored.ok()) return Reason::service_fault;
  // Made once: the feature is open, and this is the role's first accepted request.
  const hw::Artifact now = stored->has_value() ? **stored : hw::fresh_artifact(*r->artifact);
  auto goods = ws.goods(role_id);
  if (!goods.ok()) return Reason::service_fault;
  // `after` starts equal to `now` and the cost starts empty, so a decision that fills in nothing
  // means no change at no price.
  ArtifactWork work{*r->artifact, now, *goods, *s_.random_, now, {}};
  if (const auto refused = decide(work)) return *refused;
  const hw::Artifact& after = work.after;
  const std::vector<service::ItemCredit> spent = gear_credits(work.cost);
  // Checked for each accepted decision, before anything is spent. Apart from the wash, the
  // decisions in this document leave the balance check to this line.
  if (short_of(*goods, spent)) return Reason::short_of_goods;
  if (!ws.spend(role_id, spent).ok()) return Reason::service_fault;
  // An unchanged artifact is not written again. A first request has to write even when `after`
  // equals `now`, or the fresh artifact would not be kept.
  if (!stored->has_value() || !(after == now)) {
    if (!gs.put_artifact(role_id, after).ok()) return Reason::service_fault;
  }
  // Built before the commit, so a failure to compute the power also leaves the cost and the change
  // uncommitted.
  auto state = artifact_answer(*r->artifact, s_.hero_->ratios, after);
  if (!state.ok() || !tx.commit().ok()) return Reason::service_fault;
  return service::ArtifactChange{std::move(*state), spent};
}

// Viewing one's own artifact is a change that accepts at once and alters nothing. It takes the
// full path on purpose of the first request: that view stores the fresh artifact, while later ones
// write no artifact.
Answer<service::ArtifactState> GearDesk::artifact_state(const service::ArtifactRequest& r) {
  auto out = artifact_change(r.session, r.zone_id,
                             [](ArtifactWork&) -> std::optional<Reason> { return std::nullopt; });
  if (!out.ok()) return out.reason();
  return out.value().state;
}

// The asker needs a valid role in the zone but not the artifact feature. The feature is checked
// for the other role, and only when that role has no stored artifact.
Answer<service::ArtifactState> GearDesk::artifact_of(const service::ArtifactOfRequest& r) {
  auto asker = s_.wardrobe_role(r.session, r.zone_id);
  if (!asker.ok()) return asker.reason();
  const GearRules* rules = this->rules();
  if (!rules || !rules->artifact || !s_.hero_) return Reason::service_fault;
  platform::SqliteDb& db = *s_.store_->db();
  auto zone = db.query_int("SELECT zone_id FROM roles WHERE id = ?", {r.role_id});
  if (!zone.ok()) return Reason::service_fault;
  // A role id that does not exist and one from another zone get the same answer. Past this line
  // the row is known to exist, so failing to load the role below is a service fault.
  if (!zone->has_value() || **zone != r.zone_id) return Reason::unknown_id;
  auto other = s_.roles()->role_by_id(r.role_id);
  if (!other.ok() || !other->has_value()) return Reason::service_fault;
  auto stored = GearStore(db).artifact(r.role_id);
  if (!stored.ok()) return Reason::service_fault;
  if (!stored->has_value()) {
    // Not made yet: the fresh one if its feature is open, nothing to show otherwise.
    auto row = rules->features.find(hw::kArtifactFeature);
    // A missing feature row counts as closed. The conditions are tested against the other role's
    // state, not the asker's.
    if (row == rules->features.end() || !modules::activate::feature_open(row->second, role_state_of(**other))) {
      return Reason::not_open;
    }
  }
  // The fresh artifact is made for this answer only. It is stored when its owner makes an accepted
  // request.
  auto state = artifact_answer(*rules->artifact, s_.hero_->ratios,
                               stored->has_value() ? **stored : hw::fresh_artifact(*rules->artifact));
  if (!state.ok()) return Reason::service_fault;
  return *state;
}

// Sets the artifact directly, with no cost and no feature check. "artifact" takes a grade and
// steps, "wash" takes a level, and any other form is read as a skin id to own. at() throws if
// `values` is too short. The returned text describes what was set.
Result<std::string> GearDesk::set_artifact(int64_t role_id, const std::string& form,
                                           const std::vector<int64_t>& values) {
  const GearRules* r = rules();
  if (!r || !r->artifact) return Error("the artifact tables did not load");
  platform::SqliteDb& db = *s_.store_->db();
  GearStore gs(db);
  platform::SqlTransaction tx(db);
  if (!tx.started().ok()) return tx.started().error();
  auto stored = gs.artifact(role_id);
  if (!stored.ok()) return stored.error();
  hw::Artifact a = stored->has_value() ? **stored : hw::fresh_artifact(*r->artifact);
  // Starts as a copy so that the result holds a value before the branches; each of them replaces
  // it.
  Result<hw::Artifact> after = a;
  std::string said;
  if (form == "artifact") {
    after = hw::artifact_at_grade(*r->artifact, a, static_cast<int>(values.at(0)), static_cast<int>(values.at(1)));
    said = "grade " + std::to_string(values.at(0)) + " steps " + std::to_string(values.at(1));
  } else if (form == "wash") {
    after = hw::artifact_at_wash_level(*r->artifact, a, static_cast<int>(values.at(0)));
    said = "level " + std::to_string(values.at(0));
  } else {
    after = hw::own_skin(*r->artifact, a, static_cast<int32_t>(values.at(0)));
    said = std::to_string(values.at(0)) + " owned";
  }
  // A value the rules refuse ends here, before anything is written.
  if (!after.ok()) return after.error();
  if (auto st = gs.put_artifact(role_id, *after); !st.ok()) return st.error();
  if (auto st = tx.commit(); !st.ok()) return st.error();
  // Sent after the commit, so no notice goes out for a change that was not stored.
  s_.notices_.send(service::Notice{role_id, service::GearChanged{"artifact", {}}});
  return said;
}

// ---- The requests ------------------------------------------------------------------

void LocalGameService::artifact_state(const service::ArtifactRequest& request,
                                      service::Callback<service::ArtifactState> done) {
  answer(GearDesk(*this).artifact_state(request), std::move(done));
}

void LocalGameService::artifact_step(const service::ArtifactTimesRequest& request,
                                     service::Callback<service::ArtifactChange> done) {
  // With times at 0 or past kMaxTimes the answer is bad_request before the session is looked at or
  // a transaction is opened.
  if (!times_fit(request.times)) return answer(Answer<service::ArtifactChange>(Reason::bad_request), std::move(done));
  answer(GearDesk(*this).artifact_change(
             request.session, request.zone_id,
             priced([&](ArtifactWork& w, hw::ArtifactRefusal* why) {
               return hw::step_terms(w.tables, w.now, request.times, why);
             })),
         std::move(done));
}

// Takes no count: one request is one break, priced from the artifact as it stands.
void LocalGameService::artifact_break(const service::ArtifactRequest& request,
                                      service::Callback<service::ArtifactChange> done) {
  answer(GearDesk(*this).artifact_change(
             request.session, request.zone_id,
             priced([&](ArtifactWork& w, hw::ArtifactRefusal* why) {
               return hw::break_terms(w.tables, w.now, why);
             })),
         std::move(done));
}

void LocalGameService::artifact_skill_up(const service::ArtifactIdRequest& request,
                                         service::Callback<service::ArtifactChange> done) {
  answer(GearDesk(*this).artifact_change(
             request.session, request.zone_id,
             priced([&](ArtifactWork& w, hw::ArtifactRefusal* why) {
               // The id is passed on as received. If the rules refuse it, `why` carries the cause
               // and priced() turns it into the answer's reason.
               return hw::skill_up_terms(w.tables, w.now, request.id, why);
             })),
         std::move(done));
}

// wear_skin() returns an artifact rather than terms with a cost, so this decision is written out
// instead of going through priced(). The cost stays empty and nothing is spent.
void LocalGameService::artifact_skin(const service::ArtifactIdRequest& request,
                                     service::Callback<service::ArtifactChange> done) {
  answer(GearDesk(*this).artifact_change(
             request.session, request.zone_id,
             [&](ArtifactWork& w) -> std::optional<Reason> {
               hw::ArtifactRefusal why{};
               auto worn = hw::wear_skin(w.tables, w.now, request.id, &why);
               if (!worn.ok()) return reason_of(why);
               w.after = *worn;
               return std::nullopt;
             }),
         std::move(done));
}

// Shares the count check with artifact_step(): the bound is tested first, and the rules then price
// all the levels asked for in one change.
void LocalGameService::artifact_wash_level(const service::ArtifactTimesRequest& request,
                                           service::Callback<service::ArtifactChange> done) {
  if (!times_fit(request.times)) return answer(Answer<service::ArtifactChange>(Reason::bad_request), std::move(done));
  answer(GearDesk(*this).artifact_change(
             request.session, request.zone_id,
             priced([&](ArtifactWork& w, hw::ArtifactRefusal* why) {
               return hw::wash_level_terms(w.tables, w.now, request.times, why);
             })),
         std::move(done));
}

void LocalGameService::artifact_wash(const service::ArtifactWashRequest& request,
                                     service::Callback<service::ArtifactChange> done) {
  // Tested before the cast, since a static_cast would turn any other number into a WashKind
  // without complaint.
  if (request.kind != 1 && request.kind != 2) {
    return answer(Answer<service::ArtifactChange>(Reason::bad_request), std::move(done));
  }
  const auto kind = static_cast<hw::WashKind>(request.kind);
  answer(GearDesk(*this).artifact_change(
             request.session, request.zone_id,
             [&](ArtifactWork& w) -> std::optional<Reason> {
               // The price is known before anything is drawn: a refusal for short goods
               // must not spend a draw of the service's source.
               hw::ArtifactRefusal why{};
               // Comes before the price, so an artifact with no open slot is answered not_offered
               // even when the role is also short of goods.
               if (hw::open_slots(w.tables, w.now.wash_level).empty()) return Reason::not_offered;
               // The price depends on the kind and on how many locks there are, not on which slots
               // they name; the list itself goes to wash_terms().
               auto price = hw::wash_price(w.tables, kind, static_cast<int>(request.locks.size()), &why);
               if (!price.ok()) return reason_of(why);
               if (short_of(w.goods, gear_credits(*price))) return Reason::short_of_goods;
               // The random source is handed over only here, after the checks on slots, price and
               // balance. artifact_change() then compares the cost with the balances once more
               // before spending.
               auto terms = hw::wash_terms(w.tables, w.now, kind, request.locks, w.random, &why);
               if (!terms.ok()) return reason_of(why);
               w.cost = terms->cost;
               w.after = terms->after;
               return std::nullopt;
             }),
         std::move(done));
}

// Goes to the read-only lookup instead of artifact_change(), so looking at another role's artifact
// opens no transaction here.
void LocalGameService::artifact_of(const service::ArtifactOfRequest& request,
                                   service::Callback<service::ArtifactState> done) {
  answer(GearDesk(*this).artifact_of(request), std::move(done));
}

}  // namespace court::localservice
