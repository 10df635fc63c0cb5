// The hero requests as the local service decides them: the role's heroes with their
// attribute totals, awakening steps and openings, and feeding the arts, each in one
// transaction with the rules of modules/hero/hero_rules.h.
#include <set>

#include "common/data_manager.h"
#include "localservice/buff_service.h"
#include "localservice/hero_service.h"
#include "localservice/local_game_service.h"
#include "localservice/wardrobe_service.h"

namespace court::localservice {

namespace hero = modules::hero;
using service::Answer;
using service::Reason;

namespace {

// The daily task that counts art feeds (one feed, however many items, counts once).
constexpr int kArtTask = 10004;
// Most units of one item in a feed; it also keeps the cast to int32_t in do_art_feed lossless.
constexpr int64_t kMaxUnits = 9999;

// Turns the rules' item counts into the service's credits, one for one and in the same order.
std::vector<service::ItemCredit> credits(const std::vector<common::ItemCount>& items) {
  std::vector<service::ItemCredit> out;
  for (const auto& i : items) out.push_back({i.item_id, i.count});
  return out;
}

// Too many and too few steps fed both mean that the client asked for the wrong move, so they share
// out_of_turn. A bad state or class is no fault of the request and becomes a service fault.
Reason reason_of(hero::AwakeRefusal r) {
  switch (r) {
    case hero::AwakeRefusal::at_top: return Reason::at_top;
    case hero::AwakeRefusal::steps_full:
    case hero::AwakeRefusal::steps_short: return Reason::out_of_turn;
    case hero::AwakeRefusal::bad_state:
    case hero::AwakeRefusal::bad_class: return Reason::service_fault;
  }
  return Reason::service_fault;
}

// An item that is no art material is answered like an unknown art, with unknown_id.
Reason reason_of(hero::ArtRefusal r) {
  switch (r) {
    case hero::ArtRefusal::unknown_art:
    case hero::ArtRefusal::not_material: return Reason::unknown_id;
    case hero::ArtRefusal::level_too_low: return Reason::level_too_low;
    case hero::ArtRefusal::at_top: return Reason::at_top;
    case hero::ArtRefusal::bad_items: return Reason::bad_request;
  }
  return Reason::bad_request;
}

}  // namespace

// Loads the hero tables once. On failure it closes the store and keeps the error, so that
// operator_set_hero and stored_hero can report why the store is closed.
void LocalGameService::start_heroes() {
  if (!store_) return;  // an earlier part's tables stopped the service already
  common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir, Region::zh_cn);
  auto rules = load_hero_rules(data);
  if (!rules.ok()) {
    store_.reset();
    store_error_ = rules.error();
    return;
  }
  hero_ = std::make_shared<HeroRules>(std::move(*rules));
}

// The gate of the hero requests: the wardrobe's own role checks come first, then the hero feature
// and, with `arts`, the art feature as well. The handlers use hero_ without a test because this
// one has made it.
Answer<service::RoleInfo> LocalGameService::hero_role(const std::string& session, int64_t zone_id, bool arts) {
  auto role = wardrobe_role(session, zone_id);
  if (!role.ok()) return role.reason();
  if (!hero_) return Reason::service_fault;
  const common::RoleState state = role_state_of(role.value());
  // A feature missing from the tables counts as locked, not as open.
  if (!hero_->hero_feature || !modules::activate::feature_open(*hero_->hero_feature, state)) {
    return Reason::feature_locked;
  }
  if (arts && (!hero_->art_feature || !modules::activate::feature_open(*hero_->art_feature, state))) {
    return Reason::feature_locked;
  }
  return role;
}

// Gathers what the role as a whole adds to its heroes' totals. Nothing in it depends on one hero,
// so do_heroes builds it once and uses it for each record. The first failed read ends it, as
// totals with a part missing would be wrong.
Result<RoleHeroSide> LocalGameService::hero_side(const service::RoleInfo& role) {
  if (!store_ || !wardrobe_) return Error("database: the store is closed");
  RoleHeroSide side;
  // Read once, so that the buffs and whatever later uses side.now go by the same second.
  side.now = scheduler_.clock().unix_seconds();
  side.sex = role.sex;
  auto arts = HeroStore(*store_->db()).arts(role.id);
  if (!arts.ok()) return arts.error();
  side.art_levels = art_levels(*arts);
  WardrobeStore ws(*store_->db());
  auto owned = owned_wearables(ws, *wardrobe_, role);
  if (!owned.ok()) return owned.error();
  auto wardrobe = wardrobe_attrs(ws, *wardrobe_, role, *owned);
  if (!wardrobe.ok()) return wardrobe.error();
  // Only the heroes' share of the wardrobe is kept; do_heroes works out the role's share itself.
  side.wardrobe_heroes = wardrobe->heroes;
  auto buffs = BuffStore(*store_->db()).active(role.id, side.now);
  if (!buffs.ok()) return buffs.error();
  side.buffs = std::move(*buffs);
  auto equipment = worn_equipment(role.id);
  if (!equipment.ok()) return equipment.error();
  side.equipment = std::move(*equipment);
  auto celestial = worn_celestial(role.id);
  if (!celestial.ok()) return celestial.error();
  side.celestial = std::move(*celestial);
  auto dishes = hero_dish_raises(role.id);
  if (!dishes.ok()) return dishes.error();
  side.dishes = std::move(*dishes);
  return side;
}

// Computes the totals from the given `h`, not from the stored row, so change_hero can pass its
// changed copy.
Result<service::HeroRecord> LocalGameService::hero_answer(const RoleHeroSide& side, const StoredHero& h) {
  auto totals = hero_totals(*hero_, side, h);
  if (!totals.ok()) return totals.error();
  return hero_record(h, *totals);
}

void LocalGameService::send_heroes_changed(int64_t role_id, std::vector<int32_t> heroes) {
  notices_.send(service::Notice{role_id, service::HeroesChanged{std::move(heroes)}});
}

// The shared frame for a change to one held hero. `step.decide` alters a copy and lists the cost,
// then the goods are checked and spent, `step.save` writes the hero, the record is built, and the
// commit comes last. Each return before that leaves the transaction uncommitted.
Answer<service::HeroChange> LocalGameService::change_hero(const service::RoleInfo& role, int32_t hero_id,
                                                          const HeroChangeStep& step) {
  const int64_t role_id = role.id;
  SqliteDb& db = *store_->db();
  HeroStore hs(db);
  WardrobeStore ws(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto stored = hs.hero(role_id, hero_id);
  if (!stored.ok()) return Reason::service_fault;
  if (!stored->has_value()) return Reason::not_owned;
  // A working copy: what decide changes in it reaches the table only through step.save.
  StoredHero h = **stored;
  service::HeroChange out;
  // Runs before any write. It fills out.spent, which the lines below check and charge, so a step
  // that costs something must list it there.
  if (const auto refused = step.decide(h, out)) return *refused;
  auto goods = ws.goods(role_id);
  if (!goods.ok()) return Reason::service_fault;
  // Checked ahead of the spending so that a shortage gets its own reason, where a failed spend is
  // a service fault.
  if (short_of(*goods, out.spent)) return Reason::short_of_goods;
  if (!ws.spend(role_id, out.spent).ok() || !step.save(hs, role_id, h).ok()) return Reason::service_fault;
  // Built before the commit, so that a change whose answer cannot be computed is not committed
  // either.
  auto side = hero_side(role);
  if (!side.ok()) return Reason::service_fault;
  auto record = hero_answer(*side, h);
  if (!record.ok() || !tx.commit().ok()) return Reason::service_fault;
  out.hero = std::move(*record);
  // Sent only after the commit, so a listener that asks for the heroes again finds the new state.
  send_heroes_changed(role_id, {h.hero_id});
  return out;
}

void LocalGameService::heroes(const service::HeroesRequest& request, service::Callback<service::HeroesState> done) {
  answer(do_heroes(request), std::move(done));
}

// Feeding a step and opening the next level differ only in the flag given to do_hero_move.
void LocalGameService::hero_step(const service::HeroRequest& request, service::Callback<service::HeroChange> done) {
  answer(do_hero_move(request, false), std::move(done));
}

void LocalGameService::hero_open(const service::HeroRequest& request, service::Callback<service::HeroChange> done) {
  answer(do_hero_move(request, true), std::move(done));
}

void LocalGameService::art_feed(const service::ArtFeedRequest& request,
                                service::Callback<service::ArtFeedReply> done) {
  answer(do_art_feed(request), std::move(done));
}

// A plain read without a transaction: nothing is written, and a failure in one part refuses the
// whole answer.
Answer<service::HeroesState> LocalGameService::do_heroes(const service::HeroesRequest& request) {
  auto role = hero_role(request.session, request.zone_id, false);
  if (!role.ok()) return role.reason();
  HeroStore hs(*store_->db());
  auto side = hero_side(role.value());
  // Each read runs only if the one before it succeeded and otherwise passes its error on, so the
  // single test of `arts` below covers side, heroes and arts.
  auto heroes = side.ok() ? hs.heroes(role.value().id) : Result<std::map<int32_t, StoredHero>>(side.error());
  auto arts = heroes.ok() ? hs.arts(role.value().id) : Result<std::map<int32_t, hero::ArtState>>(heroes.error());
  if (!arts.ok()) return Reason::service_fault;
  service::HeroesState out;
  for (const auto& [id, h] : *heroes) {
    auto record = hero_answer(*side, h);
    if (!record.ok()) return Reason::service_fault;
    out.heroes.push_back(std::move(*record));
  }
  // Goes through the arts of the table and not the role's rows, so an art never fed is listed too,
  // with a default state.
  for (const hero::ArtBase& a : hero_->core.arts()) {
    auto it = arts->find(a.id);
    const hero::ArtState s = it == arts->end() ? hero::ArtState{} : it->second;
    out.arts.push_back({a.id, s.level, s.exp});
  }
  WardrobeStore ws(*store_->db());
  // Read again because RoleHeroSide holds only the wardrobe's share for heroes, while the role's
  // own attributes need the other one.
  auto owned = owned_wearables(ws, *wardrobe_, role.value());
  auto wardrobe = owned.ok() ? wardrobe_attrs(ws, *wardrobe_, role.value(), *owned)
                             : Result<modules::fashion::WardrobeAttrs>(owned.error());
  if (!wardrobe.ok()) return Reason::service_fault;
  // The role's attributes are the wardrobe's share with the buffs of `side` applied, the same
  // buffs the hero records used.
  for (const auto& [id, v] : role_buffed(*hero_, *side, wardrobe->role)) out.role_attrs.emplace_back(id, v);
  out.lucky_day = lucky_day_now();
  return out;
}

// Serves both hero_step and hero_open: `open` picks the rule, and everything around it is the
// same.
Answer<service::HeroChange> LocalGameService::do_hero_move(const service::HeroRequest& request, bool open) {
  auto role = hero_role(request.session, request.zone_id, false);
  if (!role.ok()) return role.reason();
  // Separates a hero that does not exist (unknown_id) from one the role does not hold, which
  // change_hero answers with not_owned. The row also supplies the class that the awakening rules
  // need.
  const hero::HeroRosterRow* roster = hero_->core.hero(request.hero_id);
  if (!roster) return Reason::unknown_id;
  return change_hero(role.value(), request.hero_id, HeroChangeStep{
      [&](StoredHero& h, service::HeroChange& out) -> std::optional<Reason> {
        hero::AwakeRefusal why{};
        const hero::AwakeState now{h.awake_level, h.awake_steps};
        auto move = open ? hero::awake_open(hero_->core, now, roster->hero_class, &why)
                         : hero::awake_step(hero_->core, now, roster->hero_class, &why);
        if (!move.ok()) return reason_of(why);
        // The cost goes to change_hero through out.spent; level and steps are taken from the move
        // as a pair, since the steps count within the level.
        out.spent = credits(move->cost);
        out.opened = move->opening;
        h.awake_level = move->after.level;
        h.awake_steps = move->after.steps;
        return std::nullopt;
      },
      [](HeroStore& hs, int64_t role_id, const StoredHero& h) { return hs.put(role_id, h); }});
}

// Does not use change_hero, as an art belongs to the role and not to one hero. The order is much
// the same: rules, goods, writes, commit, then notices.
Answer<service::ArtFeedReply> LocalGameService::do_art_feed(const service::ArtFeedRequest& request) {
  auto role = hero_role(request.session, request.zone_id, true);
  if (!role.ok()) return role.reason();
  if (request.items.empty() || request.items.size() > common::kMaxItemListGroups) return Reason::bad_request;
  std::vector<common::ItemCount> items;
  std::set<int> seen;
  for (const auto& it : request.items) {
    // Each item id may appear once, with 1 to 9999 units. Two entries of one id are refused, not
    // added up.
    if (it.count < 1 || it.count > kMaxUnits || !seen.insert(it.item_id).second) return Reason::bad_request;
    items.push_back({it.item_id, static_cast<int32_t>(it.count)});
  }
  const service::RoleInfo& r = role.value();
  SqliteDb& db = *store_->db();
  HeroStore hs(db);
  WardrobeStore ws(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto arts = hs.arts(r.id);
  if (!arts.ok()) return Reason::service_fault;
  auto it = arts->find(request.art_id);
  // A role that never fed this art has no row and starts from the default state.
  const hero::ArtState before = it == arts->end() ? hero::ArtState{} : it->second;
  // The bonus goes by the service's clock and the role's level; the request has no say in it.
  const bool lucky = wardrobe_->lucky_days.bonus_holds(hero::kArtsLuckyDay, lucky_, scheduler_.clock().unix_seconds(),
                                                       r.level);
  hero::ArtRefusal why{};
  // Only computes the result; nothing is stored yet. A refusal by the art rules is therefore
  // answered before a shortage of goods.
  auto fed = hero::feed_art(hero_->core, request.art_id, before, items, r.level, lucky, &why);
  if (!fed.ok()) return reason_of(why);
  // The role must hold every unit it offers, though the top may leave some unused.
  auto goods = ws.goods(r.id);
  if (!goods.ok()) return Reason::service_fault;
  if (short_of(*goods, request.items)) return Reason::short_of_goods;
  // Only the units used are spent. If 10 are offered and the art takes 6, the role must hold 10
  // but loses 6.
  const auto used = credits(fed->used);
  if (!ws.spend(r.id, used).ok() || !hs.put_art(r.id, request.art_id, fed->after).ok()) return Reason::service_fault;
  // The heroes are read for the notice below, before the commit, so that a failed read refuses the
  // feed instead of leaving it stored without its notice. The daily task is counted after the
  // commit and its result is ignored, so it cannot undo the feed.
  auto heroes = hs.heroes(r.id);
  if (!heroes.ok() || !tx.commit().ok()) return Reason::service_fault;
  service::ArtFeedReply out;
  out.art = {request.art_id, fed->after.level, fed->after.exp};
  out.used = used;
  out.kept = credits(fed->kept);
  out.gained = fed->gained;
  out.bonus = fed->bonus;
  out.dropped = fed->dropped;
  (void)operator_count_task(r.id, kArtTask, 1);
  // Arts raise every hero: a level that rose changes every record.
  if (fed->after.level != before.level && !heroes->empty()) {
    // Reached only when the level changed; a feed that just added experience sends no notice.
    std::vector<int32_t> ids;
    for (const auto& [id, h] : *heroes) ids.push_back(id);
    send_heroes_changed(r.id, std::move(ids));
  }
  return out;
}

// ---- Operator hooks -----------------------------------------------------------------

Status LocalGameService::operator_set_hero(int64_t role_id, int32_t hero_id, std::optional<int> star,
                                           std::optional<int> breakthrough, std::optional<int> awake_level) {
  // store_error_ tells why the store was closed, where start-up left a reason; otherwise the
  // general message is used.
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  if (!hero_) return Error("the hero tables did not load");
  if (!hero_->core.hero(hero_id)) return Error("no hero " + std::to_string(hero_id));
  // The ranges are checked here as well as in the command's form, so the hook holds them for any
  // caller. A field not given passes unchecked.
  if (star && (*star < 1 || *star > kHeroStarTop)) return Error("a star level takes 1 to 6");
  if (breakthrough && (*breakthrough < 0 || *breakthrough > kHeroBreakTop)) {
    return Error("a breakthrough takes 0 to 30");
  }
  if (awake_level && (*awake_level < 0 || *awake_level > hero::kAwakeTop)) {
    return Error("an awakening level takes 0 to 8");
  }
  auto role = roles()->role_by_id(role_id);
  if (!role.ok()) return role.error();
  // Without this a hero could be written for a role id that does not exist.
  if (!role->has_value()) return Error("no role with id " + std::to_string(role_id));
  SqliteDb& db = *store_->db();
  HeroStore hs(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return tx.started();
  auto stored = hs.hero(role_id, hero_id);
  if (!stored.ok()) return stored.error();
  // A hero not yet held starts from StoredHero's defaults, which is how the command gives one. For
  // a held hero the fields not named stay: star 3 alone on a hero with star 5 and break 10 leaves
  // break 10.
  StoredHero h = stored->value_or(StoredHero{hero_id});
  if (star) h.star = *star;
  if (breakthrough) h.breakthrough = *breakthrough;
  // A level set by the operator starts its next row with no steps fed.
  if (awake_level) {
    h.awake_level = *awake_level;
    h.awake_steps = 0;
  }
  // The one write serves a new hero and a held one alike, and no goods are spent.
  if (auto st = hs.put(role_id, h); !st.ok()) return st;
  if (auto st = tx.commit(); !st.ok()) return st;
  send_heroes_changed(role_id, {hero_id});
  return Status::success();
}

// Returns a copy of the stored row. A hero the role does not hold is an error here, not an empty
// result.
Result<StoredHero> LocalGameService::stored_hero(int64_t role_id, int32_t hero_id) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  auto h = HeroStore(*store_->db()).hero(role_id, hero_id);
  if (!h.ok()) return h.error();
  if (!h->has_value()) return Error("the role holds no hero " + std::to_string(hero_id));
  return **h;
}

}  // namespace court::localservice
