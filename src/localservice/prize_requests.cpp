// The prize section's requests: the national, self-chosen and palace draws, wishes,
// eggs, lanterns, the two match games, the ladders and shops of these runs on the
// frame's ledgers, and the rankings paid once after a run ends. Every decision comes
// from modules/prize_draws' rules; every roll from the service's one source; a price
// and its prize move in one transaction.
#include <algorithm>
#include <set>

#include "common/data_manager.h"
#include "localservice/activity_store.h"
#include "localservice/answer_parts.h"
#include "localservice/local_game_service.h"
#include "localservice/operate_store.h"
#include "localservice/prize_service.h"
#include "localservice/wardrobe_service.h"
#include "modules/prize_draws/score_rules.h"

namespace court::localservice {

namespace pd = modules::prize_draws;
using service::Answer;
using service::Reason;

namespace {

// The item id gold is charged under. The tables give some prices as a bare number, for self-chosen
// draws and extra pet games, and those become a credit of this item before they reach the goods
// checks.
constexpr int32_t kGold = 10001;

// Appends without merging: an item already in `to` stays as a second entry. Handlers use it to put
// an extra reward, such as a critical smash or a granted wish, behind the base prize in one
// `granted` list.
void add_credits(std::vector<service::ItemCredit>& to, const std::vector<common::ItemCount>& items) {
  for (const auto& c : credits(items)) to.push_back(c);
}

// Turns a refusal from the game rules into the reason the client is answered with. The switch has
// no default, so a compiler that warns on unhandled enum values points here when a refusal is
// added; the return after it covers a value outside the enum.
Reason reason_of(pd::GameRefusal r) {
  switch (r) {
    case pd::GameRefusal::bad_move: return Reason::bad_move;
    case pd::GameRefusal::at_top: return Reason::at_top;
    case pd::GameRefusal::at_cap: return Reason::at_cap;
    case pd::GameRefusal::short_of_goods: return Reason::short_of_goods;
    case pd::GameRefusal::no_game: return Reason::no_game;
  }
  return Reason::bad_move;
}

// One ranking of a run: the counter it ranks by and its sheet.
struct RankingOf {
  // Must equal the counter name the scores are written under: "palace" in treasure_draw, "lantern"
  // in lantern_light, and the game's prefix plus "_best" or "_total" in finish. A mismatch would
  // rank an empty counter without any error.
  const char* name;
  std::vector<common::RankRow> sheet;
  int32_t gift_type = 0;  // a figure-board ranking pays by band, with its title
};

// The one place that says which run types are ranked and by what. Payment, the standings shown to
// a role and has_rankings all go through it, so a type that falls to the default has no places to
// show and nothing to pay. The sheets are built anew on each call and returned by value.
std::vector<RankingOf> rankings_of(const pd::PrizeDrawsCfg& cfg, int32_t type) {
  switch (type) {
    case pd::kPalaceTreasure: return {{"palace", pd::place_sheet(cfg.palace_rank), 0}};
    case pd::kGiftBox:
      // Two boards from one table, best single game and total over the run. The board number is
      // used twice: here to select the sheet, and later as gift_type to select what a place pays.
      return {{"gift_best", pd::gift_sheet(cfg.gift_rank, 1), 1}, {"gift_total", pd::gift_sheet(cfg.gift_rank, 2), 2}};
    case pd::kLantern: return {{"lantern", pd::place_sheet(cfg.lantern_rank), 0}};
    case pd::kPetsMatch:
      // Also a best and a total board, but paid from the rows of the place sheet like the palace
      // and lantern boards, hence the gift_type of 0.
      return {{"pets_best", pd::place_sheet(cfg.pets_rank, 1), 0}, {"pets_total", pd::place_sheet(cfg.pets_rank, 2), 0}};
    default: return {};
  }
}

}  // namespace

// Credits every placed role of one run and collects the notices without sending them. It neither
// opens a transaction nor looks at whether the run was paid before, so the caller must do both and
// mark the run paid; calling it twice for a run would credit the prizes twice. On an error,
// credits already made here are left for the caller to abandon by not committing.
Status pay_prize_rankings(platform::SqliteDb& db, const PrizeRules& r, const service::OperateRun& run,
                          int utc_offset_minutes, std::vector<service::Notice>& notices) {
  OperateStore os(db);
  ActivityStore as(db);
  for (const RankingOf& k : rankings_of(r.cfg, run.type)) {
    auto entrants = os.counters(run.sub_id, k.name);
    if (!entrants.ok()) return entrants.error();
    for (const common::RankPlace& p : pd::settle(k.sheet, std::move(*entrants))) {
      // settle also returns entrants who earned no place; they get neither goods nor a notice.
      if (!p.place) continue;
      std::vector<common::ItemCount> pay;
      if (k.gift_type) {
        // Gift boards take their pay from the gift table by board number and place, not from a row
        // of the sheet.
        pay = pd::gift_place_pay(r.cfg.gift_rank, k.gift_type, *p.place);
      } else if (const common::RankRow* row = common::rank_row_of(k.sheet, *p.place, false)) {
        // If no row of the sheet covers the place, `pay` stays empty and the role still gets its
        // notice, with no items in it.
        pay = row->reward;
      }
      service::RankingPaid n;
      n.ranking = k.name;
      n.day = last_day(run.end, utc_offset_minutes);
      n.rank = *p.place;
      n.items = credits(pay);
      if (auto st = as.credit(p.role_id, n.items); !st.ok()) return st;
      notices.push_back({p.role_id, std::move(n)});
    }
  }
  return Status::success();
}

// Answers from the same table as payment, so a newly ranked type needs no second list here.
bool has_rankings(const PrizeRules& r, int32_t type) { return !rankings_of(r.cfg, type).empty(); }

// The section's handlers, over the service's store, source and notices.
class PrizeDesk {
 public:
  // Holds nothing but the reference: a desk is built for one request and dropped after it. What
  // outlasts a request, the loaded tables and the flag that they were tried, lives in the service.
  explicit PrizeDesk(LocalGameService& s) : s_(s) {}

  const PrizeRules* rules() {
    // The flag is raised before the load, so a failed load is not repeated here: the pointer stays
    // null and call() answers service_fault without reading the files again.
    if (!s_.prize_tried_) {
      s_.prize_tried_ = true;
      common::DataManager data(s_.settings_.data_dir.empty() ? common::default_data_dir() : s_.settings_.data_dir,
                               Region::zh_cn);
      auto cfg = pd::PrizeDrawsCfg::load(data);
      if (cfg.ok()) {
        auto r = std::make_shared<PrizeRules>();
        r->cfg = std::move(*cfg);
        // Both rule sets are derived from r->cfg because *cfg has been moved from by this point.
        r->gift = pd::gift_rules_of(r->cfg);
        r->pets = pd::pets_rules_of(r->cfg);
        s_.prize_ = std::move(r);
      }
    }
    return s_.prize_.get();
  }

  // What every request starts from: the role, the tables read, the ended rankings
  // paid, and the run `sub_id` of one of `types` holding now.
  struct Call {
    service::RoleInfo role;
    service::OperateRun run;
    // Points into the tables the service owns, so a Call is meant for the request that made it and
    // should not be kept.
    const PrizeRules* rules = nullptr;
  };
  // The gate each handler passes first. Handlers rely on its type check: a run of a type outside
  // `types` is refused, so code after it may assume, for example, that tiers_of is not null. An
  // unknown run, one outside its time window and one of the wrong type all answer not_running.
  Answer<Call> call(const std::string& session, int64_t zone_id, int32_t sub_id, std::initializer_list<int32_t> types,
                    bool ended_too = false) {
    auto role = s_.operate_role(session, zone_id);
    if (!role.ok()) return role.reason();
    const PrizeRules* r = rules();
    if (!r) return Reason::service_fault;
    // Done before the run is looked up, so a request about one run settles the rankings of all
    // ended runs. No timer is involved in this path; a request after the end is what triggers the
    // payment.
    if (!pay_ended_rankings(*r).ok()) return Reason::service_fault;
    auto run = OperateStore(db()).run(sub_id);
    if (!run.ok()) return Reason::service_fault;
    const int64_t now = now_s();
    // The window includes its start and excludes its end. For a run from 100 to 200, 100 and 199
    // are accepted and 200 is refused. pay_ended_rankings treats 200 as ended, so at no second can
    // a run take new scores through here and be due for payment as well.
    if (!*run || (*run)->start > now || (!ended_too && (*run)->end <= now)) return Reason::not_running;
    if (std::find(types.begin(), types.end(), (*run)->type) == types.end()) return Reason::not_running;
    return Call{role.value(), **run, r};
  }

  // ---- Rankings -------------------------------------------------------------------

  Status pay_ended_rankings(const PrizeRules& r) {
    OperateStore os(db());
    auto runs = os.all_runs();
    if (!runs.ok()) return runs.error();
    const int64_t now = now_s();
    std::vector<service::Notice> notices;
    for (const service::OperateRun& run : *runs) {
      // Filters cheaply before a transaction is opened. Runs still going and types without
      // rankings are passed over and are not marked paid.
      if (run.end > now || rankings_of(r.cfg, run.type).empty()) continue;
      // Checked inside the transaction: another service on the file may have paid it.
      SqlTransaction tx(db());
      if (!tx.started().ok()) return tx.started();
      auto paid = os.paid(run.sub_id);
      if (!paid.ok()) return paid.error();
      if (*paid) continue;
      // Kept apart from `notices` until the commit succeeds, so no role is told of a prize whose
      // credit was not committed.
      std::vector<service::Notice> paid_now;
      if (auto st = pay_prize_rankings(db(), r, run, s_.settings_.utc_offset_minutes, paid_now); !st.ok()) return st;
      if (auto st = os.mark_paid(run.sub_id, now); !st.ok()) return st;
      if (auto st = tx.commit(); !st.ok()) return st;
      for (auto& n : paid_now) notices.push_back(std::move(n));
    }
    // Notices go out after the transactions are closed, outside any database work.
    for (auto& n : notices) s_.notices_.send(std::move(n));
    return Status::success();
  }

  // The role's places as they stand in the run's rankings.
  Result<std::vector<service::PrizeStanding>> standings(const Call& c) {
    std::vector<service::PrizeStanding> out;
    OperateStore os(db());
    for (const RankingOf& k : rankings_of(c.rules->cfg, c.run.type)) {
      auto entrants = os.counters(c.run.sub_id, k.name);
      if (!entrants.ok()) return entrants.error();
      // The entry for a role with no score at all. Place 0 also stands for a role that has a value
      // but no place, so a client tells the two apart by the value.
      service::PrizeStanding own{k.name, 0, 0};
      for (const common::RankPlace& p : pd::settle(k.sheet, std::move(*entrants))) {
        if (p.role_id != c.role.id) continue;
        own.place = p.place.value_or(0);
        own.value = p.value;
      }
      out.push_back(own);
    }
    return out;
  }

  // ---- State ---------------------------------------------------------------------------

  Result<service::PrizeState> state(const Call& c) {
    PrizeStore ps(db());
    const int64_t id = c.role.id;
    const int32_t sub = c.run.sub_id;
    const pd::PrizeDrawsCfg& cfg = c.rules->cfg;
    const std::string day = s_.today();
    service::PrizeState out;
    out.type = c.run.type;
    // A count is keyed by name and day, and the empty day means the whole run. "smashes" exists
    // under both: without a day it is the run's total, with today's date it is what the daily cap
    // is held against.
    auto n = [&](const char* name, const std::string& d = "") { return ps.count(id, sub, name, d); };
    for (auto [field, name] : {std::pair{&out.draws, "draws"}, std::pair{&out.smashed, "smashes"},
                               std::pair{&out.points, "points"}, std::pair{&out.points_spent, "points_spent"},
                               std::pair{&out.best, "best"}, std::pair{&out.total, "total"}}) {
      auto v = n(name);
      if (!v.ok()) return v.error();
      *field = *v;
    }
    auto picks = ps.picks(id, sub);
    // A failed read is passed along as the next result's error, so one check on the last result
    // covers the chain and no read runs after a failure. The same pattern recurs in many handlers
    // below.
    auto wins = picks.ok() ? ps.wins(id, sub) : Result<std::map<pd::Pick, int32_t>>(picks.error());
    if (!wins.ok()) return wins.error();
    for (const pd::Pick& p : *picks) out.picks.push_back({p.tier, p.item_id});
    auto pool = pool_of(c, *picks, *wins);
    for (const pd::PoolEntry& e : pool) {
      // -1 tells the client that an entry has no limit on wins; 0 means it is used up.
      out.pool.push_back({e.id, e.tier, e.prize.item_id, e.prize.count, e.prize.weight, e.won,
                          e.wins_left() ? *e.wins_left() : -1});
    }
    // The fields narrower than the stored 64-bit counts, so each is cast on the way out. `today`
    // selects the day's count: "bought" restarts daily, while "extra", the bought games not yet
    // played, carries over to later days.
    struct Small {
      int32_t* field;
      const char* name;
      bool today;
    };
    for (const Small& f : {Small{&out.wish_id, "wish", false}, Small{&out.wishes, "wishes", false},
                           Small{&out.smashed_today, "smashes", true}, Small{&out.extra_games, "extra", false},
                           Small{&out.bought_games, "bought", true}}) {
      auto v = n(f.name, f.today ? day : "");
      if (!v.ok()) return v.error();
      *f.field = static_cast<int32_t>(*v);
    }
    auto stamina = stamina_today(c);
    auto games = n("games", day);
    if (!stamina.ok() || !games.ok()) return Error("store");
    out.stamina = *stamina;
    // Held at 0 so that a count above the allowance does not show as a negative number: 3 free
    // games with 5 played gives 0.
    out.free_games = std::max<int32_t>(0, c.rules->free_pet_games - static_cast<int32_t>(*games));
    auto open = ps.game(id, sub);
    auto claims = open.ok() ? ps.claims(id, sub) : Result<std::vector<std::string>>(open.error());
    auto topped = claims.ok() ? topped_up(c) : Result<bool>(claims.error());
    auto places = topped.ok() ? standings(c) : Result<std::vector<service::PrizeStanding>>(topped.error());
    if (!places.ok()) return places.error();
    out.game_open = open->has_value();
    out.claimed = std::move(*claims);
    out.topped_up = *topped;
    out.standings = std::move(*places);
    (void)cfg;
    return out;
  }

  // The pool of the run as it stands: national with its wins, picked pools once full.
  pd::Pool pool_of(const Call& c, const std::vector<pd::Pick>& picks, const std::map<pd::Pick, int32_t>& wins) {
    const pd::PrizeDrawsCfg& cfg = c.rules->cfg;
    if (c.run.type == pd::kNationalTreasure) {
      pd::WinCounts won;
      // For national runs the item_id slot of a stored pick holds the pool entry's id, not an
      // item, with tier 0. treasure_draw writes it that way: entry 7 won twice is stored as {0, 7}
      // with 2 and read back here as won[7] = 2.
      for (const auto& [p, n] : wins) won[p.item_id] = n;
      return pd::national_pool(cfg.national_reward, won);
    }
    const std::vector<pd::PrizeTier>* tiers = tiers_of(c);
    if (!tiers || pd::short_tier(*tiers, picks)) return {};
    // A self-chosen prize won leaves the pool; the palace's stay.
    return pd::picked_pool(*tiers, picks, c.run.type == pd::kOptionalDraw ? 1 : pd::kUnlimitedWins, wins);
  }

  // Null for types whose prizes are not picked by the role. pick() dereferences the result
  // unchecked, so the types it lets through call() must have a case here.
  const std::vector<pd::PrizeTier>* tiers_of(const Call& c) {
    if (c.run.type == pd::kOptionalDraw) return &c.rules->cfg.optional_reward;
    if (c.run.type == pd::kPalaceTreasure) return &c.rules->cfg.palace_reward;
    return nullptr;
  }

  // What is stored is the stamina used on a day, not what remains. A new day therefore starts from
  // a fresh key with the full allowance, and no reset has to run at midnight. With a daily 30 and
  // 12 used, 18 are left.
  Result<int32_t> stamina_today(const Call& c) {
    PrizeStore ps(db());
    auto used = ps.count(c.role.id, c.run.sub_id, "stamina_used", s_.today());
    if (!used.ok()) return used.error();
    return c.rules->daily_stamina - static_cast<int32_t>(*used);
  }

  Result<bool> topped_up(const Call& c) {
    auto topups = OperateStore(db()).topups(c.run.start, c.run.end);
    if (!topups.ok()) return topups.error();
    for (const auto& t : *topups) {
      // Counts a top-up by this role inside the run's own window; an entry with a value of zero or
      // less does not unlock anything.
      if (t.role_id == c.role.id && t.value > 0) return true;
    }
    return false;
  }

  // The change's state after it, or a fault.
  Answer<service::PrizeChange> with_state(const Call& c, service::PrizeChange change) {
    // Reads the state anew, so it must come after the commit if it is to describe what was stored.
    // The change keeps its own spent and granted lists and gains the state beside them.
    auto st = state(c);
    if (!st.ok()) return Reason::service_fault;
    change.state = std::move(*st);
    return change;
  }

  Answer<service::PrizeState> state_answer(const Call& c) {
    auto st = state(c);
    if (!st.ok()) return Reason::service_fault;
    return std::move(*st);
  }

  // Why the role cannot pay `spent` (short of goods, or the store failed); none when it can.
  std::optional<Reason> cannot_pay(int64_t role_id, const std::vector<service::ItemCredit>& spent) {
    auto goods = WardrobeStore(db()).goods(role_id);
    if (!goods.ok()) return Reason::service_fault;
    if (short_of(*goods, spent)) return Reason::short_of_goods;
    return std::nullopt;
  }

  // Takes what a change spends and credits what it grants, in the caller's transaction.
  bool trade(int64_t role_id, const std::vector<service::ItemCredit>& spent,
             const std::vector<service::ItemCredit>& granted) {
    // Spends first: the goods just granted cannot help to pay their own price, and if the spending
    // fails nothing is credited. It opens no transaction, so a caller must stop without committing
    // when it returns false.
    return WardrobeStore(db()).spend(role_id, spent).ok() && ActivityStore(db()).credit(role_id, granted).ok();
  }

  // ---- Draws -------------------------------------------------------------------------------

  // The role's picks, wins and draws made in the run: what a draw decides by.
  struct Drawn {
    std::vector<pd::Pick> picks;
    std::map<pd::Pick, int32_t> wins;
    int64_t draws = 0;
  };
  Result<Drawn> drawn(const Call& c) {
    PrizeStore ps(db());
    auto picks = ps.picks(c.role.id, c.run.sub_id);
    if (!picks.ok()) return picks.error();
    auto wins = ps.wins(c.role.id, c.run.sub_id);
    if (!wins.ok()) return wins.error();
    auto draws = ps.count(c.role.id, c.run.sub_id, "draws");
    if (!draws.ok()) return draws.error();
    return Drawn{std::move(*picks), std::move(*wins), *draws};
  }

  // Replaces the role's picks for a self-chosen or palace pool. The current picks and the draw
  // count are read inside the transaction that writes the new ones, so the rule is applied to what
  // is actually being replaced.
  Answer<service::PrizeState> pick(const service::TreasurePickRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, {pd::kOptionalDraw, pd::kPalaceTreasure});
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    PrizeStore ps(db());
    SqlTransaction tx(db());
    if (!tx.started().ok()) return Reason::service_fault;
    auto current = ps.picks(k.role.id, k.run.sub_id);
    auto draws = current.ok() ? ps.count(k.role.id, k.run.sub_id, "draws") : Result<int64_t>(current.error());
    if (!draws.ok()) return Reason::service_fault;
    // The self-chosen pool is drawn from without replacement: it stays as picked once
    // the first draw is made.
    if (k.run.type == pd::kOptionalDraw && *draws > 0) return Reason::pick_fixed;
    std::vector<pd::Pick> chosen;
    for (const auto& p : req.picks) chosen.push_back({p.tier, p.item_id});
    pd::PickFault fault;
    auto next = pd::repick(*tiers_of(k), *current, chosen, &fault);
    // Two kinds of refusal: an attempt to change a pick that is already fixed, and a choice that
    // does not fit the tiers at all.
    if (!next.ok()) return fault.kind == pd::PickFault::Kind::fixed ? Reason::pick_fixed : Reason::bad_request;
    if (!ps.put_picks(k.role.id, k.run.sub_id, *next).ok() || !tx.commit().ok()) return Reason::service_fault;
    return state_answer(k);
  }

  // Draws one batch, national or palace, for one price. The order is check, roll, then write: the
  // refusals for price, picks and pool all come before the transaction, and the prizes, the wins
  // and the draw count are committed together.
  Answer<service::PrizeChange> treasure_draw(const service::TreasureDrawRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, {pd::kNationalTreasure, pd::kPalaceTreasure});
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    const pd::DrawCostRow* cost = k.rules->cfg.draw_cost(k.run.type, req.kind);
    const int32_t n = pd::draws_of_kind(req.kind);
    // The price row and the number of draws come from different places, so a kind must be known to
    // both.
    if (!cost || n == 0) return Reason::bad_request;
    PrizeStore ps(db());
    auto so_far = drawn(k);
    if (!so_far.ok()) return Reason::service_fault;
    const auto& [picks, wins, draws] = *so_far;
    if (k.run.type == pd::kPalaceTreasure && pd::short_tier(k.rules->cfg.palace_reward, picks)) {
      return Reason::pool_incomplete;
    }
    pd::Pool pool = pool_of(k, picks, wins);
    service::PrizeChange change;
    change.spent = credits(cost->cost);
    if (auto no = cannot_pay(k.role.id, change.spent)) return *no;
    // The rolls are made before any write. A batch the pool cannot fill is refused whole, with
    // nothing spent.
    auto won = pd::draw_in_turn(pool, n, *s_.random_);
    if (!won.ok()) return Reason::no_draw_left;
    SqlTransaction tx(db());
    if (!tx.started().ok()) return Reason::service_fault;
    for (size_t i : *won) {
      const pd::PoolEntry& e = pool[i];
      change.wins.push_back({e.id, e.tier, e.prize.item_id, e.prize.count});
      change.granted.push_back({e.prize.item_id, e.prize.count});
      // The key must match what pool_of reads: national wins go by entry id under tier 0, palace
      // wins by the tier and item picked. One win is added per draw, so an entry drawn twice in a
      // batch is recorded twice.
      const pd::Pick key = k.run.type == pd::kNationalTreasure ? pd::Pick{0, e.id} : pd::pick_of(e);
      if (!ps.add_win(k.role.id, k.run.sub_id, key).ok()) return Reason::service_fault;
    }
    // The count is written as an absolute value from the one read earlier: 20 draws made and a
    // batch of 5 stores 25. The palace ranking gets this same number, so score and draw count stay
    // equal.
    const int64_t made = draws + n;
    if (!trade(k.role.id, change.spent, change.granted) ||
        !ps.set_count(k.role.id, k.run.sub_id, "draws", made).ok()) {
      return Reason::service_fault;
    }
    // The palace's score is its draws.
    if (k.run.type == pd::kPalaceTreasure &&
        !OperateStore(db()).set_counter(k.role.id, k.run.sub_id, "palace", made, now_s()).ok()) {
      return Reason::service_fault;
    }
    if (!tx.commit().ok()) return Reason::service_fault;
    return with_state(k, std::move(change));
  }

  // One draw from the self-chosen pool. Each draw has its own table row, found by the number
  // already made, which sets its gold price and a fixed reward that comes on top of the rolled
  // prize.
  Answer<service::PrizeChange> optional_draw(const service::PrizeRunRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, {pd::kOptionalDraw});
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    PrizeStore ps(db());
    auto so_far = drawn(k);
    if (!so_far.ok()) return Reason::service_fault;
    const auto& [picks, wins, draws] = *so_far;
    if (pd::short_tier(k.rules->cfg.optional_reward, picks)) return Reason::pool_incomplete;
    const pd::OptionalDrawRow* row = pd::next_optional_draw(k.rules->cfg.optional_draw, static_cast<int32_t>(draws));
    if (!row) return Reason::no_draw_left;
    pd::Pool pool = pool_of(k, picks, wins);
    service::PrizeChange change;
    // A row priced at 0 adds no entry, so a free draw passes cannot_pay with an empty list.
    if (row->gold_cost > 0) change.spent.push_back({kGold, row->gold_cost});
    if (auto no = cannot_pay(k.role.id, change.spent)) return *no;
    auto won = pd::draw_one(pool, *s_.random_);
    if (!won.ok()) return Reason::no_draw_left;
    const pd::PoolEntry& e = pool[*won];
    change.wins.push_back({0, e.tier, e.prize.item_id, e.prize.count});
    change.granted.push_back({e.prize.item_id, e.prize.count});
    add_credits(change.granted, row->target_reward);
    SqlTransaction tx(db());
    // The win is what takes the prize out of the pool, since pool_of allows one win per entry
    // here. Prize, win and draw count must commit together, or the next draw would offer the same
    // prize again or charge the same row twice.
    if (!tx.started().ok() || !trade(k.role.id, change.spent, change.granted) ||
        !ps.add_win(k.role.id, k.run.sub_id, pd::pick_of(e)).ok() ||
        !ps.set_count(k.role.id, k.run.sub_id, "draws", draws + 1).ok() || !tx.commit().ok()) {
      return Reason::service_fault;
    }
    return with_state(k, std::move(change));
  }

  // ---- Wishes and eggs -------------------------------------------------------------------

  Answer<service::PrizeState> wish_choose(const service::WishChooseRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, {pd::kWish});
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    const pd::WishRow* row = k.rules->cfg.wish(req.wish_id);
    if (!row) return Reason::unknown_id;
    PrizeStore ps(db());
    // The number of times this prize was granted is kept under a key of its own with the row's id
    // in it. wish() builds the same key, so the two strings must change together.
    auto granted = ps.count(k.role.id, k.run.sub_id, "granted " + std::to_string(row->id));
    if (!granted.ok()) return Reason::service_fault;
    if (!pd::wish_choosable(*row, static_cast<int32_t>(*granted))) return Reason::at_cap;
    if (!ps.set_count(k.role.id, k.run.sub_id, "wish", row->id).ok()) return Reason::service_fault;
    return state_answer(k);
  }

  // Makes one wish on the chosen prize for one of its items. The row's `gain` is paid every time
  // and its `reward` only when the wish is granted. The wishes made since the last grant are fed
  // to the rule that decides.
  Answer<service::PrizeChange> wish(const service::PrizeRunRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, {pd::kWish});
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    PrizeStore ps(db());
    const int64_t id = k.role.id;
    const int32_t sub = k.run.sub_id;
    auto chosen = ps.count(id, sub, "wish");
    if (!chosen.ok()) return Reason::service_fault;
    const pd::WishRow* row = k.rules->cfg.wish(static_cast<int32_t>(*chosen));
    // Reached when the stored choice matches no row, for example after the choice was cleared
    // because its prize ran out.
    if (!row) return Reason::no_choice;
    const std::string granted_key = "granted " + std::to_string(row->id);
    auto granted = ps.count(id, sub, granted_key);
    auto wishes = granted.ok() ? ps.count(id, sub, "wishes") : Result<int64_t>(granted.error());
    if (!wishes.ok()) return Reason::service_fault;
    if (!pd::wish_choosable(*row, static_cast<int32_t>(*granted))) return Reason::at_cap;
    service::PrizeChange change;
    change.spent = {{row->item_id, 1}};
    if (auto no = cannot_pay(id, change.spent)) return *no;
    change.wish_granted =
        pd::wish_grants(*row, static_cast<int32_t>(*wishes), static_cast<int32_t>(*granted), *s_.random_);
    change.granted = credits(row->gain);
    if (change.wish_granted) add_credits(change.granted, row->reward);
    SqlTransaction tx(db());
    // The run of ungranted wishes restarts on a grant. After 4 such wishes, a fifth that fails
    // stores 5 and one that is granted stores 0. Choosing another prize does not touch this count,
    // so it carries over.
    if (!tx.started().ok() || !trade(id, change.spent, change.granted) ||
        !ps.set_count(id, sub, "wishes", change.wish_granted ? 0 : *wishes + 1).ok()) {
      return Reason::service_fault;
    }
    if (change.wish_granted) {
      const int64_t now_granted = *granted + 1;
      // A prize granted its `lim_num` times can no longer be wished for.
      if (!ps.set_count(id, sub, granted_key, now_granted).ok() ||
          (!pd::wish_choosable(*row, static_cast<int32_t>(now_granted)) && !ps.set_count(id, sub, "wish", 0).ok())) {
        return Reason::service_fault;
      }
    }
    if (!tx.commit().ok()) return Reason::service_fault;
    return with_state(k, std::move(change));
  }

  // Smashes one egg: its price buys a rolled amount of one item, and certain smashes of the day
  // add the hammer's critical reward. The hammer is found through the egg's ham_type and carries
  // both the daily cap and the critical rule.
  Answer<service::PrizeChange> egg_smash(const service::EggSmashRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, {pd::kSmashEgg});
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    const pd::EggRow* egg = k.rules->cfg.egg(req.egg_id);
    if (!egg) return Reason::unknown_id;
    const pd::HammerRow* hammer = k.rules->cfg.hammer_of(egg->ham_type);
    // An egg without its hammer or its reward range is a gap in the tables, not a mistake of the
    // player, hence service_fault.
    if (!hammer || !egg->reward_range) return Reason::service_fault;
    PrizeStore ps(db());
    const std::string day = s_.today();
    auto today = ps.count(k.role.id, k.run.sub_id, "smashes", day);
    auto run_total = today.ok() ? ps.count(k.role.id, k.run.sub_id, "smashes") : Result<int64_t>(today.error());
    if (!run_total.ok()) return Reason::service_fault;
    // Today's count has no egg id in it, so smashes of different eggs add up in one number, which
    // is held against the cap of the hammer in use.
    if (pd::smashes_left(*hammer, static_cast<int32_t>(*today)) <= 0) return Reason::at_cap;
    service::PrizeChange change;
    change.spent = credits(egg->cost);
    if (auto no = cannot_pay(k.role.id, change.spent)) return *no;
    auto roll = pd::egg_roll(*egg, *s_.random_);
    if (!roll.ok()) return Reason::service_fault;
    change.amount = roll->amount;
    change.granted.push_back({egg->reward_range->item_id, roll->amount});
    // The rule takes the ordinal of this smash, not the count before it: with 9 smashes already
    // made today it is asked about the 10th.
    change.critical = pd::smash_critical(*hammer, static_cast<int32_t>(*today) + 1);
    if (change.critical) add_credits(change.granted, hammer->crti_reward);
    SqlTransaction tx(db());
    if (!tx.started().ok() || !trade(k.role.id, change.spent, change.granted) ||
        !ps.set_count(k.role.id, k.run.sub_id, "smashes", *today + 1, day).ok() ||
        !ps.set_count(k.role.id, k.run.sub_id, "smashes", *run_total + 1).ok() || !tx.commit().ok()) {
      return Reason::service_fault;
    }
    return with_state(k, std::move(change));
  }

  // Lights `count` lanterns of one kind, paying and granting goods for the whole batch and adding
  // its points. Nothing is rolled here.
  Answer<service::PrizeChange> lantern_light(const service::LanternLightRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, {pd::kLantern});
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    // Bounds the multiplier before prices and points are worked out from it, which also rules out
    // zero and negative batches.
    if (req.count < 1 || req.count > 9999) return Reason::bad_request;
    auto light = pd::light_lanterns(k.rules->cfg.lantern_integral, req.kind, req.count);
    if (!light.ok()) return Reason::unknown_id;
    PrizeStore ps(db());
    auto points = ps.count(k.role.id, k.run.sub_id, "points");
    if (!points.ok()) return Reason::service_fault;
    service::PrizeChange change;
    change.spent = credits(light->spend);
    change.granted = credits(light->grant);
    if (auto no = cannot_pay(k.role.id, change.spent)) return *no;
    // "points" holds all points ever earned in the run. buy() records spending under
    // "points_spent" instead of lowering it, so shopping moves a role down neither the ladder nor
    // the ranking. With 300 earned and 40 more lit, 340 goes to both the count and the ranking.
    const int64_t earned = *points + light->points;
    SqlTransaction tx(db());
    if (!tx.started().ok() || !trade(k.role.id, change.spent, change.granted) ||
        !ps.set_count(k.role.id, k.run.sub_id, "points", earned).ok() ||
        !OperateStore(db()).set_counter(k.role.id, k.run.sub_id, "lantern", earned, now_s()).ok() ||
        !tx.commit().ok()) {
      return Reason::service_fault;
    }
    return with_state(k, std::move(change));
  }

  // ---- The match games -----------------------------------------------------------------

  service::GameBoard board_of(const pd::GiftGame& g) {
    service::GameBoard b;
    b.side = pd::kGiftSide;
    for (int8_t v : g.cells) b.cells.push_back(v);
    b.score = g.score;
    b.stamina = g.stamina;
    for (const auto& [item, n] : g.props_used) b.props_used.push_back({item, n});
    b.over = g.over;
    return b;
  }
  service::GameBoard board_of(const pd::PetsGame& g) {
    service::GameBoard b;
    b.side = pd::kPetsSide;
    for (int8_t v : g.cells) b.cells.push_back(v);
    b.score = g.score;
    b.moves_left = g.moves_left;
    b.factor = g.factor;
    for (const auto& [item, n] : g.props_used) b.props_used.push_back({item, n});
    b.over = g.over;
    return b;
  }

  // The props of a game the role holds one of at least.
  Result<std::set<int32_t>> props_held(int64_t role_id, const std::map<int32_t, int32_t>& props) {
    auto goods = WardrobeStore(db()).goods(role_id);
    if (!goods.ok()) return goods.error();
    std::set<int32_t> out;
    for (const auto& [item, use] : props) {
      auto it = goods->find(item);
      if (it != goods->end() && it->second > 0) out.insert(item);
    }
    return out;
  }

  // Adds a finished game's score to the run's best and total (the rankings' counts).
  Status finish(const Call& c, const char* game, int64_t score) {
    PrizeStore ps(db());
    OperateStore os(db());
    auto best = ps.count(c.role.id, c.run.sub_id, "best");
    auto total = best.ok() ? ps.count(c.role.id, c.run.sub_id, "total") : Result<int64_t>(best.error());
    if (!total.ok()) return total.error();
    const int64_t b = std::max(*best, score), t = *total + score;
    const std::string prefix = game;
    // The braces run all five writes before the first status is examined, so after a failure later
    // writes may have gone through. The caller must not commit then. Dropping the game is what
    // lets the role start another.
    for (auto st : {ps.set_count(c.role.id, c.run.sub_id, "best", b), ps.set_count(c.role.id, c.run.sub_id, "total", t),
                    os.set_counter(c.role.id, c.run.sub_id, prefix + "_best", b, now_s()),
                    os.set_counter(c.role.id, c.run.sub_id, prefix + "_total", t, now_s()),
                    ps.drop_game(c.role.id, c.run.sub_id)}) {
      if (!st.ok()) return st;
    }
    return Status::success();
  }

  // A move in the role's open game of a run of `type`: the call, the move read (an
  // empty one when the request ends the game) and the game as stored.
  struct MoveCall {
    Call call;
    pd::GameMove move;
    StoredGame game;
  };
  // Shared opening of both games' moves: gate, parse, then load. `side` is the board's width,
  // which the parser needs to read positions. An ending request skips the parser, so its move text
  // is ignored.
  Answer<MoveCall> move_call(const service::GameMoveRequest& req, int32_t type, int32_t side, bool end) {
    auto c = call(req.session, req.zone_id, req.sub_id, {type});
    if (!c.ok()) return c.reason();
    auto move = end ? Result<pd::GameMove>(pd::GameMove{}) : pd::read_game_move(req.move, side);
    if (!move.ok()) return Reason::bad_request;
    auto open = PrizeStore(db()).game(c.value().role.id, c.value().run.sub_id);
    if (!open.ok()) return Reason::service_fault;
    if (!*open) return Reason::no_game;
    return MoveCall{c.value(), std::move(*move), std::move(**open)};
  }

  Answer<service::GameMoveReply> gift_start(const service::PrizeRunRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, {pd::kGiftBox});
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    PrizeStore ps(db());
    auto open = ps.game(k.role.id, k.run.sub_id);
    auto stamina = open.ok() ? stamina_today(k) : Result<int32_t>(open.error());
    if (!stamina.ok()) return Reason::service_fault;
    // One open game per role and run: a second start is refused and does not overwrite the stored
    // board.
    if (*open) return Reason::no_game;
    // The board starts empty: every figure comes by a place.
    pd::GiftGame g;
    g.stamina = *stamina;
    if (!ps.put_game(k.role.id, k.run.sub_id, stored_gift(g)).ok()) return Reason::service_fault;
    service::GameMoveReply out;
    out.board = board_of(g);
    return out;
  }

  // Plays or ends one step of the gift game. The stored board is loaded, the rules change the copy
  // `g`, and only then are goods, stamina, levels and the board written in one transaction. A
  // refused move returns before any write, so the stored board stays as it was.
  Answer<service::GameMoveReply> gift_move(const service::GameMoveRequest& req, bool end) {
    auto m = move_call(req, pd::kGiftBox, pd::kGiftSide, end);
    if (!m.ok()) return m.reason();
    const Call& k = m.value().call;
    PrizeStore ps(db());
    const int64_t id = k.role.id;
    const int32_t sub = k.run.sub_id;
    auto game = gift_of(m.value().game);
    auto stamina = game.ok() ? stamina_today(k) : Result<int32_t>(game.error());
    auto held = stamina.ok() ? props_held(id, k.rules->gift.prop_uses) : Result<std::set<int32_t>>(stamina.error());
    if (!held.ok()) return Reason::service_fault;
    pd::GiftRun run;
    run.props_held = *held;
    // Collects the levels this role has made before in the run, in whatever game, so that the
    // rules can tell a first time from a repeat.
    for (const GiftLevelOf& l : levels()) {
      auto made = ps.count(id, sub, l.key);
      if (!made.ok()) return Reason::service_fault;
      if (*made) run.levels_made.insert(l.lev);
    }
    pd::GiftGame g = std::move(*game);
    g.stamina = *stamina;  // the day's, whatever the day the game began
    const pd::GiftStep step = pd::gift_apply(k.rules->gift, g, run, m.value().move, *s_.random_);
    if (step.refused) return reason_of(*step.refused);
    service::GameMoveReply out;
    out.points = step.points;
    if (step.placed) {
      out.placed_row = step.placed->row;
      out.placed_col = step.placed->col;
    }
    if (step.prop_spent) out.spent = {{step.prop_spent, 1}};
    out.granted = credits(step.rewards);
    SqlTransaction tx(db());
    // No cannot_pay is needed: the single price is one prop, and the rules were given the set of
    // props held. The stamina is written back as what was used: starting at 18 of 30, a move that
    // takes 1 leaves 17 and stores 13.
    if (!tx.started().ok() || !trade(id, out.spent, out.granted) ||
        !ps.set_count(id, sub, "stamina_used", k.rules->daily_stamina - g.stamina, s_.today()).ok()) {
      return Reason::service_fault;
    }
    // Writes the marks read back through levels(), under the same "made " key, so a level counts
    // as first once per run and not once per game.
    for (int32_t lev : step.first_levels) {
      if (!ps.set_count(id, sub, "made " + std::to_string(lev), 1).ok()) return Reason::service_fault;
    }
    // Either the score is booked and the game removed, or the changed board is stored for the next
    // move. A finished board reaches the client through the reply alone, as it is no longer kept.
    const Status kept = g.over ? finish(k, "gift", g.score) : ps.put_game(id, sub, stored_gift(g));
    if (!kept.ok() || !tx.commit().ok()) return Reason::service_fault;
    out.board = board_of(g);
    return out;
  }

  // Deals a new pets board and charges one game for it. The charge and the board commit together,
  // so a role can neither lose a game without getting a board nor get a board without being
  // charged.
  Answer<service::GameMoveReply> pets_start(const service::PrizeRunRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, {pd::kPetsMatch});
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    PrizeStore ps(db());
    const std::string day = s_.today();
    auto open = ps.game(k.role.id, k.run.sub_id);
    auto games = open.ok() ? ps.count(k.role.id, k.run.sub_id, "games", day) : Result<int64_t>(open.error());
    auto extra = games.ok() ? ps.count(k.role.id, k.run.sub_id, "extra") : Result<int64_t>(games.error());
    if (!extra.ok()) return Reason::service_fault;
    if (*open) return Reason::no_game;
    // The day's free games first, then one bought.
    const bool free = *games < k.rules->free_pet_games;
    // A bought game is used up by lowering "extra". "bought" is left as it is, because it sets the
    // price of the next purchase and not the number of games in hand.
    if (!free && *extra <= 0) return Reason::at_cap;
    const pd::PetsGame g = pd::pets_deal(*s_.random_);
    SqlTransaction tx(db());
    if (!tx.started().ok() ||
        !(free ? ps.set_count(k.role.id, k.run.sub_id, "games", *games + 1, day)
               : ps.set_count(k.role.id, k.run.sub_id, "extra", *extra - 1))
             .ok() ||
        !ps.put_game(k.role.id, k.run.sub_id, stored_pets(g)).ok() || !tx.commit().ok()) {
      return Reason::service_fault;
    }
    service::GameMoveReply out;
    out.board = board_of(g);
    return out;
  }

  // Plays or ends one step of the pets game, on the same plan as gift_move but without stamina or
  // levels. Moves left are part of the stored game, and goods are granted only by the step that
  // ends it.
  Answer<service::GameMoveReply> pets_move(const service::GameMoveRequest& req, bool end) {
    auto m = move_call(req, pd::kPetsMatch, pd::kPetsSide, end);
    if (!m.ok()) return m.reason();
    const Call& k = m.value().call;
    PrizeStore ps(db());
    const int64_t id = k.role.id;
    const int32_t sub = k.run.sub_id;
    auto game = pets_of(m.value().game);
    auto held = game.ok() ? props_held(id, k.rules->pets.prop_uses) : Result<std::set<int32_t>>(game.error());
    if (!held.ok()) return Reason::service_fault;
    pd::PetsGame g = std::move(*game);
    const pd::PetsStep step = pd::pets_apply(k.rules->pets, g, *held, m.value().move, *s_.random_);
    if (step.refused) return reason_of(*step.refused);
    service::GameMoveReply out;
    out.points = step.points;
    out.cleared = step.cleared;
    out.chains = step.chains;
    if (step.prop_spent) out.spent = {{step.prop_spent, 1}};
    if (g.over) {
      // The tokens of the highest star row reached only.
      if (const pd::PetsStarRow* stars = pd::pets_stars(k.rules->cfg.pets_star, g.score)) {
        out.stars = stars->star;
        out.granted = credits(stars->reward);
      }
    }
    SqlTransaction tx(db());
    if (!tx.started().ok() || !trade(id, out.spent, out.granted)) {
      return Reason::service_fault;
    }
    const Status kept = g.over ? finish(k, "pets", g.score) : ps.put_game(id, sub, stored_pets(g));
    if (!kept.ok() || !tx.commit().ok()) return Reason::service_fault;
    out.board = board_of(g);
    return out;
  }

  // Sells one more game for a later pets_start. The price depends on how many were bought today,
  // and running out of price rows is the daily cap. With 1 bought today and 2 in hand, a purchase
  // stores 2 and 3.
  Answer<service::PrizeChange> pets_buy_game(const service::PrizeRunRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, {pd::kPetsMatch});
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    PrizeStore ps(db());
    const std::string day = s_.today();
    auto bought = ps.count(k.role.id, k.run.sub_id, "bought", day);
    auto extra = bought.ok() ? ps.count(k.role.id, k.run.sub_id, "extra") : Result<int64_t>(bought.error());
    if (!extra.ok()) return Reason::service_fault;
    const auto price = pd::extra_game_price(k.rules->cfg.petsvip_buy, static_cast<int32_t>(*bought));
    if (!price) return Reason::at_cap;
    service::PrizeChange change;
    // A price of 0 leaves the list empty, so the purchase goes through without gold.
    if (*price > 0) change.spent = {{kGold, *price}};
    if (auto no = cannot_pay(k.role.id, change.spent)) return *no;
    SqlTransaction tx(db());
    if (!tx.started().ok() || !WardrobeStore(db()).spend(k.role.id, change.spent).ok() ||
        !ps.set_count(k.role.id, k.run.sub_id, "bought", *bought + 1, day).ok() ||
        !ps.set_count(k.role.id, k.run.sub_id, "extra", *extra + 1).ok() || !tx.commit().ok()) {
      return Reason::service_fault;
    }
    return with_state(k, std::move(change));
  }

  // ---- Ladders and shops on the frame's ledgers ----------------------------------------------

  Answer<service::PrizeChange> claim(const service::PrizeClaimRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id,
                  {pd::kNationalTreasure, pd::kPalaceTreasure, pd::kGiftBox, pd::kLantern, pd::kPetsMatch});
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    const pd::PrizeDrawsCfg& cfg = k.rules->cfg;
    PrizeStore ps(db());
    OperateStore os(db());
    // Which count the table's ladder is on, and the rows it pays.
    const char* counted = nullptr;
    const std::vector<pd::LadderStep>* steps = nullptr;
    const std::vector<pd::ScoreLevelRow>* levels = nullptr;
    const int32_t t = k.run.type;
    if (t == pd::kNationalTreasure && req.table == "act_sub_national_treasure_rank") {
      counted = "draws", steps = &cfg.national_rank;
    } else if (t == pd::kPalaceTreasure && req.table == "act_sub_palace_treasure_target") {
      counted = "draws", steps = &cfg.palace_target;
    } else if (t == pd::kGiftBox && req.table == "act_sub_gift_target") {
      // The two gift tables read different counts: the target ladder goes by the best single game,
      // the reward levels by the total of all finished games.
      counted = "best", steps = &cfg.gift_target;
    } else if (t == pd::kGiftBox && req.table == "act_sub_gift_reward") {
      counted = "total", levels = &cfg.gift_reward;
    } else if (t == pd::kLantern && req.table == "act_sub_lantern_target") {
      counted = "points", steps = &cfg.lantern_target;
    } else if (t == pd::kPetsMatch && req.table == "act_sub_pets_reward") {
      counted = "total", levels = &cfg.pets_reward;
    } else {
      return Reason::unknown_id;
    }
    auto value = ps.count(k.role.id, k.run.sub_id, counted);
    if (!value.ok()) return Reason::service_fault;
    service::PrizeChange change;
    std::vector<std::string> kinds;  // ledger kinds claimed now
    if (steps) {
      const pd::LadderStep* step = nullptr;
      for (const pd::LadderStep& s : *steps) {
        // A step is addressed by its threshold, so `num` is both its id and the count it asks for.
        // If two rows share it, the later one is used.
        if (s.num == req.row) step = &s;
      }
      if (!step) return Reason::unknown_id;
      if (*value < step->num) return Reason::not_reached;
      auto claimed = os.claimed(k.role.id, k.run.sub_id, req.table, req.row, "");
      if (!claimed.ok()) return Reason::service_fault;
      if (*claimed) return Reason::already_claimed;
      change.granted = credits(step->reward);
      kinds.push_back(req.table);
    } else {
      // A score level by its `lev`: the normal track, and the special one once the
      // role has topped up in the run (claimable later when it tops up later).
      const pd::ScoreLevelRow* level = nullptr;
      for (const pd::ScoreLevelRow& l : *levels) {
        if (l.lev == req.row) level = &l;
      }
      if (!level) return Reason::unknown_id;
      if (*value < level->point) return Reason::not_reached;
      auto topped = topped_up(k);
      // The tracks are separate ledger entries, the special one under the table name plus "
      // special", so either can be claimed without the other. For a level at 500 points and a
      // total of 620, a first claim pays the normal track; after a top-up, a second claim on the
      // same row pays just the special one.
      auto normal = topped.ok() ? os.claimed(k.role.id, k.run.sub_id, req.table, req.row, "") : Result<bool>(false);
      auto special = normal.ok() ? os.claimed(k.role.id, k.run.sub_id, req.table + " special", req.row, "")
                                 : Result<bool>(false);
      if (!topped.ok() || !normal.ok() || !special.ok()) return Reason::service_fault;
      if (!*normal) {
        add_credits(change.granted, level->normal);
        kinds.push_back(req.table);
      }
      if (*topped && !*special && !level->special.empty()) {
        add_credits(change.granted, level->special);
        kinds.push_back(req.table + " special");
      }
      // Nothing new to pay: the normal track is taken, and the special one is taken, empty or not
      // yet unlocked by a top-up.
      if (kinds.empty()) return Reason::already_claimed;
    }
    SqlTransaction tx(db());
    if (!tx.started().ok()) return Reason::service_fault;
    // The ledger entries and the credit share a transaction, so goods cannot be credited while the
    // row stays open to another claim.
    for (const std::string& kind : kinds) {
      if (!os.add_claim(k.role.id, k.run.sub_id, kind, req.row, "").ok()) return Reason::service_fault;
    }
    if (!ActivityStore(db()).credit(k.role.id, change.granted).ok() || !tx.commit().ok()) {
      return Reason::service_fault;
    }
    return with_state(k, std::move(change));
  }

  // Buys `count` units of one shop row, with goods, points or both. Each shop table answers only
  // in runs of its own type, checked before the table is looked up.
  Answer<service::PrizeChange> buy(const service::PrizeBuyRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id, {pd::kWish, pd::kLantern, pd::kPetsMatch});
    if (!c.ok()) return c.reason();
    const Call& k = c.value();
    const int32_t t = k.run.type;
    const bool matches = (t == pd::kWish && req.table == "act_sub_wish_shop") ||
                         (t == pd::kLantern && req.table == "act_sub_lantern_shop") ||
                         (t == pd::kPetsMatch && req.table == "act_sub_pets_park");
    const std::vector<pd::ShopGoods>* shop = matches ? k.rules->cfg.shop(req.table) : nullptr;
    if (!shop) return Reason::unknown_id;
    const pd::ShopGoods* goods = pd::goods_of(*shop, req.goods);
    if (!goods) return Reason::unknown_id;
    if (req.count < 1 || req.count > 9999) return Reason::bad_request;
    OperateStore os(db());
    PrizeStore ps(db());
    auto bought = os.purchases(k.role.id, k.run.sub_id, req.goods);
    auto earned = bought.ok() ? ps.count(k.role.id, k.run.sub_id, "points") : Result<int64_t>(bought.error());
    auto spent_points =
        earned.ok() ? ps.count(k.role.id, k.run.sub_id, "points_spent") : Result<int64_t>(earned.error());
    if (!spent_points.ok()) return Reason::service_fault;
    const auto purchase = pd::shop_purchase(*goods, static_cast<int32_t>(*bought), req.count);
    // Judged with the units already bought and the whole count asked for; a purchase is made in
    // full or not at all.
    if (!purchase) return Reason::sold_out;
    service::PrizeChange change;
    change.spent = credits(purchase->spend);
    change.granted = credits(purchase->grant);
    if (auto no = cannot_pay(k.role.id, change.spent)) return *no;
    // The lantern shop spends points earned and not yet spent.
    if (*earned - *spent_points < purchase->points) return Reason::short_of_goods;
    SqlTransaction tx(db());
    if (!tx.started().ok() || !trade(k.role.id, change.spent, change.granted)) {
      return Reason::service_fault;
    }
    // The ledger takes one entry per unit, so that purchases() counts units and not requests; a
    // purchase of 3 adds 3 entries.
    for (int32_t i = 0; i < req.count; ++i) {
      if (!os.add_purchase(k.role.id, k.run.sub_id, req.goods).ok()) return Reason::service_fault;
    }
    if ((purchase->points > 0 &&
         !ps.set_count(k.role.id, k.run.sub_id, "points_spent", *spent_points + purchase->points).ok()) ||
        !tx.commit().ok()) {
      return Reason::service_fault;
    }
    return with_state(k, std::move(change));
  }

  // Accepts all eight run types and, unlike the other handlers, runs that have ended, so a role
  // can still see its result. Since call() pays first, the rankings of such a run are settled by
  // the time its state is read.
  Answer<service::PrizeState> draw_state(const service::PrizeRunRequest& req) {
    auto c = call(req.session, req.zone_id, req.sub_id,
                  {pd::kNationalTreasure, pd::kOptionalDraw, pd::kPalaceTreasure, pd::kWish, pd::kSmashEgg,
                   pd::kGiftBox, pd::kLantern, pd::kPetsMatch},
                  true);
    if (!c.ok()) return c.reason();
    return state_answer(c.value());
  }

 private:
  struct GiftLevelOf {
    int32_t lev;
    std::string key;
  };
  // Pairs each gift level in the table with the name of the count that marks it as made. It reads
  // the service's tables directly, so it needs a call() that succeeded earlier in the request;
  // before that the pointer may be null.
  std::vector<GiftLevelOf> levels() {
    std::vector<GiftLevelOf> out;
    for (const pd::GiftLevelRow& l : s_.prize_->cfg.gift_box) out.push_back({l.lev, "made " + std::to_string(l.lev)});
    return out;
  }
  platform::SqliteDb& db() { return *s_.store_->db(); }
  int64_t now_s() { return s_.scheduler_.clock().unix_seconds(); }

  LocalGameService& s_;
};

// ---- The requests ------------------------------------------------------------------------------

void LocalGameService::draw_state(const service::PrizeRunRequest& request,
                                  service::Callback<service::PrizeState> done) {
  answer(PrizeDesk(*this).draw_state(request), std::move(done));
}
void LocalGameService::treasure_pick(const service::TreasurePickRequest& request,
                                     service::Callback<service::PrizeState> done) {
  answer(PrizeDesk(*this).pick(request), std::move(done));
}
void LocalGameService::treasure_draw(const service::TreasureDrawRequest& request,
                                     service::Callback<service::PrizeChange> done) {
  answer(PrizeDesk(*this).treasure_draw(request), std::move(done));
}
void LocalGameService::optional_draw(const service::PrizeRunRequest& request,
                                     service::Callback<service::PrizeChange> done) {
  answer(PrizeDesk(*this).optional_draw(request), std::move(done));
}
void LocalGameService::wish_choose(const service::WishChooseRequest& request,
                                   service::Callback<service::PrizeState> done) {
  answer(PrizeDesk(*this).wish_choose(request), std::move(done));
}
void LocalGameService::wish(const service::PrizeRunRequest& request, service::Callback<service::PrizeChange> done) {
  answer(PrizeDesk(*this).wish(request), std::move(done));
}
void LocalGameService::egg_smash(const service::EggSmashRequest& request,
                                 service::Callback<service::PrizeChange> done) {
  answer(PrizeDesk(*this).egg_smash(request), std::move(done));
}
void LocalGameService::lantern_light(const service::LanternLightRequest& request,
                                     service::Callback<service::PrizeChange> done) {
  answer(PrizeDesk(*this).lantern_light(request), std::move(done));
}
void LocalGameService::gift_start(const service::PrizeRunRequest& request,
                                  service::Callback<service::GameMoveReply> done) {
  answer(PrizeDesk(*this).gift_start(request), std::move(done));
}
void LocalGameService::gift_move(const service::GameMoveRequest& request,
                                 service::Callback<service::GameMoveReply> done) {
  answer(PrizeDesk(*this).gift_move(request, false), std::move(done));
}
void LocalGameService::gift_end(const service::PrizeRunRequest& request,
                                service::Callback<service::GameMoveReply> done) {
  // The shared handler takes a move request, so one is made up here. The flag does the ending; the
  // text "end" is not parsed.
  answer(PrizeDesk(*this).gift_move({request.session, request.zone_id, request.sub_id, "end"}, true), std::move(done));
}
void LocalGameService::pets_start(const service::PrizeRunRequest& request,
                                  service::Callback<service::GameMoveReply> done) {
  answer(PrizeDesk(*this).pets_start(request), std::move(done));
}
void LocalGameService::pets_move(const service::GameMoveRequest& request,
                                 service::Callback<service::GameMoveReply> done) {
  answer(PrizeDesk(*this).pets_move(request, false), std::move(done));
}
void LocalGameService::pets_end(const service::PrizeRunRequest& request,
                                service::Callback<service::GameMoveReply> done) {
  // Ends through pets_move, so a game given up early still has its score booked and its stars paid
  // like one played out.
  answer(PrizeDesk(*this).pets_move({request.session, request.zone_id, request.sub_id, "end"}, true), std::move(done));
}
void LocalGameService::pets_buy_game(const service::PrizeRunRequest& request,
                                     service::Callback<service::PrizeChange> done) {
  answer(PrizeDesk(*this).pets_buy_game(request), std::move(done));
}
// A ladder or shop of the festivals' sections answers for its own tables; the prize
// runs' ledgers for the rest.
void LocalGameService::operate_claim(const service::PrizeClaimRequest& request,
                                     service::Callback<service::PrizeChange> done) {
  // Asked in this order, and the first section that returns an answer decides, a refusal included.
  // An empty optional means the request is not that section's, and the next is tried. A table none
  // of them takes ends at the prize desk, which answers unknown_id if it does not know it either.
  for (auto section : {&LocalGameService::festival_section_claim, &LocalGameService::festival_games_claim,
                       &LocalGameService::small_games_claim}) {
    if (auto a = (this->*section)(request)) return answer(std::move(*a), std::move(done));
  }
  answer(PrizeDesk(*this).claim(request), std::move(done));
}
void LocalGameService::operate_buy(const service::PrizeBuyRequest& request,
                                   service::Callback<service::PrizeChange> done) {
  // The same order as for claims, so a table name should belong to one section alone: a later
  // section would not be reached for a name an earlier one answers.
  for (auto section : {&LocalGameService::festival_section_buy, &LocalGameService::festival_games_buy,
                       &LocalGameService::small_games_buy}) {
    if (auto a = (this->*section)(request)) return answer(std::move(*a), std::move(done));
  }
  answer(PrizeDesk(*this).buy(request), std::move(done));
}

}  // namespace court::localservice
