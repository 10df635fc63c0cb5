// The tiered arena as the local service decides it: a score from 0 per role, the day's
// challenges by VIP level, the opponent the other role of the zone and tier nearest in
// score, +20 for a win and -10 for a loss (never below 0), and each tier's ranking.
#include <limits>

#include "common/battle.h"
#include "localservice/arena_service.h"
#include "localservice/local_game_service.h"
#include "modules/arena_plus/arena_plus_rules.h"

namespace court::localservice {

namespace plus = modules::arena_plus;
using service::Answer;
using service::Reason;

namespace {

// The scores of a tier: from its lowest grade's least score up to the next tier's.
struct TierBounds {
  int64_t low = 0;
  int64_t high = std::numeric_limits<int64_t>::max();
};

// Scans all the grades, so their order in the table does not matter, and gives a half-open range:
// low belongs to the tier, high to the next one. With grades at 0 and 100 in tier 1 and one at 200
// in tier 2, tier 1 comes out as low 0, high 200, and a score of 200 is outside it.
TierBounds bounds_of(const plus::ArenaPlusData& data, int32_t tier) {
  // Both ends start at the largest value so that std::min takes the first match. The last tier
  // finds no grade above it and keeps an open top; a tier without grades keeps low at the maximum,
  // a range that holds no score.
  TierBounds b{std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()};
  for (const auto& g : data.grades) {
    if (g.paragraph == tier) b.low = std::min<int64_t>(b.low, g.score);
    if (g.paragraph == tier + 1) b.high = std::min<int64_t>(b.high, g.score);
  }
  return b;
}

// The role's entry (made at score 0 on its first request), its day's count fresh.
Result<StoredTier> entry_of(ArenaStore& as, int64_t role_id, int64_t zone_id, int64_t today) {
  auto t = as.tier(role_id);
  if (!t.ok()) return t.error();
  if (*t) {
    StoredTier out = **t;
    // The stored day tells whether the used count is still today's. The reset touches this copy
    // only, so the caller has to put the entry for it to last, as keep_entry and do_tier_ranking
    // do.
    if (out.day != today) {
      out.day = today;
      out.used = 0;
    }
    return out;
  }
  auto seq = as.next_seq();
  if (!seq.ok()) return seq.error();
  // A new entry is written here at once, with a fresh sequence number that settles its place among
  // the roles tied at score 0.
  StoredTier out{role_id, zone_id, 0, *seq, today, 0};
  if (auto st = as.put_tier(out); !st.ok()) return st.error();
  return out;
}

// The tier comes from the score and the rank is taken within that tier, so a score that has just
// crossed an edge is ranked in its new tier. The challenges field is the day's whole allowance,
// not what is left of it.
Result<service::TierState> state_of(ArenaStore& as, const ArenaRules& rules, const StoredTier& t, int vip) {
  auto grade = plus::tier_grade(rules.tier, t.score);
  if (!grade.ok()) return grade.error();
  service::TierState s;
  s.score = t.score;
  s.grade = (*grade)->id;
  s.tier = (*grade)->paragraph;
  const TierBounds b = bounds_of(rules.tier, s.tier);
  auto place = as.tier_place(t, b.low, b.high);
  if (!place.ok()) return place.error();
  s.rank = *place;
  s.challenges_used = t.used;
  s.challenges = plus::tier_challenges(rules.tier, vip);
  return s;
}

// The last step of a request that moves the entry: keep it, read the state it now
// shows and commit, so an answer never shows an entry the store did not keep.
Result<service::TierState> keep_entry(ArenaStore& as, const ArenaRules& rules, const StoredTier& t, int vip,
                                      SqlTransaction& tx) {
  if (Status kept = as.put_tier(t); !kept.ok()) return kept.error();
  auto s = state_of(as, rules, t, vip);
  if (!s.ok()) return s.error();
  if (Status committed = tx.commit(); !committed.ok()) return committed.error();
  return s;
}

}  // namespace

// Opens no transaction of its own. A role that already has an entry keeps it as stored, so joining
// twice changes nothing.
Status join_tier(SqliteDb& db, int64_t role_id, int64_t zone_id, int64_t today) {
  ArenaStore as(db);
  auto t = entry_of(as, role_id, zone_id, today);
  return t.ok() ? Status::success() : Status(t.error());
}

void LocalGameService::tier_state(const service::TierRequest& request, service::Callback<service::TierState> done) {
  answer(do_tier_state(request), std::move(done));
}

void LocalGameService::tier_challenge(const service::TierRequest& request,
                                      service::Callback<service::TierResult> done) {
  answer(do_tier_challenge(request), std::move(done));
}

void LocalGameService::tier_ranking(const service::TierRankingRequest& request,
                                    service::Callback<service::TierRanking> done) {
  answer(do_tier_ranking(request), std::move(done));
}

Answer<service::TierState> LocalGameService::do_tier_state(const service::TierRequest& request) {
  auto role = arena_role(request.session, request.zone_id, kTierArenaFeature);
  if (!role.ok()) return role.reason();
  ArenaStore as(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto t = entry_of(as, role.value().id, request.zone_id, arena_day());
  if (!t.ok()) return Reason::service_fault;
  // Even this plain read puts the entry, because entry_of may have started a new day in its copy
  // alone.
  auto s = keep_entry(as, *arena_, *t, role.value().vip_level, tx);
  if (!s.ok()) return Reason::service_fault;
  return *s;
}

Answer<service::TierResult> LocalGameService::do_tier_challenge(const service::TierRequest& request) {
  auto role = arena_role(request.session, request.zone_id, kTierArenaFeature);
  if (!role.ok()) return role.reason();
  SqliteDb& db = *store_->db();
  ArenaStore as(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto t = entry_of(as, role.value().id, request.zone_id, arena_day());
  if (!t.ok()) return Reason::service_fault;
  // With an allowance of 5, a role at 4 used goes on and ends at 5; at 5 it is refused before an
  // opponent is sought.
  if (t->used >= plus::tier_challenges(arena_->tier, role.value().vip_level)) return Reason::at_cap;
  auto grade = plus::tier_grade(arena_->tier, t->score);
  if (!grade.ok()) return Reason::service_fault;
  const TierBounds b = bounds_of(arena_->tier, (*grade)->paragraph);
  auto foe = as.nearest_tier(*t, b.low, b.high);
  if (!foe.ok()) return Reason::service_fault;
  // A role alone in its tier gets no fight and loses no challenge, as the count is raised only
  // after the result.
  if (!*foe) return Reason::not_offered;
  auto power = arena_power(db, *arena_, t->role_id);
  // A failure of the first power is carried into the second, so the one check below covers both.
  auto theirs = power.ok() ? arena_power(db, *arena_, (*foe)->role_id) : power;
  if (!theirs.ok()) return Reason::service_fault;
  service::TierResult out;
  out.opponent_role_id = (*foe)->role_id;
  out.power = *power;
  out.opponent_power = *theirs;
  out.stars = common::battle_stars(*power, *theirs);
  out.won = out.stars >= 1;
  out.score_before = t->score;
  const int64_t after = plus::tier_score_after(t->score, out.won);
  // A win moves 5 to 25 and a loss moves it to 0, each with a new sequence number. A loss at 0
  // leaves the score as it was, so the role keeps its number and its place among the ties.
  if (after != t->score) {
    // Ties rank the earlier to reach a score first.
    auto seq = as.next_seq();
    if (!seq.ok()) return Reason::service_fault;
    t->seq = *seq;
    t->score = after;
  }
  // Counted for a win and a loss alike. Only the challenger's entry is put; the opponent's score
  // does not move.
  t->used += 1;
  auto s = keep_entry(as, *arena_, *t, role.value().vip_level, tx);
  if (!s.ok()) return Reason::service_fault;
  out.state = *s;
  return out;
}

Answer<service::TierRanking> LocalGameService::do_tier_ranking(const service::TierRankingRequest& request) {
  if (request.tier < 1 || request.tier > plus::kTierCount || request.limit < 1 ||
      request.limit > plus::kTierListedRanks) {
    return Reason::bad_request;
  }
  auto role = arena_role(request.session, request.zone_id, kTierArenaFeature);
  if (!role.ok()) return role.reason();
  SqliteDb& db = *store_->db();
  ArenaStore as(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto t = entry_of(as, role.value().id, request.zone_id, arena_day());
  // The entry is put before the ranking is read, so a role whose first request is this one is
  // already in the store.
  if (!t.ok() || !as.put_tier(*t).ok()) return Reason::service_fault;
  const TierBounds b = bounds_of(arena_->tier, request.tier);
  auto top = as.tier_order(request.zone_id, b.low, b.high, request.limit);
  if (!top.ok()) return Reason::service_fault;
  auto names = role_names(db, *top);
  if (!names.ok()) return Reason::service_fault;
  service::TierRanking out;
  out.tier = request.tier;
  int rank = 0;
  // Ranks follow the order of the rows from 1, so tied scores still get different ranks.
  for (const auto& r : *top) out.entries.push_back({++rank, r.role_id, (*names)[r.role_id], r.value});
  // The own rank is filled only when the role's score lies in the tier asked for. It is looked up
  // apart from the list, so it does not depend on the limit.
  if (t->score >= b.low && t->score < b.high) {
    auto place = as.tier_place(*t, b.low, b.high);
    if (!place.ok()) return Reason::service_fault;
    out.own_rank = *place;
  }
  if (!tx.commit().ok()) return Reason::service_fault;
  return out;
}

}  // namespace court::localservice
