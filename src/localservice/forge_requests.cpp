// The forge requests as the local service decides them: each one transaction that
// checks, debits, applies and credits with the rules of modules/forge/forge_rules.h,
// drawing from the service's one random source.
#include <algorithm>
#include <climits>

#include "common/data_manager.h"
#include "localservice/forge_service.h"
#include "localservice/forge_store.h"
#include "localservice/hero_service.h"
#include "localservice/local_game_service.h"
#include "localservice/wardrobe_service.h"
#include "modules/forge/forge_piece.h"

namespace court::localservice {

namespace forge = modules::forge;
using forge::apply_state;
using forge::piece_state;
using service::Answer;
using service::EqmPiece;
using service::Reason;

namespace {

constexpr int kMaxBlessings = 190;  // level 1 to 20 takes 190 blessings

std::vector<service::ItemCredit> credits(const std::vector<common::ItemCount>& items) {
  std::vector<service::ItemCredit> out;
  out.reserve(items.size());
  for (const auto& i : items) out.push_back({i.item_id, i.count});
  return out;
}

// The price a decision names, before anything is drawn: a refusal for short goods must
// not spend a draw of the service's source.
bool short_of_price(const std::map<int, int64_t>& goods, const std::vector<common::ItemCount>& price) {
  return short_of(goods, credits(price));
}

// The refusal for a draw's price, if any: `why` is what the rules said when they refused.
std::optional<Reason> price_refusal(const std::map<int, int64_t>& goods,
                                    const Result<std::vector<common::ItemCount>>& price, forge::ForgeRefusal why) {
  // `why` is read only when `price` failed, since only then have the rules set it. A price that
  // can be paid gives no refusal, and the caller may go on to draw.
  if (!price.ok()) return reason_of(why);
  if (short_of_price(goods, *price)) return Reason::short_of_goods;
  return std::nullopt;
}

// A decision about the one held piece `number` a request names. `valid` is what the
// request's own fields say, refused before the piece is looked for; `decide` sees the
// piece as the request has left it so far.
template <typename Decide>
auto on_piece(int32_t number, bool valid, Decide decide) {
  // The returned decision holds copies of its arguments, but the `decide` lambdas passed in refer
  // to the handler's request. It must therefore run before the handler returns, which holds
  // because `forge_change` calls it directly.
  return [number, valid, decide](ForgeWork& w) -> std::optional<Reason> {
    if (!valid) return Reason::bad_request;
    const EqmPiece* piece = w.find(number);
    if (!piece) return Reason::not_owned;
    return decide(w, *piece);
  };
}

// A blessing opened, bought or re-rolled: its cost spent and the piece's blessing replaced.
std::optional<Reason> take_blessing(ForgeWork& w, const EqmPiece& piece, const std::vector<common::ItemCount>& cost,
                                    const forge::Blessing& blessing) {
  // The copy keeps the piece's number and wearer, and only the blessing is replaced in its state.
  // `w.spent` is set and not added to, so a decision must not have put a price there before
  // calling this.
  w.spent = cost;
  EqmPiece after = piece;
  forge::PieceState s = piece_state(piece);
  s.bless = blessing;
  apply_state(after, s);
  w.changed[piece.number] = after;
  return std::nullopt;
}

}  // namespace

// Tables that fail to load fail the whole call, but a feature row that is not found only leaves
// its field empty. `forge_change` then answers feature_locked for the requests behind that
// feature.
Result<ForgeRules> load_forge_rules(common::DataManager& data) {
  ForgeRules rules;
  auto tables = forge::load_forge_tables(data);
  if (!tables.ok()) return tables.error();
  rules.tables = std::move(*tables);
  auto features = modules::activate::activate_base_binding().load(data);
  if (!features.ok()) return features.error();
  for (const auto& f : *features) {
    if (f.id == forge::kForgeFeature) rules.forge_feature = f;
    if (f.id == kHeroFeature) rules.hero_feature = f;
  }
  return rules;
}

// The latest view wins: a removed piece is gone, a changed one is seen as changed, and otherwise
// the piece is as it was read. The answer points into the work itself, so decisions copy the piece
// and put the copy in `changed`.
const EqmPiece* ForgeWork::find(int32_t number) const {
  if (removed.count(number)) return nullptr;
  if (auto it = changed.find(number); it != changed.end()) return &it->second;
  auto it = pieces.find(number);
  return it == pieces.end() ? nullptr : &it->second;
}

// A state the rules reject and a request they reject look the same to the client. The last return
// serves a value outside the enumerators.
Reason reason_of(forge::ForgeRefusal why) {
  switch (why) {
    case forge::ForgeRefusal::not_offered: return Reason::not_offered;
    case forge::ForgeRefusal::at_top: return Reason::at_top;
    case forge::ForgeRefusal::not_blessed: return Reason::not_blessed;
    case forge::ForgeRefusal::bad_state:
    case forge::ForgeRefusal::bad_request: return Reason::bad_request;
  }
  return Reason::bad_request;
}

// The tables are loaded on first use and tried once. The flag is set before the attempt, so after
// a failure this stays null for the life of the service, and every caller must test for it.
const ForgeRules* LocalGameService::forge_rules() {
  if (!forge_tried_) {
    forge_tried_ = true;
    common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir,
                             Region::zh_cn);
    if (auto rules = load_forge_rules(data); rules.ok()) forge_ = std::make_shared<ForgeRules>(std::move(*rules));
  }
  return forge_.get();
}

void LocalGameService::send_equipment_changed(int64_t role_id, std::vector<int32_t> pieces) {
  notices_.send(service::Notice{role_id, service::EquipmentChanged{std::move(pieces)}});
}

// Takes the last `count` pieces of the role's list, which are the newest as long as the store
// lists by rising number. With 3, 7, 8 and 9 held and a count of 2, it collects 9 and 8 and turns
// them round to 8, 9. If the read fails, no notice goes out.
void LocalGameService::send_pieces_credited(int64_t role_id, int64_t count) {
  auto held = ForgeStore(*store_->db()).pieces(role_id);
  if (!held.ok()) return;
  std::vector<int32_t> numbers;
  for (auto it = held->rbegin(); it != held->rend() && static_cast<int64_t>(numbers.size()) < count; ++it) {
    numbers.push_back(it->number);
  }
  std::reverse(numbers.begin(), numbers.end());
  send_equipment_changed(role_id, std::move(numbers));
}

// The common path of the requests: check the role, the tables and the feature, read pieces and
// goods, let `decide` fill a `ForgeWork`, then write what it holds. `decide` writes nothing to the
// database itself, so it can refuse at any point, even with the work half filled. `hero_view`
// picks which feature must be open: the heroes' for wearing and taking off, the forge's for the
// rest.
Answer<service::EqmChange> LocalGameService::forge_change(const std::string& session, int64_t zone_id, bool hero_view,
                                                          const ForgeDecision& decide) {
  auto role = wardrobe_role(session, zone_id);
  if (!role.ok()) return role.reason();
  const ForgeRules* rules = forge_rules();
  if (!rules) return Reason::service_fault;
  const auto& feature = hero_view ? rules->hero_feature : rules->forge_feature;
  if (!feature || !modules::activate::feature_open(*feature, role_state_of(role.value()))) {
    return Reason::feature_locked;
  }
  SqliteDb& db = *store_->db();
  ForgeStore fs(db);
  WardrobeStore ws(db);
  // Opened before the pieces and goods are read, so the decision judges the same state that its
  // writes then change.
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto held = fs.pieces(role.value().id);
  // A failed read of the pieces is passed on through `goods`, so one check covers both and `*held`
  // may be used after it.
  auto goods = held.ok() ? ws.goods(role.value().id) : Result<std::map<int, int64_t>>(held.error());
  if (!goods.ok()) return Reason::service_fault;
  // The values are matched by position, so a field added to `ForgeWork` or moved in it must be
  // matched here.
  ForgeWork work{*rules, role.value(), db, *random_, {}, {}, {}, {}, {}, {}, *goods};
  for (const EqmPiece& p : *held) work.pieces[p.number] = p;
  if (const auto refused = decide(work)) return *refused;
  const std::vector<service::ItemCredit> spent = credits(work.spent);
  // Checks the price for every decision, so those that draw nothing need no check of their own.
  // The ones that draw also check earlier, through `price_refusal`.
  if (short_of(*goods, spent)) return Reason::short_of_goods;
  if (!ws.spend(role.value().id, spent).ok()) return Reason::service_fault;
  service::EqmChange out;
  std::set<int32_t> heroes;  // whose worn pieces moved: their records change
  for (const auto& [number, after] : work.changed) {
    if (!fs.put(role.value().id, after).ok()) return Reason::service_fault;
    // `at` throws for an unknown number, so a decision may put only pieces the role already holds
    // in `changed` and `removed`; new ones go in `added`. Both the old and the new wearer count: a
    // piece moved from hero 5 to hero 8 marks both. A worn piece that is only reinforced marks its
    // wearer too.
    const EqmPiece& before = work.pieces.at(number);
    if (before.hero) heroes.insert(before.hero);
    if (after.hero) heroes.insert(after.hero);
    out.changed.push_back(after);
  }
  // A new piece has no number until the store gives one, so the loop works on a copy and answers
  // with the numbered piece.
  for (EqmPiece p : work.added) {
    auto n = fs.add(role.value().id, p);
    if (!n.ok()) return Reason::service_fault;
    p.number = *n;
    out.changed.push_back(p);
  }
  for (int32_t number : work.removed) {
    if (!fs.remove(role.value().id, number).ok()) return Reason::service_fault;
    if (work.pieces.at(number).hero) heroes.insert(work.pieces.at(number).hero);
    out.removed.push_back(number);
  }
  out.granted = credits(work.granted);
  // The commit is the last step that can fail, so the change is answered and the heroes' notice
  // sent only for what was stored.
  if (!ws.credit(role.value().id, out.granted).ok() || !tx.commit().ok()) return Reason::service_fault;
  // Added pieces were appended after the changed ones, so the list is sorted to keep it in rising
  // number.
  std::sort(out.changed.begin(), out.changed.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
  out.spent = spent;
  heroes.erase(0);
  if (!heroes.empty()) send_heroes_changed(role.value().id, std::vector<int32_t>(heroes.begin(), heroes.end()));
  return out;
}

// ---- The requests ------------------------------------------------------------------

void LocalGameService::eqm_pieces(const service::EqmRequest& request, service::Callback<service::EqmPieces> done) {
  answer(do_eqm_pieces(request), std::move(done));
}

Answer<service::EqmPieces> LocalGameService::do_eqm_pieces(const service::EqmRequest& request) {
  // A change that decides nothing reads the pieces with the same checks as the others.
  std::vector<EqmPiece> held;
  // The pieces are copied out by the decision, since the change itself comes back empty. Nothing
  // is spent or altered, but the forge feature must be open for the list to be read.
  auto read = forge_change(request.session, request.zone_id, false, [&](ForgeWork& w) -> std::optional<Reason> {
    for (const auto& [n, p] : w.pieces) held.push_back(p);
    return std::nullopt;
  });
  if (!read.ok()) return read.reason();
  return service::EqmPieces{std::move(held)};
}

void LocalGameService::eqm_wear(const service::EqmWearRequest& request, service::Callback<service::EqmChange> done) {
  answer(do_eqm_wear(request), std::move(done));
}

Answer<service::EqmChange> LocalGameService::do_eqm_wear(const service::EqmWearRequest& request) {
  auto wear = [&](ForgeWork& w, const EqmPiece& piece) -> std::optional<Reason> {
    // The hero must be one the role has; otherwise the answer is not_owned, the same as for a
    // piece it does not hold.
    auto hero = HeroStore(w.db).hero(w.role.id, request.hero);
    if (!hero.ok()) return Reason::service_fault;
    if (!hero->has_value()) return Reason::not_owned;
    // Succeeds with an empty change, so asking twice does no harm and sends no notice.
    if (piece.hero == request.hero) return std::nullopt;  // worn there already
    const int slot = forge::decode_eqm(piece.id).slot;
    // What the hero wore in that slot comes off; the piece leaves any other hero.
    std::vector<forge::PieceState> worn;
    // Gathers what the hero will wear after the change. If hero 5 wears piece 11 in slot 1 and
    // piece 12 in slot 2, putting piece 20 in slot 1 takes 11 off and leaves 12 and 20 to be
    // checked together.
    for (const auto& [n, p] : w.pieces) {
      if (p.hero != request.hero || n == request.piece) continue;
      if (forge::decode_eqm(p.id).slot == slot) {
        EqmPiece off = p;
        off.hero = 0;
        w.changed[n] = off;
      } else {
        worn.push_back(piece_state(p));
      }
    }
    EqmPiece on = piece;
    on.hero = request.hero;
    worn.push_back(piece_state(on));
    // The whole set is checked, not just the new piece. The pieces already marked as taken off do
    // not matter on a refusal, because `forge_change` then drops the work.
    if (!forge::check_worn(w.rules.tables, worn).ok()) return Reason::bad_request;
    w.changed[request.piece] = on;
    return std::nullopt;
  };
  return forge_change(request.session, request.zone_id, true, on_piece(request.piece, true, wear));
}

void LocalGameService::eqm_take_off(const service::EqmPieceRequest& request,
                                    service::Callback<service::EqmChange> done) {
  auto take_off = [&](ForgeWork& w, const EqmPiece& piece) -> std::optional<Reason> {
    // Taking off a piece nobody wears is refused, whereas wearing a piece where it already sits
    // succeeds.
    if (piece.hero == 0) return Reason::bad_request;
    EqmPiece off = piece;
    off.hero = 0;
    w.changed[request.piece] = off;
    return std::nullopt;
  };
  answer(forge_change(request.session, request.zone_id, true, on_piece(request.piece, true, take_off)),
         std::move(done));
}

void LocalGameService::eqm_reinforce(const service::EqmReinforceRequest& request,
                                     service::Callback<service::EqmChange> done) {
  answer(do_eqm_reinforce(request), std::move(done));
}

Answer<service::EqmChange> LocalGameService::do_eqm_reinforce(const service::EqmReinforceRequest& request) {
  auto reinforce = [&](ForgeWork& w, const EqmPiece& piece) -> std::optional<Reason> {
    forge::ForgeRefusal why{};
    // The rules settle both the price and the level reached, so the new level is taken from the
    // terms and not added up here.
    auto terms = forge::reinforce_terms(w.rules.tables, piece_state(piece), request.levels, &why);
    if (!terms.ok()) return reason_of(why);
    if (terms->coin > INT32_MAX) return Reason::short_of_goods;  // past any balance an item list can name
    w.spent.push_back({forge::kCoin, static_cast<int32_t>(terms->coin)});
    EqmPiece after = piece;
    after.level = terms->to_level;
    w.changed[request.piece] = after;
    return std::nullopt;
  };
  // A count of zero, below zero or above the top level is refused before the piece is looked up.
  const bool valid = request.levels >= 1 && request.levels <= forge::kTopLevel;
  auto out = forge_change(request.session, request.zone_id, false, on_piece(request.piece, valid, reinforce));
  // The daily task counts the request once, however many levels it took.
  if (out.ok()) {
    // Runs after the change is committed, and the result of the count is dropped: a failure here
    // leaves the reinforcement standing and the answer a success.
    if (auto role = wardrobe_role(request.session, request.zone_id); role.ok()) {
      (void)operator_count_task(role.value().id, kEquipmentReinforceTask, 1);
    }
  }
  return out;
}

void LocalGameService::eqm_inherit(const service::EqmInheritRequest& request,
                                   service::Callback<service::EqmChange> done) {
  // Two pieces are named, so this decision does its own lookups in place of `on_piece`. Only the
  // levels move; the rest of both pieces stays as it was.
  answer(forge_change(request.session, request.zone_id, false,
                      [&](ForgeWork& w) -> std::optional<Reason> {
                        const EqmPiece* from = w.find(request.from);
                        const EqmPiece* to = w.find(request.to);
                        if (!from || !to) return Reason::not_owned;
                        // With one piece on both sides, the two writes to `changed` below would
                        // hit the same entry, and the receiver's would replace the giver's.
                        if (request.from == request.to) return Reason::bad_request;
                        forge::ForgeRefusal why{};
                        auto terms = forge::inherit_terms(w.rules.tables, piece_state(*from), piece_state(*to), &why);
                        if (!terms.ok()) return reason_of(why);
                        w.spent.push_back({forge::kCoin, static_cast<int32_t>(terms->coin)});
                        EqmPiece giver = *from, receiver = *to;
                        giver.level = 0;
                        receiver.level = terms->level;
                        w.changed[giver.number] = giver;
                        w.changed[receiver.number] = receiver;
                        return std::nullopt;
                      }),
         std::move(done));
}

void LocalGameService::eqm_return(const service::EqmPieceRequest& request,
                                  service::Callback<service::EqmChange> done) {
  auto give_back = [&](ForgeWork& w, const EqmPiece& piece) -> std::optional<Reason> {
    // A worn piece must be taken off first, so a return never strips a hero.
    if (piece.hero != 0) return Reason::in_use;
    forge::ForgeRefusal why{};
    auto terms = forge::return_terms(w.rules.tables, piece_state(piece), &why);
    if (!terms.ok()) return reason_of(why);
    // The return's price is paid in coin (the rows leave the currency open).
    w.spent.push_back({forge::kCoin, static_cast<int32_t>(terms->coin)});
    // The gain is credited in the same transaction that removes the piece and takes the price.
    w.granted = terms->gain;
    w.removed.insert(request.piece);
    return std::nullopt;
  };
  answer(forge_change(request.session, request.zone_id, false, on_piece(request.piece, true, give_back)),
         std::move(done));
}

void LocalGameService::eqm_bless_open(const service::EqmPieceRequest& request,
                                      service::Callback<service::EqmChange> done) {
  auto open = [&](ForgeWork& w, const EqmPiece& piece) -> std::optional<Reason> {
    forge::ForgeRefusal why{};
    auto price = forge::open_price(w.rules.tables, piece_state(piece), &why);
    // The price is looked up on its own first; what is spent in the end is the cost that
    // `bless_open` reports with its result, and `forge_change` compares that with the goods once
    // more.
    if (auto refused = price_refusal(w.goods, price, why)) return refused;
    auto opened = forge::bless_open(w.rules.tables, piece_state(piece), w.random, &why);
    if (!opened.ok()) return reason_of(why);
    return take_blessing(w, piece, opened->cost, opened->after);
  };
  answer(forge_change(request.session, request.zone_id, false, on_piece(request.piece, true, open)), std::move(done));
}

void LocalGameService::eqm_bless(const service::EqmBlessRequest& request, service::Callback<service::EqmChange> done) {
  // Nothing random is passed to the rules here, so there is no draw to protect and the check for
  // short goods is left to `forge_change`. All the blessings of one request are priced and applied
  // as a single run.
  auto bless = [&](ForgeWork& w, const EqmPiece& piece) -> std::optional<Reason> {
    forge::ForgeRefusal why{};
    auto run = forge::bless_terms(w.rules.tables, piece_state(piece), request.times, &why);
    if (!run.ok()) return reason_of(why);
    return take_blessing(w, piece, run->cost, run->after);
  };
  // Bounds the run before the rules are asked to work it out.
  const bool valid = request.times >= 1 && request.times <= kMaxBlessings;
  answer(forge_change(request.session, request.zone_id, false, on_piece(request.piece, valid, bless)), std::move(done));
}

void LocalGameService::eqm_bless_reroll(const service::EqmRerollRequest& request,
                                        service::Callback<service::EqmChange> done) {
  auto reroll = [&](ForgeWork& w, const EqmPiece& piece) -> std::optional<Reason> {
    forge::ForgeRefusal why{};
    auto price = forge::reroll_price(w.rules.tables, piece_state(piece), request.type, &why);
    // As with opening, a role that cannot pay is turned away before `reroll_terms` gets the random
    // source.
    if (auto refused = price_refusal(w.goods, price, why)) return refused;
    auto roll = forge::reroll_terms(w.rules.tables, piece_state(piece), request.type, w.random, &why);
    if (!roll.ok()) return reason_of(why);
    return take_blessing(w, piece, roll->cost, roll->after);
  };
  // The tables are asked for a price only for these two types; any other is refused before the
  // piece is looked up.
  const bool valid = request.type == 1 || request.type == 2;
  answer(forge_change(request.session, request.zone_id, false, on_piece(request.piece, valid, reroll)),
         std::move(done));
}

void LocalGameService::eqm_step_up(const service::EqmPieceRequest& request,
                                   service::Callback<service::EqmChange> done) {
  auto step_up = [&](ForgeWork& w, const EqmPiece& piece) -> std::optional<Reason> {
    forge::ForgeRefusal why{};
    auto terms = forge::step_up_terms(w.rules.tables, piece_state(piece), &why);
    if (!terms.ok()) return reason_of(why);
    w.spent = terms->cost;
    // Only the quality is replaced on the copy, so the level, the blessing and the wearer carry
    // over. A worn piece may be raised where it is, and its hero is then told.
    EqmPiece after = piece;
    after.quality = terms->quality;
    w.changed[request.piece] = after;
    return std::nullopt;
  };
  answer(forge_change(request.session, request.zone_id, false, on_piece(request.piece, true, step_up)),
         std::move(done));
}

void LocalGameService::eqm_craft(const service::EqmCraftRequest& request, service::Callback<service::EqmChange> done) {
  answer(forge_change(request.session, request.zone_id, false,
                      [&](ForgeWork& w) -> std::optional<Reason> {
                        forge::ForgeRefusal why{};
                        auto terms = forge::craft_terms(w.rules.tables, request.id, &why);
                        if (!terms.ok()) return reason_of(why);
                        w.spent = terms->cost;
                        // The material joins the cost in one list, so the single check and debit
                        // in `forge_change` cover both.
                        forge::add_items(w.spent, terms->material);
                        // No number is set here; `forge_change` fills in the one the store gives
                        // when it adds the piece.
                        EqmPiece made;
                        apply_state(made, terms->piece);
                        w.added.push_back(made);
                        return std::nullopt;
                      }),
         std::move(done));
}

void LocalGameService::eqm_transform(const service::EqmPieceRequest& request,
                                     service::Callback<service::EqmChange> done) {
  auto transform = [&](ForgeWork& w, const EqmPiece& piece) -> std::optional<Reason> {
    forge::ForgeRefusal why{};
    auto terms = forge::transform_terms(w.rules.tables, piece_state(piece), &why);
    if (!terms.ok()) return reason_of(why);
    w.spent.push_back({forge::kGold, static_cast<int32_t>(terms->gold)});
    EqmPiece after = piece;  // the wearer stays: the twin has the same slot
    // The new state is laid over the copy and goes back under the same number, so the piece is
    // replaced in place, with nothing removed or added.
    apply_state(after, terms->after);
    w.changed[request.piece] = after;
    return std::nullopt;
  };
  answer(forge_change(request.session, request.zone_id, false, on_piece(request.piece, true, transform)),
         std::move(done));
}

// ---- The heroes' equipment ------------------------------------------------------------

Result<std::map<int32_t, AttrMap>> LocalGameService::worn_equipment(int64_t role_id) {
  if (!store_) return Error("database: the store is closed");
  auto held = ForgeStore(*store_->db()).pieces(role_id);
  if (!held.ok()) return held.error();
  // Groups the worn pieces by hero, because the rules total a hero's equipment as a set. A hero
  // who wears nothing has no entry in the result.
  std::map<int32_t, std::vector<forge::PieceState>> worn;
  for (const EqmPiece& p : *held) {
    if (p.hero) worn[p.hero].push_back(piece_state(p));
  }
  std::map<int32_t, AttrMap> out;
  // Returns before the tables are needed, so a role with nothing worn gets an empty answer even
  // when they did not load.
  if (worn.empty()) return out;
  const ForgeRules* rules = forge_rules();
  if (!rules) return Error("the forge tables did not load");
  for (const auto& [hero, pieces] : worn) {
    auto eq = forge::hero_equipment(rules->tables, pieces);
    // One hero whose pieces cannot be totalled fails the whole call; no partial map is returned.
    if (!eq.ok()) return eq.error();
    out[hero] = AttrMap(eq->total);
  }
  return out;
}

// Adds one hero's totals, as `worn_equipment` keys them, to what `out` already holds: 100 there
// and 30 from equipment make 130. A hero without an entry leaves `out` untouched, and zero values
// are skipped so that they create no empty attribute.
void add_equipment_attrs(const HeroSourceInput& in, AttrMap& out) {
  auto it = in.role.equipment.find(in.hero.hero_id);
  if (it == in.role.equipment.end()) return;
  for (const auto& [id, v] : it->second) {
    if (v != 0) out[id] += v;
  }
}

}  // namespace court::localservice
