// The fairy ring's requests as the local service decides them: each one transaction
// with the rules of modules/forge/fairy_rules.h on the forge piece 150010, its fairy
// level the piece's quality, its skin and skills stored beside it (gear_store.h).
#include <algorithm>

#include "localservice/forge_store.h"
#include "localservice/gear_service.h"
#include "localservice/gear_store.h"
#include "localservice/local_game_service.h"
#include "localservice/wardrobe_service.h"
#include "modules/forge/forge_cfg.h"

namespace court::localservice {

namespace forge = modules::forge;
using service::Answer;
using service::EqmPiece;
using service::Reason;

namespace {

// The part of the ring that put_ring() stores. The level is left out because it travels as the
// forge piece's quality.
RingLook look_of(const forge::RingState& ring) {
  RingLook out;
  out.skin = ring.skin;
  for (const auto& s : ring.skills) out.skills.push_back({s.family, s.skill});
  return out;
}

// Writes level, skin and skills and leaves the piece's id, number and other fields alone. The old
// skills are cleared first, or each change would append a second set.
void apply_ring(EqmPiece& piece, const forge::RingState& ring) {
  piece.quality = ring.level;
  piece.fairy_skin = ring.skin;
  piece.fairy_skills.clear();
  for (const auto& s : ring.skills) piece.fairy_skills.push_back({s.family, s.skill});
}

}  // namespace

// Goes by the families open at the ring's level, not by the stored skills: with two families open
// and a skill stored for one, that one is kept and the other drawn. A stored skill of a family
// that is not open is left out. Nothing is written here; a draw lasts only if the caller stores
// the state.
Result<forge::RingState> ring_state(const forge::FairyTables& t, const EqmPiece& piece, Random& random) {
  forge::RingState ring;
  ring.level = piece.quality;
  // A stored skin of 0 means none was chosen yet, and the ring then shows the first one.
  ring.skin = piece.fairy_skin != 0 ? piece.fairy_skin : forge::kFairyFirstSkin;
  for (int32_t family : forge::open_families(t, ring.level)) {
    auto held = std::find_if(piece.fairy_skills.begin(), piece.fairy_skills.end(),
                             [&](const service::FairySkill& s) { return s.family == family; });
    if (held != piece.fairy_skills.end()) {
      ring.skills.push_back({family, held->skill});
      continue;
    }
    auto drawn = forge::draw_fairy_skill(t, family, random);
    if (!drawn.ok()) return drawn.error();
    ring.skills.push_back({family, *drawn});
  }
  // Stored values and fresh draws are checked together, so a level, skin or skill the tables do
  // not allow ends here as an error.
  if (auto st = forge::check_ring(t, ring); !st.ok()) return st.error();
  return ring;
}

// The counterpart of celestial_change() for one ring: read, decide, spend, write piece and look,
// commit, then notify. Any refusal returns before the commit.
Answer<service::EqmChange> GearDesk::ring_change(const std::string& session, int64_t zone_id, int32_t number,
                                                 const RingDecision& decide) {
  auto role = this->role(session, zone_id, forge::kRingFeature);
  if (!role.ok()) return role.reason();
  const GearRules* r = rules();
  if (!r->fairy) return Reason::service_fault;
  platform::SqliteDb& db = *s_.store_->db();
  const int64_t role_id = role.value().id;
  ForgeStore fs(db);
  GearStore gs(db);
  WardrobeStore ws(db);
  platform::SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto goods = ws.goods(role_id);
  if (!goods.ok()) return Reason::service_fault;
  std::optional<EqmPiece> piece;
  forge::RingState now;
  // With number 0 there is no ring to read: `now` stays at its default, and the decision must fill
  // `after` itself, as ring_make() does.
  if (number != 0) {
    auto held = fs.piece(role_id, number);
    if (!held.ok()) return Reason::service_fault;
    if (!held->has_value()) return Reason::not_owned;
    // Ring numbers come from the store of all forge pieces, so a number may be held by the role
    // and still name something other than a ring.
    if ((*held)->id != forge::kRing) return Reason::bad_request;
    piece = **held;
    auto ring = ring_state(*r->fairy, *piece, *s_.random_);
    if (!ring.ok()) return Reason::service_fault;
    now = *ring;
  }
  // `after` starts as a copy of `now` and the cost starts empty, so a decision sets only what it
  // changes. Skills just drawn for open families are in both, and so are stored even when the
  // decision leaves them alone.
  RingWork work{*r->fairy, *goods, *s_.random_, now, now, {}};
  if (const auto refused = decide(work)) return *refused;
  const std::vector<service::ItemCredit> spent = gear_credits(work.cost);
  if (short_of(*goods, spent)) return Reason::short_of_goods;
  if (!ws.spend(role_id, spent).ok()) return Reason::service_fault;
  // A held piece is copied whole, so fields the ring's rules know nothing of survive the write.
  EqmPiece after = piece.value_or(EqmPiece{});
  after.id = forge::kRing;
  apply_ring(after, work.after);
  if (!piece) {
    auto n = fs.add(role_id, after);
    if (!n.ok()) return Reason::service_fault;
    // put_ring() below stores the look under this number, so a new piece has to be added first.
    after.number = *n;
  } else if (!fs.put(role_id, after).ok()) {
    return Reason::service_fault;
  }
  // Piece and look go to different stores but share the transaction, so level and skills cannot be
  // committed apart.
  if (!gs.put_ring(role_id, after.number, look_of(work.after)).ok() || !tx.commit().ok()) {
    return Reason::service_fault;
  }
  // Only after the commit, so that a reader of the notice finds the new state.
  s_.send_equipment_changed(role_id, {after.number});
  service::EqmChange out;
  out.changed.push_back(after);
  out.spent = spent;
  return out;
}

Answer<service::EqmChange> GearDesk::ring_make(const service::RingRequest& r) {
  return ring_change(r.session, r.zone_id, 0, [](RingWork& w) -> std::optional<Reason> {
    // Tested before make_ring(), which takes the random source; ring_change() tests the cost
    // again, but by then the draw would be spent.
    if (short_of(w.goods, gear_credits(forge::ring_make_price()))) return Reason::short_of_goods;
    auto made = forge::make_ring(w.tables, w.random);
    if (!made.ok()) return Reason::service_fault;
    w.cost = forge::ring_make_price();
    w.after = *made;
    return std::nullopt;
  });
}

Answer<service::EqmChange> GearDesk::ring_level_up(const service::RingPieceRequest& r) {
  return ring_change(r.session, r.zone_id, r.piece, [](RingWork& w) -> std::optional<Reason> {
    // A level-up that opens a family draws its skill: the price is checked first, so
    // a refusal for short goods spends no draw.
    auto price = forge::ring_level_price(w.tables, w.now.level);
    // No price for the present level means there is no level above it.
    if (!price) return Reason::at_top;
    if (short_of(w.goods, gear_credits(*price))) return Reason::short_of_goods;
    forge::FairyRefusal why{};
    auto up = forge::ring_level_up(w.tables, w.now, w.random, &why);
    if (!up.ok()) return reason_of(why);
    w.cost = up->cost;
    w.after = up->after;
    return std::nullopt;
  });
}

Answer<service::EqmChange> GearDesk::ring_enchant(const service::RingEnchantRequest& r) {
  return ring_change(r.session, r.zone_id, r.piece, [&](RingWork& w) -> std::optional<Reason> {
    auto price = forge::ring_enchant_price(w.tables, w.now.level);
    // Here a missing price means that a ring of this level cannot be enchanted at all, which is
    // why the reason differs from the one in ring_level_up().
    if (!price) return Reason::bad_request;
    const auto open = forge::open_families(w.tables, w.now.level);
    // Comes before the goods, so a closed family is answered as not_offered even when the role
    // could not pay.
    if (std::find(open.begin(), open.end(), r.family) == open.end()) return Reason::not_offered;
    if (short_of(w.goods, gear_credits(*price))) return Reason::short_of_goods;
    forge::FairyRefusal why{};
    auto drawn = forge::ring_enchant(w.tables, w.now, r.family, w.random, &why);
    if (!drawn.ok()) return reason_of(why);
    w.cost = drawn->cost;
    w.after = drawn->after;
    return std::nullopt;
  });
}

Answer<service::EqmChange> GearDesk::ring_skin(const service::RingSkinRequest& r) {
  return ring_change(r.session, r.zone_id, r.piece, [&](RingWork& w) -> std::optional<Reason> {
    forge::FairyRefusal why{};
    auto worn = forge::ring_wear_skin(w.tables, w.now, r.skin, &why);
    if (!worn.ok()) return reason_of(why);
    // The cost is left empty: changing the skin is free.
    w.after = *worn;
    return std::nullopt;
  });
}

// Puts a ring at a given level without a price or a session. The new state is built at that level
// first, then overlaid with what the held ring can keep, and only then does the transaction open.
Result<std::string> GearDesk::set_ring_level(int64_t role_id, int level) {
  const GearRules* r = rules();
  if (!r || !r->fairy) return Error("the fairy tables did not load");
  platform::SqliteDb& db = *s_.store_->db();
  ForgeStore fs(db);
  auto held = fs.pieces(role_id);
  if (!held.ok()) return held.error();
  // The role's first ring; a role without one is given one.
  auto ring = std::find_if(held->begin(), held->end(), [](const EqmPiece& p) { return p.id == forge::kRing; });
  forge::FairyRefusal why{};
  // Draws a skill for the families open at the new level and turns down a level the rules do not
  // accept, before anything is written.
  auto at = forge::make_ring_at(*r->fairy, level, *s_.random_, &why);
  if (!at.ok()) return at.error();
  EqmPiece after;
  after.id = forge::kRing;
  if (ring != held->end()) {
    auto now = ring_state(*r->fairy, *ring, *s_.random_);
    if (!now.ok()) return now.error();
    // The skills of families open before stay; those the new level opens are drawn.
    for (auto& s : at->skills) {
      // Only families the new level opens are looked at. Going up, held skills replace the fresh
      // draws and new families keep theirs; going down, skills of families that close are dropped.
      for (const auto& kept : now->skills) {
        if (kept.family == s.family) s.skill = kept.skill;
      }
    }
    // The worn skin stays while the new level has reached it.
    at->skin = now->skin;
    // The check covers the whole ring, but its level and skills are already settled, so the skin
    // just copied is what may fail it; the first skin then takes its place.
    if (!forge::check_ring(*r->fairy, *at).ok()) at->skin = forge::kFairyFirstSkin;
    // Keeps the held piece's number, so the write below updates it and does not add a second ring.
    after = *ring;
  }
  apply_ring(after, *at);
  platform::SqlTransaction tx(db);
  if (!tx.started().ok()) return tx.started().error();
  // `ring` still refers into `held`, which must stay unchanged until this test is done.
  if (ring == held->end()) {
    auto n = fs.add(role_id, after);
    if (!n.ok()) return n.error();
    after.number = *n;
  } else if (auto st = fs.put(role_id, after); !st.ok()) {
    return st.error();
  }
  if (auto st = GearStore(db).put_ring(role_id, after.number, look_of(*at)); !st.ok()) return st.error();
  if (auto st = tx.commit(); !st.ok()) return st.error();
  s_.send_equipment_changed(role_id, {after.number});
  return "level " + std::to_string(level) + ": piece " + std::to_string(after.number) + ", skin " +
         std::to_string(at->skin);
}

// ---- The requests ------------------------------------------------------------------

void LocalGameService::ring_make(const service::RingRequest& request, service::Callback<service::EqmChange> done) {
  // As with the celestial requests, the desk works synchronously: the answer is complete before
  // `done` is handed on.
  answer(GearDesk(*this).ring_make(request), std::move(done));
}
void LocalGameService::ring_level_up(const service::RingPieceRequest& request,
                                     service::Callback<service::EqmChange> done) {
  answer(GearDesk(*this).ring_level_up(request), std::move(done));
}
void LocalGameService::ring_enchant(const service::RingEnchantRequest& request,
                                    service::Callback<service::EqmChange> done) {
  answer(GearDesk(*this).ring_enchant(request), std::move(done));
}
void LocalGameService::ring_skin(const service::RingSkinRequest& request, service::Callback<service::EqmChange> done) {
  answer(GearDesk(*this).ring_skin(request), std::move(done));
}

}  // namespace court::localservice
