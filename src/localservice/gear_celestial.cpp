// The celestial requests as the local service decides them, each one transaction with
// the rules of modules/hero/celestial_rules.h, and what the gear section shares: its
// tables, the role with a feature open, the reasons of the rules' refusals.
#include <algorithm>

#include "common/data_manager.h"
#include "localservice/gear_service.h"
#include "localservice/gear_store.h"
#include "localservice/hero_service.h"
#include "localservice/local_game_service.h"
#include "localservice/role_store.h"
#include "localservice/wardrobe_service.h"
#include "modules/activate/unlock_rules.h"

namespace court::localservice {

namespace hero = modules::hero;
using service::Answer;
using service::CelestialPiece;
using service::Reason;

// ---- Shared by the section --------------------------------------------------------

Reason reason_of(hero::CelestialRefusal why) {
  switch (why) {
    case hero::CelestialRefusal::unknown_piece: return Reason::unknown_id;
    case hero::CelestialRefusal::at_top: return Reason::at_top;
    // Both refusals give the same reason, so the answer does not tell a piece in a bad state from
    // a bad request.
    case hero::CelestialRefusal::bad_state:
    case hero::CelestialRefusal::bad_request: return Reason::bad_request;
  }
  // The switch has no default, which lets a compiler warn when an enumerator is added and not
  // listed; a value outside the list still gets an answer here.
  return Reason::bad_request;
}

Reason reason_of(modules::forge::FairyRefusal why) {
  switch (why) {
    case modules::forge::FairyRefusal::at_top: return Reason::at_top;
    case modules::forge::FairyRefusal::not_offered: return Reason::not_offered;
    case modules::forge::FairyRefusal::bad_state: return Reason::bad_request;
  }
  return Reason::bad_request;
}

Reason reason_of(modules::hired_ware::ArtifactRefusal why) {
  using R = modules::hired_ware::ArtifactRefusal;
  switch (why) {
    case R::at_top: return Reason::at_top;
    case R::steps_short: return Reason::not_reached;
    case R::not_owned: return Reason::not_owned;
    case R::in_use: return Reason::in_use;
    case R::not_offered: return Reason::not_offered;
    // These three refusals fall through to one reason; steps_full is the mirror of steps_short,
    // yet only the latter has a reason of its own.
    case R::steps_full:
    case R::bad_request:
    case R::bad_state: return Reason::bad_request;
  }
  return Reason::bad_request;
}

std::vector<service::ItemCredit> gear_credits(const std::vector<common::ItemCount>& items) {
  std::vector<service::ItemCredit> out;
  out.reserve(items.size());
  for (const auto& i : items) out.push_back({i.item_id, i.count});
  return out;
}

// The rules' piece has no number and no wearer here: only id, star, quality and extras cross over.
// Code that needs to know who wears a piece must read it from the service's piece.
hero::CelestialPiece celestial_state(const CelestialPiece& p) {
  hero::CelestialPiece s;
  s.id = p.id;
  s.star = p.star;
  s.quality = p.quality;
  for (const auto& e : p.extras) s.extras.push_back({e.attr, e.value});
  return s;
}

// The reverse of celestial_state(). It leaves p.number and p.hero as they were, so a piece that is
// starred up or recoined in a copy keeps its key in the store and its wearer.
void apply_celestial(CelestialPiece& p, const hero::CelestialPiece& s) {
  p.id = s.id;
  p.star = s.star;
  p.quality = s.quality;
  // Without the clear the new extras would be appended to the old: two held and two drawn would
  // make four.
  p.extras.clear();
  for (const auto& e : s.extras) p.extras.push_back({e.attr, e.value});
}

// Loads the tables on first use and keeps them in the service, since a GearDesk lives for one call
// only. The result is null when the activation table did not load; when it did, any of the three
// optionals may still be empty, so callers test both.
const GearRules* GearDesk::rules() {
  if (!s_.gear_tried_) {
    // Set before the load, so a load that fails is not tried again on the next request; later
    // calls go straight to the return and give null.
    s_.gear_tried_ = true;
    common::DataManager data(s_.settings_.data_dir.empty() ? common::default_data_dir() : s_.settings_.data_dir,
                             Region::zh_cn);
    auto features = modules::activate::activate_base_binding().load(data);
    if (features.ok()) {
      auto r = std::make_shared<GearRules>();
      for (const auto& f : *features) {
        // Only the rows of the section's own three features are kept. One missing from the table
        // is simply absent from the map, and role() then answers feature_locked for it.
        if (f.id == hero::kCelestialFeature || f.id == modules::forge::kRingFeature ||
            f.id == modules::hired_ware::kArtifactFeature) {
          r->features[f.id] = f;
        }
      }
      if (auto t = hero::load_celestial_tables(data); t.ok()) r->celestial = std::move(*t);
      if (auto t = modules::forge::load_fairy_tables(data); t.ok()) r->fairy = std::move(*t);
      if (auto t = modules::hired_ware::HiredWareTables::load(data); t.ok()) r->artifact = std::move(*t);
      s_.gear_ = std::move(r);
    }
  }
  return s_.gear_.get();
}

// Checks in order: session and zone, the tables, then the feature's row against the role's state.
// Once this succeeds rules() is not null, which is why celestial_change() and ring_change() use
// its result without a null test and only check their own table.
Answer<service::RoleInfo> GearDesk::role(const std::string& session, int64_t zone_id, int32_t feature) {
  auto role = s_.wardrobe_role(session, zone_id);
  if (!role.ok()) return role.reason();
  const GearRules* r = rules();
  if (!r) return Reason::service_fault;
  auto row = r->features.find(feature);
  if (row == r->features.end() || !modules::activate::feature_open(row->second, role_state_of(role.value()))) {
    return Reason::feature_locked;
  }
  return role;
}

// ---- Celestial pieces ---------------------------------------------------------------

namespace {

// A decision about the one held piece `number` a request names.
template <typename Decide>
auto on_celestial(int32_t number, Decide decide) {
  // The decision is copied into the returned function, since the local `decide` ends with this
  // call. The handlers' lambdas still hold their request by reference, which works because
  // celestial_change() runs the decision before it returns.
  return [number, decide](CelestialWork& w) -> std::optional<Reason> {
    const CelestialPiece* piece = w.find(number);
    if (!piece) return Reason::not_owned;
    // The reference points into the work's own maps. The handlers copy the piece before altering
    // it, so that w.pieces keeps the state before the change; celestial_change() later reads the
    // former wearer from there.
    return decide(w, *piece);
  };
}

}  // namespace

// Looks the piece up as the decision has left it so far: a removed number is gone even though
// `pieces` still holds it, a changed one is returned in its new state, and otherwise the piece as
// held at the start.
const CelestialPiece* CelestialWork::find(int32_t number) const {
  if (removed.count(number)) return nullptr;
  if (auto it = changed.find(number); it != changed.end()) return &it->second;
  auto it = pieces.find(number);
  return it == pieces.end() ? nullptr : &it->second;
}

// Opens no transaction itself; celestial_change() calls it inside its own, so the draws are
// committed together with the request.
Status GearDesk::settle_celestial(int64_t role_id) {
  GearStore gs(*s_.store_->db());
  auto held = gs.celestial(role_id);
  if (!held.ok()) return held.error();
  const GearRules* r = rules();
  // Taken by value because the draw is applied to the copy. Its number and wearer survive
  // apply_celestial(), so the write goes back under the same number.
  for (CelestialPiece p : *held) {
    if (p.quality != 0) continue;
    // Tested only once an undrawn piece turns up: a role whose pieces are all drawn passes without
    // the tables.
    if (!r || !r->celestial) return Error("the celestial tables did not load");
    auto drawn = hero::grant_celestial(*r->celestial, p.id, *s_.random_);
    if (!drawn.ok()) return drawn.error();
    apply_celestial(p, *drawn);
    if (auto st = gs.put_celestial(role_id, p); !st.ok()) return st;
  }
  return Status::success();
}

// The frame of the celestial requests: it loads the role's pieces and goods, lets `decide` fill a
// CelestialWork, then spends, writes, removes, credits and commits. A refusal or a failed step
// returns before the commit, and the notice to the heroes goes out only after it.
Answer<service::CelestialChange> GearDesk::celestial_change(const std::string& session, int64_t zone_id,
                                                           const CelestialDecision& decide) {
  auto role = this->role(session, zone_id, hero::kCelestialFeature);
  if (!role.ok()) return role.reason();
  const GearRules* r = rules();
  if (!r->celestial) return Reason::service_fault;
  platform::SqliteDb& db = *s_.store_->db();
  const int64_t role_id = role.value().id;
  GearStore gs(db);
  WardrobeStore ws(db);
  platform::SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  // Must come before the read below, so that the decision sees drawn qualities and extras and not
  // a piece of quality 0.
  if (!settle_celestial(role_id).ok()) return Reason::service_fault;
  auto held = gs.celestial(role_id);
  // If the pieces failed to load, their error is passed on as the goods' error, so the one test
  // below covers both reads.
  auto goods = held.ok() ? ws.goods(role_id) : Result<std::map<int, int64_t>>(held.error());
  if (!goods.ok()) return Reason::service_fault;
  // Filled by position: the five empty braces are pieces, changed, removed, spent and granted. The
  // work refers to the tables, role and database and copies only the goods.
  CelestialWork work{*r->celestial, role.value(), db, *s_.random_, {}, {}, {}, {}, {}, *goods};
  for (const CelestialPiece& p : *held) work.pieces[p.number] = p;
  // An empty optional means go ahead; a value is the reason for refusing.
  if (const auto refused = decide(work)) return *refused;
  const std::vector<service::ItemCredit> spent = gear_credits(work.spent);
  // Tested here for each decision, also for those that did not look at the goods themselves, as
  // celestial_star_up() does not. It comes before the spend so that the caller gets short_of_goods
  // and not service_fault.
  if (short_of(*goods, spent)) return Reason::short_of_goods;
  if (!ws.spend(role_id, spent).ok()) return Reason::service_fault;
  service::CelestialChange out;
  std::set<int32_t> heroes;  // whose worn pieces moved: their records change
  for (const auto& [number, after] : work.changed) {
    if (!gs.put_celestial(role_id, after).ok()) return Reason::service_fault;
    // at() needs a changed number to be one the role held at the start. Both wearers are noted: a
    // piece moved from hero 3 to hero 5 gives {3, 5}, and one taken off hero 3 gives {0, 3}.
    const CelestialPiece& before = work.pieces.at(number);
    heroes.insert(before.hero);
    heroes.insert(after.hero);
    out.changed.push_back(after);
  }
  for (int32_t number : work.removed) {
    if (!gs.remove_celestial(role_id, number).ok()) return Reason::service_fault;
    heroes.insert(work.pieces.at(number).hero);
    out.removed.push_back(number);
  }
  out.granted = gear_credits(work.granted);
  // The credit shares the transaction with the removals, so a broken piece and what it yields are
  // committed together.
  if (!ws.credit(role_id, out.granted).ok() || !tx.commit().ok()) return Reason::service_fault;
  out.spent = spent;
  // Hero 0 stands for a piece nobody wears. Starring up such a piece leaves the set empty here,
  // and no notice is sent.
  heroes.erase(0);
  if (!heroes.empty()) s_.send_heroes_changed(role_id, std::vector<int32_t>(heroes.begin(), heroes.end()));
  return out;
}

Answer<service::CelestialPieces> GearDesk::celestial_pieces(const service::CelestialRequest& r) {
  // A change that decides nothing reads the pieces with the same checks (and draws the
  // credited ones) as the others.
  std::vector<CelestialPiece> held;
  auto read = celestial_change(r.session, r.zone_id, [&](CelestialWork& w) -> std::optional<Reason> {
    for (const auto& [n, p] : w.pieces) held.push_back(p);
    return std::nullopt;
  });
  // `held` was filled before the commit, so it is handed out only when the whole change succeeded;
  // draws that were not stored are never shown.
  if (!read.ok()) return read.reason();
  return service::CelestialPieces{std::move(held)};
}

Answer<service::CelestialChange> GearDesk::celestial_wear(const service::CelestialWearRequest& r) {
  return celestial_change(r.session, r.zone_id, on_celestial(r.piece, [&](CelestialWork& w, const CelestialPiece& piece)
                                                                          -> std::optional<Reason> {
    auto hero = HeroStore(w.db).hero(w.role.id, r.hero);
    if (!hero.ok()) return Reason::service_fault;
    if (!hero->has_value()) return Reason::not_owned;
    // Counts as success with nothing changed: no write is made and no notice sent.
    if (piece.hero == r.hero) return std::nullopt;  // worn there already
    std::vector<hero::CelestialPiece> worn;
    for (const auto& [n, p] : w.pieces) {
      if (p.hero == r.hero && n != r.piece) worn.push_back(celestial_state(p));
    }
    // The rule judges the set as it would be with this piece added, not the piece alone. The
    // numbers are not passed along, so a refusal cannot name the piece that conflicts.
    worn.push_back(celestial_state(piece));
    hero::CelestialRefusal why{};
    if (!hero::check_celestial_worn(w.tables, worn, &why).ok()) return reason_of(why);
    CelestialPiece on = piece;  // a piece another hero wore leaves that hero
    on.hero = r.hero;
    w.changed[r.piece] = on;
    return std::nullopt;
  }));
}

Answer<service::CelestialChange> GearDesk::celestial_take_off(const service::CelestialPieceRequest& r) {
  return celestial_change(r.session, r.zone_id, on_celestial(r.piece, [&](CelestialWork& w, const CelestialPiece& piece)
                                                                          -> std::optional<Reason> {
    // Unlike wearing a piece where it already is, taking off one that nobody wears is refused.
    if (piece.hero == 0) return Reason::bad_request;
    CelestialPiece off = piece;
    off.hero = 0;
    w.changed[r.piece] = off;
    return std::nullopt;
  }));
}

// No random source is involved, so the price need not be tested beforehand: the rules return cost
// and result together, and celestial_change() turns the request down if the goods fall short.
Answer<service::CelestialChange> GearDesk::celestial_star_up(const service::CelestialPieceRequest& r) {
  return celestial_change(r.session, r.zone_id, on_celestial(r.piece, [&](CelestialWork& w, const CelestialPiece& piece)
                                                                          -> std::optional<Reason> {
    hero::CelestialRefusal why{};
    auto step = hero::celestial_star_up(w.tables, celestial_state(piece), &why);
    if (!step.ok()) return reason_of(why);
    w.spent = step->cost;
    CelestialPiece after = piece;
    apply_celestial(after, step->after);
    w.changed[r.piece] = after;
    return std::nullopt;
  }));
}

// One handler for two requests: `extras_only` picks both the price column and the rule, and the
// two choices must agree, or the goods would be tested against the wrong price.
Answer<service::CelestialChange> GearDesk::celestial_recoin(const service::CelestialPieceRequest& r,
                                                            bool extras_only) {
  return celestial_change(r.session, r.zone_id, on_celestial(r.piece, [&](CelestialWork& w, const CelestialPiece& piece)
                                                                          -> std::optional<Reason> {
    // The price is known before anything is drawn: a refusal for short goods must not
    // spend a draw of the service's source.
    const hero::CelestialElseRow* row = w.tables.price(piece.star);
    // The price depends on the piece's star; a star without a row cannot be recoined.
    if (!row) return Reason::bad_request;
    if (short_of(w.goods, gear_credits(extras_only ? row->recoin_extra : row->recoin))) return Reason::short_of_goods;
    hero::CelestialRefusal why{};
    auto step = extras_only ? hero::celestial_recoin_extra(w.tables, celestial_state(piece), w.random, &why)
                            : hero::celestial_recoin(w.tables, celestial_state(piece), w.random, &why);
    if (!step.ok()) return reason_of(why);
    // The amount taken is the one the rule reports, and celestial_change() tests it against the
    // goods once more.
    w.spent = step->cost;
    CelestialPiece after = piece;
    apply_celestial(after, step->after);
    w.changed[r.piece] = after;
    return std::nullopt;
  }));
}

Answer<service::CelestialChange> GearDesk::celestial_break(const service::CelestialPieceRequest& r) {
  return celestial_change(r.session, r.zone_id, on_celestial(r.piece, [&](CelestialWork& w, const CelestialPiece& piece)
                                                                          -> std::optional<Reason> {
    // A worn piece has to be taken off first. Breaking therefore never alters a hero's record, and
    // the removal adds only hero 0 to the set of heroes.
    if (piece.hero != 0) return Reason::in_use;
    hero::CelestialRefusal why{};
    auto gain = hero::celestial_break_yield(w.tables, celestial_state(piece), &why);
    if (!gain.ok()) return reason_of(why);
    // Only noted here; celestial_change() credits it after the piece is removed. Nothing is spent.
    w.granted = *gain;
    w.removed.insert(r.piece);
    return std::nullopt;
  }));
}

// Groups the worn pieces by hero and asks the rules for each group's attributes, as a set may
// count for more than its single pieces. It only reads: undrawn pieces are not settled here.
Result<std::map<int32_t, common::AttrTotals>> GearDesk::worn_celestial(int64_t role_id) {
  auto held = GearStore(*s_.store_->db()).celestial(role_id);
  if (!held.ok()) return held.error();
  std::map<int32_t, std::vector<hero::CelestialPiece>> worn;
  for (const CelestialPiece& p : *held) {
    if (p.hero) worn[p.hero].push_back(celestial_state(p));
  }
  std::map<int32_t, common::AttrTotals> out;
  // Returns before the tables are needed, so a role wearing nothing gets an empty map even when
  // they did not load.
  if (worn.empty()) return out;
  const GearRules* r = rules();
  if (!r || !r->celestial) return Error("the celestial tables did not load");
  for (const auto& [h, pieces] : worn) {
    auto share = hero::celestial_share(*r->celestial, pieces);
    // One hero's failure fails the whole call; no partial map is returned.
    if (!share.ok()) return share.error();
    out[h] = std::move(share->attrs);
  }
  return out;
}

// Gives a piece without a price, a session or a feature check, and returns the number the store
// assigned. The rules make the piece before the transaction opens, so a refused id, star or
// quality touches no data.
Result<int32_t> GearDesk::give_celestial(int64_t role_id, int32_t id, int star, int quality) {
  const GearRules* r = rules();
  if (!r || !r->celestial) return Error("the celestial tables did not load");
  auto made = hero::make_celestial(*r->celestial, id, star, quality, *s_.random_);
  if (!made.ok()) return made.error();
  CelestialPiece p;
  apply_celestial(p, *made);
  platform::SqlTransaction tx(*s_.store_->db());
  if (!tx.started().ok()) return tx.started().error();
  auto number = GearStore(*s_.store_->db()).add_celestial(role_id, p);
  if (!number.ok()) return number.error();
  if (auto st = tx.commit(); !st.ok()) return st.error();
  return *number;
}

// ---- The requests ------------------------------------------------------------------

void LocalGameService::celestial_pieces(const service::CelestialRequest& request,
                                        service::Callback<service::CelestialPieces> done) {
  // The desk holds nothing but a reference to the service, so a temporary one for each request is
  // enough; the tables it loads stay with the service.
  answer(GearDesk(*this).celestial_pieces(request), std::move(done));
}
void LocalGameService::celestial_wear(const service::CelestialWearRequest& request,
                                      service::Callback<service::CelestialChange> done) {
  answer(GearDesk(*this).celestial_wear(request), std::move(done));
}
void LocalGameService::celestial_take_off(const service::CelestialPieceRequest& request,
                                          service::Callback<service::CelestialChange> done) {
  answer(GearDesk(*this).celestial_take_off(request), std::move(done));
}
void LocalGameService::celestial_star_up(const service::CelestialPieceRequest& request,
                                         service::Callback<service::CelestialChange> done) {
  answer(GearDesk(*this).celestial_star_up(request), std::move(done));
}
void LocalGameService::celestial_recoin(const service::CelestialPieceRequest& request,
                                        service::Callback<service::CelestialChange> done) {
  answer(GearDesk(*this).celestial_recoin(request, false), std::move(done));
}
void LocalGameService::celestial_recoin_extra(const service::CelestialPieceRequest& request,
                                              service::Callback<service::CelestialChange> done) {
  answer(GearDesk(*this).celestial_recoin(request, true), std::move(done));
}
void LocalGameService::celestial_break(const service::CelestialPieceRequest& request,
                                       service::Callback<service::CelestialChange> done) {
  answer(GearDesk(*this).celestial_break(request), std::move(done));
}

Result<std::map<int32_t, AttrMap>> LocalGameService::worn_celestial(int64_t role_id) {
  // Must precede the desk, which dereferences the store without a test.
  if (!store_) return Error("database: the store is closed");
  return GearDesk(*this).worn_celestial(role_id);
}

// Returns the pieces as stored: one that an item credit left undrawn still shows quality 0,
// whereas the celestial_pieces request draws it first.
Result<std::vector<CelestialPiece>> LocalGameService::role_celestial(int64_t role_id) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  return GearStore(*store_->db()).celestial(role_id);
}

void add_celestial_attrs(const HeroSourceInput& in, AttrMap& out) {
  auto it = in.role.celestial.find(in.hero.hero_id);
  if (it == in.role.celestial.end()) return;
  for (const auto& [id, v] : it->second) {
    // Adds to what other sources gave: 100 already there and 30 here make 130. A zero is skipped
    // because out[id] would create an entry for it.
    if (v != 0) out[id] += v;
  }
}

}  // namespace court::localservice
