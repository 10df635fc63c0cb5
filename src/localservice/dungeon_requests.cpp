// The stage dungeons as the local service decides them: entry by the shared rules, a
// battle by the stand-in over the power of the role and the heroes sent, a fashion
// stage by the one grading function, chests, extra attempts and pet refreshes; each
// request one transaction, the ended days' rankings paid first.
#include <algorithm>
#include <set>

#include "common/battle.h"
#include "common/data_manager.h"
#include "common/stage_rules.h"
#include "localservice/activity_store.h"
#include "localservice/dungeon_desk.h"
#include "localservice/hero_service.h"
#include "localservice/role_exp.h"
#include "localservice/role_store.h"
#include "localservice/wardrobe_service.h"
#include "modules/activate/unlock_rules.h"
#include "modules/biography/biography_rules.h"
#include "modules/dungeon/dungeon_rules.h"
#include "modules/fashion/fashion_rules.h"

namespace court::localservice {

using common::StageKind;
using service::Answer;
using service::DungeonKind;
using service::Reason;

namespace {

constexpr int kCoinItem = 10000;

std::vector<service::ItemCredit> credits_of(const std::vector<common::ItemCount>& items) {
  std::vector<service::ItemCredit> out;
  for (const auto& it : items) out.push_back({it.item_id, it.count});
  return out;
}

// A refusal outside the listed cases falls through to bad_request.
Reason reason_of(common::EntryRefusal why) {
  switch (why) {
    case common::EntryRefusal::feature_locked: return Reason::feature_locked;
    case common::EntryRefusal::level_too_low: return Reason::level_too_low;
    case common::EntryRefusal::not_open: return Reason::not_open;
    case common::EntryRefusal::at_cap: return Reason::at_cap;
    case common::EntryRefusal::short_of_goods: return Reason::short_of_goods;
  }
  return Reason::bad_request;
}

// The day-count name of a dungeon's bought attempts.
std::string attempts_name(DungeonKind kind) { return "attempts_" + std::string(service::dungeon_kind_name(kind)); }
// state_of and refresh share this name for the day's count; if they differed, the price shown
// would not follow the refreshes made.
constexpr const char* kRefreshes = "refreshes";

}  // namespace

// Loads the tables on the first call and keeps them in the service, since a desk is built anew for
// each request. The tried flag is set before loading, so a failed load is not repeated: later
// calls return null and requests end in service_fault.
const DungeonRules* DungeonDesk::rules() {
  if (!s_.dungeon_tried_) {
    s_.dungeon_tried_ = true;
    common::DataManager data(s_.settings_.data_dir.empty() ? common::default_data_dir() : s_.settings_.data_dir,
                             Region::zh_cn);
    auto r = std::make_shared<DungeonRules>();
    // Each load runs if the one before it succeeded, and otherwise passes that error on. `extra`
    // therefore reports the first failure of the whole chain, and once it is ok every result above
    // can be dereferenced.
    auto tables = common::StageTables::load(data);
    auto features = tables.ok() ? modules::activate::activate_base_binding().load(data)
                                : Result<std::vector<modules::activate::ActivateRule>>(tables.error());
    auto buy = features.ok() ? modules::dungeon::dungeon_buy_count_binding().load(data)
                             : Result<std::vector<modules::dungeon::BuyCount>>(features.error());
    auto day = buy.ok() ? modules::biography::dungeon_day_rewards_binding().load(data)
                        : Result<std::vector<modules::biography::DayReward>>(buy.error());
    auto best = day.ok() ? modules::biography::dungeon_max_rewards_binding().load(data)
                         : Result<std::vector<modules::biography::MaxReward>>(day.error());
    auto extra = best.ok() ? load_dungeon_extras(data, *r) : Status(best.error());
    if (extra.ok()) {
      r->tables = std::move(*tables);
      for (const auto& row : *features) {
        // feature_open treats a feature without a row here as closed, so a dungeon tied to another
        // feature needs its id added to this condition.
        if (row.id == kRecallFeature || row.id == kPetFeature) r->features[row.id] = row;
      }
      r->buy_counts = std::move(*buy);
      r->day_rewards = std::move(*day);
      r->max_rewards = std::move(*best);
      // Each stage's place along its dungeon (per storyline in the normal dungeon),
      // which the foe's strength rises with.
      for (StageKind kind : common::kStageKinds) {
        const common::StageSet& set = r->tables.of(kind);
        for (int sex : {0, 1}) {
          // The count restarts for each kind and sex and runs on across chapters: after a first
          // chapter of three stages, the second begins at 4. Kinds other than normal have no
          // storyline filter, so both sexes get the same numbers.
          const std::optional<int32_t> by = kind == StageKind::normal ? std::optional<int32_t>(sex) : std::nullopt;
          int64_t n = 0;
          for (int32_t c : set.chapters(by)) {
            for (const common::Stage* st : set.chapter_stages(c, by)) r->order[{kind, sex, st->id}] = ++n;
          }
        }
      }
      // Handed to the service as the last step, so a half-filled set of rules is not visible.
      s_.dungeon_ = std::move(r);
    }
  }
  return s_.dungeon_.get();
}

// The dungeons share the arena's day number. Attempts, day scores and settlements are keyed by it,
// so they turn over together.
int64_t DungeonDesk::today() const { return s_.arena_day(); }

// The steps have an order: identify the role, make sure the tables are there, pay the ended days,
// then give the starting currency. Settling and the grant use transactions of their own, so a
// handler calls this before it opens one. A failed settlement fails the request, so nobody plays
// on over unpaid days.
Answer<DungeonDesk::Call> DungeonDesk::call(const std::string& session, int64_t zone_id) {
  auto role = s_.wardrobe_role(session, zone_id);
  if (!role.ok()) return role.reason();
  const DungeonRules* r = rules();
  if (!r || !s_.hero_ || !s_.wardrobe_) return Reason::service_fault;
  if (!s_.settle_dungeon_ranks().ok()) return Reason::service_fault;
  // The entry currency a role starts with, given on its first dungeon request (roles
  // of an older file too).
  SqliteDb& d = db();
  SqlTransaction tx(d);
  if (!tx.started().ok()) return Reason::service_fault;
  auto fresh = DungeonStore(d).start_role(role.value().id);
  if (!fresh.ok()) return Reason::service_fault;
  // start_role reports whether this is the role's first request. Its mark and the credit are
  // committed together, so a failed credit does not use up the grant. For a known role there is
  // nothing to commit.
  if (*fresh) {
    if (!ActivityStore(d).credit(role.value().id, {{kEntryCurrency, kStartingEntryCurrency}}).ok()) {
      return Reason::service_fault;
    }
    if (!tx.commit().ok()) return Reason::service_fault;
  }
  return Call{role.value(), r};
}

bool DungeonDesk::feature_open(const Call& c, StageKind kind) const {
  const auto need = common::stage_feature(kind);
  // A kind that names no feature is open to everyone; one that names a feature missing from the
  // rules is closed.
  if (!need) return true;
  auto row = c.rules->features.find(*need);
  return row != c.rules->features.end() && modules::activate::feature_open(row->second, role_state_of(c.role));
}

const common::Stage* DungeonDesk::stage_of(const Call& c, StageKind kind, int32_t id) const {
  // In the normal dungeon the lookup is limited to the role's own storyline. A stage of the other
  // sex is not found, and the handlers answer unknown_id.
  const std::optional<int32_t> sex = kind == StageKind::normal ? std::optional<int32_t>(c.role.sex) : std::nullopt;
  return c.rules->tables.of(kind).find(id, sex);
}

Result<bool> DungeonDesk::stage_open(const Call& c, StageKind kind, const common::Stage& st,
                                     const std::map<int32_t, StoredStage>& held) {
  // Bond stages do not open in sequence. The gate asks for a hero the role owns at a sufficient
  // awake level, and a stage without a gate stays closed.
  if (kind == StageKind::love) {
    if (!st.gate) return false;
    auto hero = HeroStore(db()).hero(c.role.id, st.gate->hero_id);
    if (!hero.ok()) return hero.error();
    return hero->has_value() && st.gate->met_by((*hero)->awake_level);
  }
  const common::StageSet& set = c.rules->tables.of(kind);
  const std::optional<int32_t> sex = kind == StageKind::normal ? std::optional<int32_t>(c.role.sex) : std::nullopt;
  // A stage with no stored row counts as 0 stars, the same as one played and lost.
  auto stars_of = [&held](int32_t id) {
    auto it = held.find(id);
    return it == held.end() ? 0 : it->second.stars;
  };
  const auto chapter = set.chapter_stages(st.chapter, sex);
  // Compares addresses, not ids, so `st` must be the object held by the tables, as stage_of
  // returns it. A copy would not be found and the stage would count as closed.
  const auto at = std::find(chapter.begin(), chapter.end(), &st);
  if (kind == StageKind::dream) {
    // A dream chapter opens by the weekday, every difficulty at once; within it the
    // stages still open one after another.
    const int weekday = modules::dungeon::dream_weekday(today());
    if (!modules::dungeon::dream_chapter_open(c.rules->dream_dates, st.chapter, weekday)) return false;
    // The first stage of an open dream chapter needs nothing before it. A stage missing from the
    // chapter is closed, and testing for that here keeps the next line from stepping back from
    // end().
    if (at == chapter.begin() || at == chapter.end()) return at != chapter.end();
    return common::stage_open_in_order(stars_of((*(at - 1))->id));
  }
  if (at == chapter.end()) return false;
  // Within a chapter the stage just before decides, by the stars the role holds on it.
  if (at != chapter.begin()) return common::stage_open_in_order(stars_of((*(at - 1))->id));
  const auto chapters = set.chapters(sex);
  const auto ch = std::find(chapters.begin(), chapters.end(), st.chapter);
  // The very first stage has no predecessor, which nullopt expresses; 0 would mean an earlier
  // stage that has not been cleared.
  if (ch == chapters.begin()) return common::stage_open_in_order(std::nullopt);
  // The first stage of a later chapter looks at the last stage of the chapter before it: with
  // chapters 1 and 2 of five stages each, stage 1 of chapter 2 depends on stage 5 of chapter 1.
  const auto before = set.chapter_stages(*(ch - 1), sex);
  return common::stage_open_in_order(before.empty() ? 0 : stars_of(before.back()->id));
}

// Adds the shown power of each listed hero to the role's own. The list is not reduced to distinct
// ids, and fight relies on that to count a bond hero twice: a role of 1000 with a hero of 300
// listed twice gives 1600.
Result<int64_t> DungeonDesk::power_of(const service::RoleInfo& role, const std::vector<int32_t>& heroes) {
  WardrobeStore ws(db());
  auto own = shown_power(ws, *s_.wardrobe_, role);
  if (!own.ok()) return own.error();
  int64_t p = *own;
  // Without heroes the role's power is the whole answer, and the hero data need not be read.
  if (heroes.empty()) return p;
  auto side = s_.hero_side(role);
  if (!side.ok()) return side.error();
  auto stored = HeroStore(db()).heroes(role.id);
  if (!stored.ok()) return stored.error();
  for (int32_t id : heroes) {
    auto h = stored->find(id);
    // An error rather than a skip, so a missing hero cannot silently lower the power.
    if (h == stored->end()) return Error("hero " + std::to_string(id) + " is not the role's");
    auto totals = hero_totals(*s_.hero_, *side, h->second);
    if (!totals.ok()) return totals.error();
    p += totals->shown_power;
  }
  return p;
}

// Gathers the reply from several stores and opens no transaction; the caller must hold one so that
// the parts agree with each other.
Result<service::DungeonState> DungeonDesk::state_of(const Call& c, DungeonKind kind) {
  const StageKind sk = stage_kind(kind);
  DungeonStore ds(db());
  service::DungeonState out;
  out.kind = kind;
  auto held = ds.stages(c.role.id, static_cast<int>(kind), today());
  if (!held.ok()) return held.error();
  for (const auto& [id, s] : *held) {
    // A stored stage that the tables do not have for this role is still listed, with a limit of 0.
    const common::Stage* st = stage_of(c, sk, id);
    out.stages.push_back({id, s.stars, s.spent, st ? st->max_num : 0});
  }
  auto chests = ds.chests(c.role.id, static_cast<int>(kind));
  if (!chests.ok()) return chests.error();
  out.chests = std::move(*chests);
  if (modules::dungeon::sells_attempts(sk)) {
    auto bought = ds.day_count(c.role.id, attempts_name(kind), today());
    if (!bought.ok()) return bought.error();
    out.attempts_bought = *bought;
    // A vip level without a row in the purchase table may buy no attempts.
    out.attempts_allowed = modules::dungeon::attempts_allowed(c.rules->buy_counts, sk, c.role.vip_level).value_or(0);
  }
  auto refreshes = ds.day_count(c.role.id, kRefreshes, today());
  if (!refreshes.ok()) return refreshes.error();
  out.refreshes = *refreshes;
  out.next_refresh = credits_of(next_refresh_price(*c.rules, *refreshes));
  auto items = ActivityStore(db()).items(c.role.id);
  if (!items.ok()) return items.error();
  // A missing key reads as 0 here, and so do the counters below, so a new role needs no rows for
  // them.
  out.entry_currency = (*items)[kEntryCurrency];
  auto counters = ds.counters(c.role.id);
  if (!counters.ok()) return counters.error();
  out.honor = (*counters)["honor"];
  out.attainment = (*counters)["attainment"];
  out.pet_exp = (*counters)["pet_exp"];
  out.charisma = (*counters)["charisma"];
  return out;
}

Status DungeonDesk::write_chapter_stars(int64_t role_id, int32_t chapter) {
  // The sum is taken afresh from the stored stages instead of adding the latest gain, so repeating
  // it changes nothing and replaying a stage cannot inflate it. It has to run after the stage is
  // written and in the same transaction.
  auto held = DungeonStore(db()).stages(role_id, static_cast<int>(DungeonKind::normal), today());
  if (!held.ok()) return held.error();
  int64_t sum = 0;
  for (const auto& [id, s] : *held) {
    // The chapter is worked out from the stage id; an id that yields no place is left out of the
    // sum.
    if (auto at = common::stage_place_of(StageKind::normal, id); at && at->chapter == chapter) sum += s.stars;
  }
  return ActivityStore(db()).set_chapter_stars(role_id, chapter, sum);
}

// ---- The handlers -----------------------------------------------------------------

Answer<service::DungeonState> DungeonDesk::state(const service::DungeonRequest& request) {
  auto c = call(request.session, request.zone_id);
  if (!c.ok()) return c.reason();
  if (!feature_open(c.value(), stage_kind(request.kind))) return Reason::feature_locked;
  // One transaction around the reads keeps a concurrent purchase or fight from showing in half of
  // the reply.
  SqlTransaction tx(db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto s = state_of(c.value(), request.kind);
  if (!s.ok() || !tx.commit().ok()) return Reason::service_fault;
  return *s;
}

Answer<service::DungeonFightResult> DungeonDesk::fight(const service::DungeonFightRequest& request) {
  // A fight runs in three parts: checks that write nothing, the outcome with its cost and rewards,
  // then the commit followed by the notices. The request's shape is tested first, as that needs no
  // database.
  const StageKind kind = stage_kind(request.kind);
  if (kind == StageKind::fashion) return Reason::bad_request;  // dressed, not fought
  if (request.heroes.size() > 5) return Reason::bad_request;
  // A repeated hero would add its power twice: {4, 4, 7} makes a set of two against a list of
  // three and is refused.
  if (std::set<int32_t>(request.heroes.begin(), request.heroes.end()).size() != request.heroes.size()) {
    return Reason::bad_request;
  }
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const int64_t me = c.role.id;
  const bool open_feature = feature_open(c, kind);
  if (!open_feature) return Reason::feature_locked;
  const common::Stage* st = stage_of(c, kind, request.stage);
  if (!st) return Reason::unknown_id;
  SqliteDb& d = db();
  SqlTransaction tx(d);
  if (!tx.started().ok()) return Reason::service_fault;
  // The heroes sent, owned; a bond stage's own hero joins and counts twice.
  auto owned = HeroStore(d).heroes(me);
  if (!owned.ok()) return Reason::service_fault;
  // Covers the heroes the player named. The bond hero added below is covered by stage_open, which
  // is false when the role does not have it.
  for (int32_t h : request.heroes) {
    if (!owned->count(h)) return Reason::not_owned;
  }
  std::vector<int32_t> sent = request.heroes;
  if (kind == StageKind::love && st->gate) {
    // Removed and put back at the front, so the bond hero appears once in `sent` whether or not
    // the player named it.
    sent.erase(std::remove(sent.begin(), sent.end(), st->gate->hero_id), sent.end());
    sent.insert(sent.begin(), st->gate->hero_id);
  }
  // Two lists with different jobs: `sent` names each hero once and goes to the rewards, `side` is
  // what the power is summed over. With heroes 9 and 7 sent and 7 as the bond hero, `sent` is {7,
  // 9} and `side` is {7, 9, 7}.
  std::vector<int32_t> side = sent;
  if (kind == StageKind::love && st->gate) side.push_back(st->gate->hero_id);
  DungeonStore ds(d);
  auto held = ds.stages(me, static_cast<int>(request.kind), today());
  auto goods = WardrobeStore(d).goods(me);
  if (!held.ok() || !goods.ok()) return Reason::service_fault;
  auto open = stage_open(c, kind, *st, *held);
  if (!open.ok()) return Reason::service_fault;
  // A stage not played before starts from zero stars and no clears spent; otherwise the stored row
  // is carried on and dated today.
  StoredStage mine{st->id, 0, 0, today()};
  if (auto it = held->find(st->id); it != held->end()) mine = it->second;
  mine.day = today();
  const std::vector<service::ItemCredit> cost = credits_of(st->cost);
  // The shared entry rules choose which refusal to give. Nothing has been written up to here, so a
  // refused fight costs nothing.
  common::EntryFacts facts;
  facts.feature_open = open_feature;
  facts.role_level = c.role.level;
  facts.min_lev = st->min_lev;
  facts.stage_open = *open;
  facts.clears_spent = mine.spent;
  facts.max_num = st->max_num;
  facts.cost_held = !short_of(*goods, cost);
  if (auto why = common::entry_refusal(facts)) return reason_of(*why);

  service::DungeonFightResult out;
  out.kind = request.kind;
  out.stage = st->id;
  auto power = power_of(c.role, side);
  if (!power.ok()) return Reason::service_fault;
  out.power = *power;
  // The order was stored under both sexes for each kind, so 0 finds the entry of a dungeon without
  // storylines. A stage with no entry counts as the first.
  auto order = c.rules->order.find({kind, kind == StageKind::normal ? c.role.sex : 0, st->id});
  out.strength = common::foe_strength(st->min_lev, order == c.rules->order.end() ? 1 : order->second);
  out.stars = common::battle_stars(out.power, out.strength);
  out.won = out.stars >= 1;
  out.paid = cost;
  // The cost is taken before the result is looked at, so a lost fight is paid for too.
  if (!cost.empty() && !WardrobeStore(d).spend(me, cost).ok()) return Reason::service_fault;
  // Whether the attempt counts against the day's limit depends on the kind and the stars. The
  // stars kept come from the old and the new count together, so both lines need the result first.
  if (common::spends_clear(kind, out.stars)) mine.spent += 1;
  mine.stars = common::kept_stars(mine.stars, out.stars);
  // Remembered from before the reward, because the notices after the commit compare it with the
  // new level.
  int level_before = c.role.level;
  std::optional<ExpGrant> grant;
  if (out.won) {
    common::StagePay pay;
    pay.role_exp = st->role_exp;
    pay.partner_exp = st->partner_exp;
    pay.coin = st->coin;
    pay.honor = st->honor;
    pay.attainment = st->attainment;
    pay.rare_out = st->rare_out;
    const auto lucky =
        common::lucky_facts(s_.wardrobe_->lucky_days, s_.lucky_, s_.scheduler_.clock().unix_seconds(), c.role.level);
    // Takes `sent` and not `side`: the bond hero's double weight belongs to the power and should
    // not list it twice for experience.
    const common::ClearPay paid = common::clear_pay(kind, pay, sent, lucky, *s_.random_);
    out.role_exp = paid.role_exp;
    out.honor = paid.honor;
    out.attainment = paid.attainment;
    for (const auto& h : paid.hero_exp) out.hero_exp.push_back({h.hero_id, h.exp});
    if (paid.coin > 0) out.gained.push_back({kCoinItem, paid.coin});
    if (paid.drop) out.gained.push_back({paid.drop->item_id, paid.drop->count});
    // Pet experience and the extra draw belong to this kind alone. The draw joins `gained` before
    // the credit below, so it is stored with the other items.
    if (kind == StageKind::pet_hard) {
      out.pet_exp = st->pet_hd_exp;
      if (st->extra_out) {
        if (auto extra = modules::dungeon::draw_extra(st->extra_out->chance, st->extra_out->item, *s_.random_)) {
          out.gained.push_back({extra->item_id, extra->count});
        }
      }
    }
    if (!out.gained.empty() && !ActivityStore(d).credit(me, out.gained).ok()) return Reason::service_fault;
    // The three counters are updated after any win; a dungeon that does not pay one adds 0 to it.
    if (!ds.add_counter(me, "honor", out.honor).ok() || !ds.add_counter(me, "attainment", out.attainment).ok() ||
        !ds.add_counter(me, "pet_exp", out.pet_exp).ok()) {
      return Reason::service_fault;
    }
    HeroStore hs(d);
    for (const auto& h : out.hero_exp) {
      // The row read at the start of this transaction is changed and put back whole, so its other
      // fields stay as they were. This relies on `sent` holding each hero once: a second pass
      // would start from the old experience and lose the first gain.
      StoredHero hero = owned->at(h.hero_id);
      hero.exp += h.exp;
      if (!hs.put(me, hero).ok()) return Reason::service_fault;
    }
    if (out.role_exp > 0) {
      auto g = add_experience(d, me, out.role_exp);
      if (!g.ok()) return Reason::service_fault;
      grant = *g;
    }
  }
  // Stored after a loss as well, so that the spent clear and the date are kept.
  if (!ds.put_stage(me, static_cast<int>(request.kind), mine).ok()) return Reason::service_fault;
  // Reads the stage rows again, so it must come after put_stage.
  if (kind == StageKind::normal && out.won && !write_chapter_stars(me, st->chapter).ok()) {
    return Reason::service_fault;
  }
  out.after = {st->id, mine.stars, mine.spent, st->max_num};
  if (!tx.commit().ok()) return Reason::service_fault;
  // The role is read again for its new level, and the notices go out after the commit so that they
  // describe stored data. If that read fails the notices are skipped, but the fight stands and is
  // answered as usual.
  if (grant) {
    if (auto after = s_.roles()->role_by_id(me); after.ok() && after->has_value()) {
      s_.send_exp_notices(me, level_before, **after);
    }
  }
  if (kind == StageKind::normal && out.won) s_.notices_.send(service::Notice{me, service::AchievementsChanged{}});
  return out;
}

Answer<service::DungeonDressResult> DungeonDesk::dress(const service::DungeonDressRequest& request) {
  // An outfit has 1 to 16 items; anything else is refused before the role is looked up.
  if (request.items.empty() || request.items.size() > 16) return Reason::bad_request;
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const int64_t me = c.role.id;
  const common::Stage* st = stage_of(c, StageKind::fashion, request.stage);
  if (!st) return Reason::unknown_id;
  SqliteDb& d = db();
  SqlTransaction tx(d);
  if (!tx.started().ok()) return Reason::service_fault;
  WardrobeStore ws(d);
  auto owned = owned_wearables(ws, *s_.wardrobe_, c.role);
  if (!owned.ok()) return Reason::service_fault;
  // Ownership is tested before grading, so an outfit cannot score with clothes the role does not
  // have.
  for (int32_t id : request.items) {
    if (!owned->count(id)) return Reason::not_owned;
  }
  DungeonStore ds(d);
  auto held = ds.stages(me, static_cast<int>(DungeonKind::fashion), today());
  if (!held.ok()) return Reason::service_fault;
  auto open = stage_open(c, StageKind::fashion, *st, *held);
  if (!open.ok()) return Reason::service_fault;
  StoredStage mine{st->id, 0, 0, today()};
  if (auto it = held->find(st->id); it != held->end()) mine = it->second;
  mine.day = today();
  common::EntryFacts facts;
  facts.role_level = c.role.level;
  facts.min_lev = st->min_lev;
  facts.stage_open = *open;
  facts.clears_spent = mine.spent;
  facts.max_num = st->max_num;
  facts.cost_held = true;  // free
  if (auto why = common::entry_refusal(facts)) return reason_of(*why);
  const modules::fashion::FashionSubject* subject = s_.wardrobe_->catalogue.subject(st->fashion_subject);
  // A stage naming a subject that the catalogue lacks is a fault of the tables, not of the
  // request.
  if (!subject) return Reason::service_fault;
  // Grading comes before the first write, so an outfit it rejects uses up no attempt.
  auto grade = modules::fashion::grade_outfit(s_.wardrobe_->catalogue, *subject, c.role.sex, request.items);
  if (!grade.ok()) return Reason::bad_request;  // two items of one part type, an item of the other sex

  service::DungeonDressResult out;
  out.stage = st->id;
  out.subject = st->fashion_subject;
  out.score = grade->score;
  out.stars = grade->stars;
  const auto lucky =
      common::lucky_facts(s_.wardrobe_->lucky_days, s_.lucky_, s_.scheduler_.clock().unix_seconds(), c.role.level);
  // The coin depends on the stars and the lucky-day facts. When it comes to zero, no item line is
  // added and no credit is made.
  const int64_t coin = modules::biography::fashion_coin(st->coin_by_stars, out.stars, lucky);
  if (coin > 0) out.gained.push_back({kCoinItem, coin});
  if (!out.gained.empty() && !ActivityStore(d).credit(me, out.gained).ok()) return Reason::service_fault;
  if (common::spends_clear(StageKind::fashion, out.stars)) mine.spent += 1;
  mine.stars = common::kept_stars(mine.stars, out.stars);
  if (!ds.put_stage(me, static_cast<int>(DungeonKind::fashion), mine).ok()) return Reason::service_fault;
  // A zero score is not recorded. A positive one is stored in the same transaction as the stage,
  // so the rankings match what was played.
  if (out.score > 0 && !record_score(me, st->id, out.score).ok()) return Reason::service_fault;
  out.after = {st->id, mine.stars, mine.spent, st->max_num};
  if (!tx.commit().ok()) return Reason::service_fault;
  return out;
}

Status DungeonDesk::record_score(int64_t role_id, int32_t stage, int64_t score) {
  // Works upwards: the stage's own best scores first, then the role's sums over its stages, then
  // the totals the rankings are read from.
  DungeonStore ds(db());
  const int64_t day = today();
  auto now = ds.stage_score(role_id, stage);
  if (!now.ok()) return now.error();
  DungeonStore::StageScore s = *now;
  // A daily best from an earlier day is dropped before the comparison. With a best of 900 and 700
  // from yesterday, a score of 500 today leaves the best at 900 and makes the daily best 500.
  if (s.day != day) s.day_best = 0;
  s.day = day;
  const bool raised = score > s.best || score > s.day_best;
  // Without a new best neither sum can change, so the totals and the order counter are left alone.
  if (!raised) return Status::success();
  s.best = std::max(s.best, score);
  s.day_best = std::max(s.day_best, score);
  // Has to be stored before the sums are taken, since the query reads this row with the others.
  if (auto st = ds.put_stage_score(role_id, stage, s); !st.ok()) return st;
  // The sums again, with when each last rose.
  auto sums = db().prepare("SELECT COALESCE(SUM(best), 0), COALESCE(SUM(CASE WHEN day = ? THEN day_best ELSE 0 END), 0)"
                           " FROM dungeon_scores WHERE role_id = ?",
                           {day, role_id});
  if (!sums.ok()) return sums.error();
  // An aggregate query without GROUP BY returns exactly one row, so only the error is checked.
  auto row = sums->step();
  if (!row.ok()) return row.error();
  const int64_t best = sums->column_int(0);
  const int64_t day_total = sums->column_int(1);
  auto had = ds.totals(role_id);
  if (!had.ok()) return had.error();
  StoredTotals t = had->value_or(StoredTotals{});
  // The total of an earlier day is cleared first; otherwise a smaller sum today would not count as
  // a rise and yesterday's figure would stay.
  if (t.day != day) {
    t.day = day;
    t.day_total = 0;
  }
  auto seq = ds.next_seq();
  if (!seq.ok()) return seq.error();
  // The order number changes only when the sum rises, say from 1200 to 1500. An unchanged sum
  // keeps its older number, which records when the role first got there.
  if (best > t.best) {
    t.best = best;
    t.best_seq = *seq;
  }
  // The day's sum has its own order number, so a rise there does not touch the one that belongs to
  // the best sum.
  if (day_total > t.day_total) {
    t.day_total = day_total;
    t.day_seq = *seq;
  }
  return ds.put_totals(role_id, t);
}

Answer<service::DungeonChestReply> DungeonDesk::chest(const service::DungeonChestRequest& request) {
  const StageKind kind = stage_kind(request.kind);
  // A key that does not parse is refused before any lookup.
  auto key = common::read_chest_key(request.key);
  if (!key.ok()) return Reason::bad_request;
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  if (!feature_open(c, kind)) return Reason::feature_locked;
  const common::StarChest* chest = c.rules->tables.chests_of(kind).find(*key);
  if (!chest) return Reason::unknown_id;
  // The claim is stored and compared in the text rebuilt from the parsed key, not as the request
  // spelled it, so two spellings that parse alike meet the same claim.
  const std::string text = common::chest_key_text(*key);
  SqliteDb& d = db();
  SqlTransaction tx(d);
  if (!tx.started().ok()) return Reason::service_fault;
  DungeonStore ds(d);
  auto claimed = ds.chests(c.role.id, static_cast<int>(request.kind));
  auto held = ds.stages(c.role.id, static_cast<int>(request.kind), today());
  if (!claimed.ok() || !held.ok()) return Reason::service_fault;
  if (std::find(claimed->begin(), claimed->end(), text) != claimed->end()) return Reason::already_claimed;
  // Adds up the chapter's stars from the stored stages of this dungeon. With a need of 12, stages
  // of 3, 3, 3 and 2 stars give 11 and are refused.
  int64_t stars = 0;
  for (const auto& [id, s] : *held) {
    if (auto at = common::stage_place_of(kind, id); at && at->chapter == key->chapter) stars += s.stars;
  }
  if (stars < chest->need_star) return Reason::not_reached;
  service::DungeonChestReply out;
  out.key = text;
  out.rewards = credits_of(chest->rewards);
  // The chain stops at the first failure, so the commit is reached only when both the reward and
  // the claim were written. Separated, a chest could be paid twice or marked without paying.
  if (!ActivityStore(d).credit(c.role.id, out.rewards).ok() ||
      !ds.add_chest(c.role.id, static_cast<int>(request.kind), text).ok() || !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return out;
}

Answer<service::DungeonBought> DungeonDesk::buy(const service::DungeonBuyRequest& request) {
  const StageKind kind = stage_kind(request.kind);
  // Some dungeons sell no attempts; state_of uses the same test to decide whether to report
  // purchases.
  if (!modules::dungeon::sells_attempts(kind)) return Reason::bad_request;
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const int64_t me = c.role.id;
  if (!feature_open(c, kind)) return Reason::feature_locked;
  const common::Stage* st = stage_of(c, kind, request.stage);
  if (!st) return Reason::unknown_id;
  SqliteDb& d = db();
  SqlTransaction tx(d);
  if (!tx.started().ok()) return Reason::service_fault;
  DungeonStore ds(d);
  auto held = ds.stages(me, static_cast<int>(request.kind), today());
  auto bought = ds.day_count(me, attempts_name(request.kind), today());
  auto goods = WardrobeStore(d).goods(me);
  if (!held.ok() || !bought.ok() || !goods.ok()) return Reason::service_fault;
  auto it = held->find(st->id);
  // The clears spent today limit a purchase, because buying gives one of them back.
  const int spent = it == held->end() ? 0 : it->second.spent;
  const int allowed = modules::dungeon::attempts_allowed(c.rules->buy_counts, kind, c.role.vip_level).value_or(0);
  if (auto why = modules::dungeon::attempt_refusal(kind, spent, allowed, *bought)) {
    // Reaching the purchase limit has its own answer; other refusals count as a bad request.
    return *why == modules::dungeon::AttemptRefusal::at_cap ? Reason::at_cap : Reason::bad_request;
  }
  service::DungeonBought out;
  out.kind = request.kind;
  out.stage = st->id;
  out.paid = credits_of({modules::dungeon::kAttemptPrice});
  if (short_of(*goods, out.paid)) return Reason::short_of_goods;
  // The row is used without a further test, so this relies on attempt_refusal turning away a count
  // of 0, which is what a stage with no row gives.
  StoredStage mine = it->second;
  // A bought attempt lowers the spent count and leaves the limit alone: 3 of 3 becomes 2 of 3.
  mine.spent -= 1;
  // Purchases are counted per dungeon and day, not per stage, so buying for one stage uses up the
  // allowance of the others.
  if (!WardrobeStore(d).spend(me, out.paid).ok() || !ds.put_stage(me, static_cast<int>(request.kind), mine).ok() ||
      !ds.set_day_count(me, attempts_name(request.kind), today(), *bought + 1).ok()) {
    return Reason::service_fault;
  }
  out.attempts_bought = *bought + 1;
  out.attempts_allowed = allowed;
  if (!tx.commit().ok()) return Reason::service_fault;
  return out;
}

Answer<service::DungeonRefreshed> DungeonDesk::refresh(const service::DungeonRefreshRequest& request) {
  auto called = call(request.session, request.zone_id);
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const int64_t me = c.role.id;
  // The pet feature is the gate, although the refresh also restores the hard pet stages.
  if (!feature_open(c, StageKind::pet)) return Reason::feature_locked;
  SqliteDb& d = db();
  SqlTransaction tx(d);
  if (!tx.started().ok()) return Reason::service_fault;
  DungeonStore ds(d);
  auto made = ds.day_count(me, kRefreshes, today());
  auto goods = WardrobeStore(d).goods(me);
  if (!made.ok() || !goods.ok()) return Reason::service_fault;
  service::DungeonRefreshed out;
  // The price follows from the refreshes already made today, so the count is read before it is
  // raised. An empty price makes the refresh free and skips the spending.
  out.paid = credits_of(next_refresh_price(*c.rules, *made));
  if (short_of(*goods, out.paid)) return Reason::short_of_goods;
  if (!out.paid.empty() && !WardrobeStore(d).spend(me, out.paid).ok()) return Reason::service_fault;
  // Restoring, the payment and the raised count are committed together; a failure in any of them
  // gives back neither clears nor goods.
  auto restored = ds.restore_all(
      me, {static_cast<int>(DungeonKind::pet), static_cast<int>(DungeonKind::pet_hard)}, today());
  if (!restored.ok() || !ds.set_day_count(me, kRefreshes, today(), *made + 1).ok()) return Reason::service_fault;
  out.refreshes = *made + 1;
  out.restored = *restored;
  if (!tx.commit().ok()) return Reason::service_fault;
  return out;
}

// ---- The service's members ---------------------------------------------------------

void LocalGameService::dungeon_state(const service::DungeonRequest& request,
                                     service::Callback<service::DungeonState> done) {
  // A desk lives for one request and holds just a reference to the service, so anything that must
  // outlast the request belongs in the service or the store. The handler has finished, commit
  // included, before its answer is passed on.
  answer(DungeonDesk(*this).state(request), std::move(done));
}
void LocalGameService::dungeon_fight(const service::DungeonFightRequest& request,
                                     service::Callback<service::DungeonFightResult> done) {
  answer(DungeonDesk(*this).fight(request), std::move(done));
}
void LocalGameService::dungeon_dress(const service::DungeonDressRequest& request,
                                     service::Callback<service::DungeonDressResult> done) {
  answer(DungeonDesk(*this).dress(request), std::move(done));
}
void LocalGameService::dungeon_chest(const service::DungeonChestRequest& request,
                                     service::Callback<service::DungeonChestReply> done) {
  answer(DungeonDesk(*this).chest(request), std::move(done));
}
void LocalGameService::dungeon_buy(const service::DungeonBuyRequest& request,
                                   service::Callback<service::DungeonBought> done) {
  answer(DungeonDesk(*this).buy(request), std::move(done));
}
void LocalGameService::dungeon_refresh(const service::DungeonRefreshRequest& request,
                                       service::Callback<service::DungeonRefreshed> done) {
  answer(DungeonDesk(*this).refresh(request), std::move(done));
}
void LocalGameService::dungeon_rank(const service::DungeonRankRequest& request,
                                    service::Callback<service::DungeonRanking> done) {
  // Handled in dungeon_ranks.cpp, but it enters through call() like the others, so the ended days
  // are paid before a ranking is shown.
  answer(DungeonDesk(*this).rank(request), std::move(done));
}

}  // namespace court::localservice
