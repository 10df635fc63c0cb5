// The timed operations' requests: runs, the lucky cat, fixed gold, the chest bonus,
// race tiers, rankings (the top-up ranking paid once after its end), the group buy
// and the lucky days. Every decision comes from modules/activate_operate's rules;
// goods move in the decision's one transaction.
#include <algorithm>

#include "common/data_manager.h"
#include "localservice/activity_store.h"
#include "localservice/answer_parts.h"
#include "localservice/local_game_service.h"
#include "localservice/operate_service.h"
#include "localservice/operate_store.h"
#include "localservice/wardrobe_service.h"
#include "modules/activate_operate/activate_operate_rules.h"

namespace court::localservice {

namespace ops = modules::activate_operate;
using service::Answer;
using service::Reason;

namespace {

// Goods ids, used in the same lists as other goods when a price is spent or a grant is credited.
// The cat takes kGold and gives kCoin; the fixed gold and the group-buy price are in kGold.
constexpr int32_t kCoin = 10000;
constexpr int32_t kGold = 10001;

// A type counts as a race when the rules have a rank key for it, so the rules decide and no second
// list of types is kept here.
bool is_race(int32_t type) { return !ops::race_rank_key(type).empty(); }

// The counter an operator sets for a race no service value counts.
std::string counter_of_race(int32_t type) {
  // The level and combat races end in the default and get an empty name. Their values come from
  // the role itself, so callers handle those two types before they ask for a counter.
  switch (type) {
    case ops::kCharmRace: return "charm";
    case ops::kGuildRace: return "guild";
    case ops::kPartnerRace: return "partner";
    case ops::kLuckyRanking: return "lucky";
    default: return {};
  }
}

}  // namespace

// ---- Start-up -----------------------------------------------------------------------

void LocalGameService::start_operate() {
  // Loads the rule tables once and publishes them through operate_. A table that can't be read
  // closes the whole store and keeps the error in store_error_, which the operator hooks then
  // return as their answer.
  if (!store_) return;
  common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir, Region::zh_cn);
  // Each load runs only if the one before it worked, and otherwise carries its error along. The
  // single check of `gold` therefore covers all three.
  auto cfg = ops::ActivateOperateCfg::load(data);
  auto cat = cfg.ok() ? cfg->cat() : Result<ops::CatParams>(cfg.error());
  auto gold = cat.ok() ? cfg->fix_gold() : Result<std::vector<common::SpanAmount>>(cat.error());
  if (!gold.ok()) {
    store_.reset();
    store_error_ = gold.error();
    return;
  }
  // cfg is moved away only after the cat's parameters and the fixed gold have been read from it.
  // operate_ is set last, so a non-null operate_ means all three parts are filled.
  auto rules = std::make_shared<OperateRules>();
  rules->cfg = std::move(*cfg);
  rules->cat = std::move(*cat);
  rules->fix_gold = std::move(*gold);
  operate_ = std::move(rules);
  refresh_lucky_day();
}

// Chooses the one lucky-day run kept in lucky_. With runs 50-200, 80-150 and 300-400, a refresh at
// 100 picks 80-150, one at 160 picks 50-200 and one at 250 picks 300-400. If the runs can't be
// read, the earlier choice stays.
void LocalGameService::refresh_lucky_day() {
  if (!store_) return;
  auto runs = OperateStore(*store_->db()).all_runs();
  if (!runs.ok()) return;
  const int64_t now = scheduler_.clock().unix_seconds();
  // The one holding now, else the next to start: the wardrobe's bonuses read one run.
  std::optional<common::LuckyRun> holding, next;
  for (const service::OperateRun& r : *runs) {
    if (r.type != ops::kLuckyDays || r.end <= now) continue;
    const common::LuckyRun run{r.sub_id, r.start, r.end};
    if (r.start <= now) {
      // Among overlapping runs the latest start wins; on equal starts the first one in the list
      // stays.
      if (!holding || r.start > holding->from) holding = run;
    } else if (!next || r.start < next->from) {
      next = run;
    }
  }
  // With no run holding or waiting, this empties lucky_.
  lucky_ = holding ? holding : next;
}

// ---- Payment of ended top-up rankings ---------------------------------------------

Status LocalGameService::pay_ended_topup_rankings() {
  // Each ended run is paid in a transaction of its own. If a later run fails, the earlier ones
  // stay paid, and the next call passes over them and tries the failed one again.
  OperateStore os(*store_->db());
  auto runs = os.all_runs();
  if (!runs.ok()) return runs.error();
  const int64_t now = scheduler_.clock().unix_seconds();
  for (const service::OperateRun& run : *runs) {
    if (run.type != ops::kTopUpRanking || run.end > now) continue;
    // Checked inside the transaction: another service on the file may have paid it.
    SqlTransaction tx(*store_->db());
    if (!tx.started().ok()) return tx.started();
    auto paid = os.paid(run.sub_id);
    if (!paid.ok()) return paid.error();
    if (*paid) continue;
    // Payment and commit share the transaction that read the paid state, so a failure before the
    // commit leaves this run's payment undone as a whole.
    if (auto st = pay_topup_ranking(*store_->db(), operate_->cfg.charge_rank(), run, now); !st.ok()) return st;
    if (auto st = tx.commit(); !st.ok()) return st;
  }
  return Status::success();
}

// ---- Requests ------------------------------------------------------------------------

Answer<service::RoleInfo> LocalGameService::operate_role(const std::string& session, int64_t zone_id) {
  // The common gate of the requests below. It settles the role first, so a refused session starts
  // no payment. The handlers then use operate_ without testing it, because it was tested here.
  // Ended rankings are paid on this path, before the request reads any goods; if that payment
  // fails, the request is answered with service_fault, whatever it asked for.
  auto role = wardrobe_role(session, zone_id);
  if (!role.ok()) return role;
  if (!operate_ || !pay_ended_topup_rankings().ok()) return Reason::service_fault;
  return role;
}

// This entry and the ones after it share one form: the do_ function works out the whole result
// first, then answer() takes it together with the callback.
void LocalGameService::operate_runs(const service::OperateRunsRequest& request,
                                    service::Callback<service::OperateRuns> done) {
  answer(do_operate_runs(request), std::move(done));
}
void LocalGameService::cat_draw(const service::CatDrawRequest& request, service::Callback<service::CatDrawReply> done) {
  answer(do_cat_draw(request), std::move(done));
}
void LocalGameService::fixed_gold_claim(const service::OperateClaimRequest& request,
                                        service::Callback<service::OperateGrant> done) {
  answer(do_fixed_gold_claim(request), std::move(done));
}
void LocalGameService::chest_bonus_claim(const service::OperateClaimRequest& request,
                                         service::Callback<service::OperateGrant> done) {
  answer(do_chest_bonus_claim(request), std::move(done));
}
void LocalGameService::tier_claim(const service::OperateClaimRequest& request,
                                  service::Callback<service::OperateGrant> done) {
  answer(do_tier_claim(request), std::move(done));
}
void LocalGameService::ranking(const service::RankingRequest& request, service::Callback<service::RankingReply> done) {
  answer(do_ranking(request), std::move(done));
}
void LocalGameService::group_buy(const service::GroupBuyRequest& request,
                                 service::Callback<service::GroupBuyReply> done) {
  answer(do_group_buy(request), std::move(done));
}
void LocalGameService::lucky_days(const service::OperateRunsRequest& request,
                                  service::Callback<service::LuckyDaysReply> done) {
  answer(do_lucky_days(request), std::move(done));
}

namespace {

// The run `sub_id` when it is of one of `types` and holds at `now`; else not_running.
Answer<service::OperateRun> running_run(OperateStore& os, int32_t sub_id, std::initializer_list<int32_t> types,
                                        int64_t now) {
  // A missing run, one outside its time and one of another type all give not_running. The type
  // check keeps a sub_id of, say, a group buy from being used to claim a race tier.
  auto run = os.run(sub_id);
  if (!run.ok()) return Reason::service_fault;
  if (!*run || (*run)->start > now || (*run)->end <= now) return Reason::not_running;
  if (std::find(types.begin(), types.end(), (*run)->type) == types.end()) return Reason::not_running;
  return **run;
}

// Accepted while the role has not claimed the row; else already_claimed.
Answer<service::Accepted> unclaimed(OperateStore& os, int64_t role_id, int32_t sub_id, const std::string& kind,
                                    int64_t row, const std::string& day) {
  // A claim is known by role, sub_id, kind, row and day together. An empty day makes it once per
  // run, while the chest passes today's date and so opens again the next day. Callers must give
  // add_claim the same five values, or this check won't find the claim later.
  auto claimed = os.claimed(role_id, sub_id, kind, row, day);
  if (!claimed.ok()) return Reason::service_fault;
  if (*claimed) return Reason::already_claimed;
  return service::Accepted{};
}

}  // namespace

Answer<service::OperateRuns> LocalGameService::do_operate_runs(const service::OperateRunsRequest& request) {
  auto role = operate_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  auto runs = OperateStore(*store_->db()).runs_at(scheduler_.clock().unix_seconds());
  if (!runs.ok()) return Reason::service_fault;
  return service::OperateRuns{std::move(*runs)};
}

// Makes one draw: finds the running cat, lets the rules choose between a free and a paid draw,
// then moves gold and coin and stores the new counts together.
Answer<service::CatDrawReply> LocalGameService::do_cat_draw(const service::CatDrawRequest& request) {
  auto role = operate_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const service::RoleInfo& r = role.value();
  const int64_t now = scheduler_.clock().unix_seconds();
  OperateStore os(*store_->db());
  auto runs = os.runs_at(now);
  if (!runs.ok()) return Reason::service_fault;
  const service::OperateRun* run = nullptr;
  bool halved = false;
  for (const service::OperateRun& x : *runs) {
    // The request names no run, so the first running cat in the list is used, and its sub_id is
    // the one the counts are kept under.
    if (x.type == ops::kLuckyCat && !run) run = &x;
    // The lower price needs more than a running lucky day: it has to be the one tied to the cat,
    // and bonus_holds also weighs the role's level.
    if (x.type == ops::kLuckyDays && x.sub_id == ops::kLuckyCatLuckyDay) {
      halved = wardrobe_->lucky_days.bonus_holds(ops::kLuckyCatLuckyDay,
                                                 common::LuckyRun{x.sub_id, x.start, x.end}, now, r.level);
    }
  }
  if (!run) return Reason::not_running;
  auto stored = os.cat(r.id, run->sub_id);
  if (!stored.ok()) return Reason::service_fault;
  StoredCat cat = *stored;
  const std::string day = today();
  // The free draws and the paid price start again each service day.
  if (cat.day != day) cat = StoredCat{day, 0, 0, cat.last_free_at};
  const ops::CatParams& p = operate_->cat;
  const ops::CatNext next = ops::cat_next(p, {cat.free_used, cat.paid_used, cat.last_free_at}, now, halved);
  // The multiplier is drawn before anything is spent, so a failed draw costs the role nothing.
  auto multiplier = ops::cat_multiplier(p, *random_);
  if (!multiplier.ok()) return Reason::service_fault;
  service::CatDrawReply out;
  out.free = next.free;
  out.price = next.free ? 0 : next.price;
  out.multiplier = *multiplier;
  // A yield of 300 with a multiplier of 2 gives 600, and that same figure is both credited and
  // reported.
  out.coin = ops::cat_yield(p, r.level) * *multiplier;
  WardrobeStore ws(*store_->db());
  // Checked ahead of the transaction so that too little gold is answered with short_of_goods; a
  // spend that fails later can only be reported as service_fault. Free draws have price 0 and skip
  // this.
  if (out.price > 0) {
    auto goods = ws.goods(r.id);
    if (!goods.ok()) return Reason::service_fault;
    if (short_of(*goods, {{kGold, out.price}})) return Reason::short_of_goods;
  }
  // Only the local copy changes here, so a failed transaction leaves the stored counts as they
  // were. A free draw leaves paid_used alone and doesn't move the paid price on.
  if (next.free) {
    ++cat.free_used;
    cat.last_free_at = now;
  } else {
    ++cat.paid_used;
  }
  // Gold, coin and counts are committed together; apart, a role could pay without a yield or keep
  // a free draw it had already used.
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  if (out.price > 0 && !ws.spend(r.id, {{kGold, out.price}}).ok()) return Reason::service_fault;
  if (!ws.credit(r.id, {{kCoin, out.coin}}).ok() || !os.put_cat(r.id, run->sub_id, cat).ok()) {
    return Reason::service_fault;
  }
  if (!tx.commit().ok()) return Reason::service_fault;
  // Asked again with the new counts, to tell the role what comes next. next_price is always that
  // of the next paid draw, even when a free one is left: with paid_used at 2 it is the price of
  // the third.
  const ops::CatNext after = ops::cat_next(p, {cat.free_used, cat.paid_used, cat.last_free_at}, now, halved);
  out.free_left = after.free_left;
  out.wait = after.wait;
  out.next_price = ops::cat_paid_price(p, cat.paid_used + 1, halved);
  return out;
}

// The request carries no choice of day: the day is worked out from the clock, so an amount not
// claimed on its day can't be asked for later.
Answer<service::OperateGrant> LocalGameService::do_fixed_gold_claim(const service::OperateClaimRequest& request) {
  auto role = operate_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const int64_t now = scheduler_.clock().unix_seconds();
  OperateStore os(*store_->db());
  auto run = running_run(os, request.sub_id, {ops::kFixedGold}, now);
  if (!run.ok()) return run.reason();
  // Day 1 is the run's first service day; each day's amount is claimed on its day.
  const int64_t d = service_day(now, settings_.utc_offset_minutes) -
                    service_day(run.value().start, settings_.utc_offset_minutes) + 1;
  const auto amount = ops::fixed_gold_of_day(operate_->fix_gold, d);
  // A day past the table's amounts, or one with an amount of 0, has nothing to claim.
  if (!amount || *amount <= 0) return Reason::not_reached;
  // The day number serves as the claim's row, which keeps the days of one run apart; the day text
  // stays empty.
  if (auto open = unclaimed(os, role.value().id, request.sub_id, "gold", d, ""); !open.ok()) return open.reason();
  service::OperateGrant out;
  out.granted = {{kGold, *amount}};
  SqlTransaction tx(*store_->db());
  // The steps stop at the first failure, so the commit is reached only when both the claim and the
  // credit were written.
  if (!tx.started().ok() || !os.add_claim(role.value().id, request.sub_id, "gold", d, "").ok() ||
      !ActivityStore(*store_->db()).credit(role.value().id, out.granted).ok() || !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return out;
}

Answer<service::OperateGrant> LocalGameService::do_chest_bonus_claim(const service::OperateClaimRequest& request) {
  auto role = operate_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const int64_t now = scheduler_.clock().unix_seconds();
  OperateStore os(*store_->db());
  auto run = running_run(os, request.sub_id, {ops::kChestBonus}, now);
  if (!run.ok()) return run.reason();
  const ops::ChestBonusRow* row = nullptr;
  // A chest is named by its own points value, so the number in the request both finds the row and
  // is the score to reach.
  for (const auto& c : operate_->cfg.chest_bonus()) {
    if (c.value == request.value) row = &c;
  }
  if (!row) return Reason::unknown_id;
  const int64_t role_id = role.value().id;
  const std::string day = today();
  // The transaction opens before the points are read, so the reading, the claim check and the
  // credit belong together. ensure_day comes before as.day, which takes no date, so that the
  // points read are those of `day`.
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  ActivityStore as(*store_->db());
  if (!as.ensure_day(role_id, day).ok()) return Reason::service_fault;
  auto state = as.day(role_id);
  if (!state.ok()) return Reason::service_fault;
  if (state->points < row->value) return Reason::not_reached;
  // Today's date is part of this claim, so each chest can be taken once per service day while the
  // run lasts.
  if (auto open = unclaimed(os, role_id, request.sub_id, "chest", row->value, day); !open.ok()) return open.reason();
  service::OperateGrant out;
  out.granted = credits(row->reward);
  if (!os.add_claim(role_id, request.sub_id, "chest", row->value, day).ok() || !as.credit(role_id, out.granted).ok() ||
      !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return out;
}

Answer<service::OperateGrant> LocalGameService::do_tier_claim(const service::OperateClaimRequest& request) {
  auto role = operate_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const service::RoleInfo& r = role.value();
  const int64_t now = scheduler_.clock().unix_seconds();
  OperateStore os(*store_->db());
  // Only these five races pay tiers. A sub_id of the lucky or the top-up ranking gets not_running
  // here, though do_ranking answers for both.
  auto run = running_run(os, request.sub_id,
                         {ops::kCombatRace, ops::kLevelRace, ops::kGuildRace, ops::kPartnerRace, ops::kCharmRace}, now);
  if (!run.ok()) return run.reason();
  auto tiers = operate_->cfg.race_tiers(run.value().type);
  if (!tiers.ok()) return Reason::service_fault;
  const common::TargetTier* tier = nullptr;
  for (const auto& t : *tiers) {
    if (t.k == request.value) tier = &t;
  }
  if (!tier) return Reason::unknown_id;
  // The value comes from one of three places: the role's level, its combat power worked out now,
  // or the counter stored for this run. A role without a counter row stands at 0.
  int64_t value = 0;
  if (run.value().type == ops::kLevelRace) {
    value = r.level;
  } else if (run.value().type == ops::kCombatRace) {
    auto progress = role_progress(r);
    if (!progress.ok()) return Reason::service_fault;
    value = progress->combat_power;
  } else {
    auto c = os.counter(r.id, request.sub_id, counter_of_race(run.value().type));
    if (!c.ok()) return Reason::service_fault;
    value = *c ? (*c)->value : 0;
  }
  // The threshold itself is enough: with 1000 asked, 999 is refused and 1000 passes. The claim
  // below has no day, so a tier is paid once per run.
  if (value < tier->threshold) return Reason::not_reached;
  if (auto open = unclaimed(os, r.id, request.sub_id, "tier", tier->k, ""); !open.ok()) return open.reason();
  service::OperateGrant out;
  out.granted = credits(tier->reward);
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok() || !os.add_claim(r.id, request.sub_id, "tier", tier->k, "").ok() ||
      !ActivityStore(*store_->db()).credit(r.id, out.granted).ok() || !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return out;
}

// Gathers the entrants from the source that fits the run's type, has the rules place them, then
// picks out the listed places and the asking role's own line.
Answer<service::RankingReply> LocalGameService::do_ranking(const service::RankingRequest& request) {
  auto role = operate_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const int64_t now = scheduler_.clock().unix_seconds();
  OperateStore os(*store_->db());
  auto run = os.run(request.sub_id);
  if (!run.ok()) return Reason::service_fault;
  // A ranking shows from its start on, its end included: the top-up ranking is
  // read after it closed.
  if (!*run || (*run)->start > now) return Reason::not_running;
  const int32_t type = (*run)->type;
  if (!is_race(type) && type != ops::kLuckyRanking && type != ops::kTopUpRanking) return Reason::not_running;
  std::vector<common::RankPlace> places;
  if (type == ops::kTopUpRanking) {
    // Top-ups are taken from the run's own start and end, not from now, so asking after the close
    // still ranks the same span.
    auto entrants = os.topups((*run)->start, (*run)->end);
    if (!entrants.ok()) return Reason::service_fault;
    places = ops::topup_ranking(operate_->cfg.charge_rank(), std::move(*entrants));
  } else {
    auto n = operate_->cfg.race_places(type);
    if (!n.ok()) return Reason::service_fault;
    std::vector<common::RankEntrant> entrants;
    if (type == ops::kLevelRace || type == ops::kCombatRace) {
      // No stored counter exists for these two races, so each role is loaded and valued at the
      // time of the request. One role that can't be read fails the whole ranking, as leaving it
      // out would move the others up.
      auto ids = role_ids(*store_->db(), "SELECT id FROM roles WHERE id > ? ORDER BY id", 0);
      RoleStore* rs = roles();
      if (!ids.ok() || !rs) return Reason::service_fault;
      for (int32_t id : *ids) {
        auto other = rs->role_by_id(id);
        if (!other.ok() || !*other) return Reason::service_fault;
        int64_t value = (*other)->level;
        if (type == ops::kCombatRace) {
          auto progress = role_progress(**other);
          if (!progress.ok()) return Reason::service_fault;
          value = progress->combat_power;
        }
        // The last field is 0 for each of these entrants, so it can't set roles with equal values
        // apart.
        entrants.push_back({id, value, 0});
      }
    } else {
      auto counted = os.counters(request.sub_id, counter_of_race(type));
      if (!counted.ok()) return Reason::service_fault;
      entrants = std::move(*counted);
    }
    places = ops::race_ranking(*n, std::move(entrants));
  }
  service::RankingReply out;
  // An entrant without a place is left out of the list but still learns its own value, with
  // own_place 0. A role that isn't among the entrants keeps the reply's initial values.
  for (const common::RankPlace& p : places) {
    if (p.place) out.places.push_back({*p.place, p.role_id, p.value});
    if (p.role_id == role.value().id) {
      out.own_place = p.place.value_or(0);
      out.own_value = p.value;
    }
  }
  // The list goes out by place, whatever order the rules returned the entrants in.
  std::sort(out.places.begin(), out.places.end(),
            [](const service::RankingPlace& a, const service::RankingPlace& b) { return a.place < b.place; });
  if (type == ops::kTopUpRanking) {
    auto paid = os.paid(request.sub_id);
    if (!paid.ok()) return Reason::service_fault;
    out.paid = *paid;
  }
  return out;
}

// Sells one unit per request, at the price that the current number of buyers gives.
Answer<service::GroupBuyReply> LocalGameService::do_group_buy(const service::GroupBuyRequest& request) {
  auto role = operate_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const int64_t role_id = role.value().id;
  const int64_t now = scheduler_.clock().unix_seconds();
  OperateStore os(*store_->db());
  auto run = running_run(os, request.sub_id, {ops::kGroupBuy}, now);
  if (!run.ok()) return run.reason();
  const ops::GroupBuyRow* goods = operate_->cfg.goods(request.goods);
  if (!goods) return Reason::unknown_id;
  auto bought = os.purchases(role_id, request.sub_id, request.goods);
  // The count is read before this purchase is added, so the buyer pays the price shown for that
  // count. The reply's `buyers` is that earlier figure, while its `bought` already includes this
  // unit.
  auto buyers = bought.ok() ? os.buyers(request.sub_id, request.goods) : Result<int64_t>(bought.error());
  if (!buyers.ok()) return Reason::service_fault;
  // With a limit of 3, a role that has bought 2 may buy again and is told 3; its next request gets
  // sold_out.
  if (*bought >= goods->limit) return Reason::sold_out;
  const ops::GroupPrice price = ops::group_buy_price(*goods, *buyers);
  WardrobeStore ws(*store_->db());
  auto have = ws.goods(role_id);
  if (!have.ok()) return Reason::service_fault;
  if (short_of(*have, {{kGold, price.charged}})) return Reason::short_of_goods;
  service::GroupBuyReply out;
  out.percent = price.percent;
  // The exact price goes out as text, next to the amount of gold actually taken, which is the
  // figure used for the check and the spending.
  out.price = ops::price_text(price.exact);
  out.charged = price.charged;
  out.buyers = *buyers;
  out.bought = static_cast<int32_t>(*bought + 1);
  out.granted = credits(goods->item);
  SqlTransaction tx(*store_->db());
  // A charge of 0 skips the spending and still records the purchase, so it counts toward the
  // limit.
  if (!tx.started().ok() || (price.charged > 0 && !ws.spend(role_id, {{kGold, price.charged}}).ok()) ||
      !ws.credit(role_id, out.granted).ok() || !os.add_purchase(role_id, request.sub_id, request.goods).ok() ||
      !tx.commit().ok()) {
    return Reason::service_fault;
  }
  return out;
}

// Lists each lucky day running now, where lucky_ keeps only one. A day whose bonus doesn't hold
// for this role's level is still listed, with its flag false.
Answer<service::LuckyDaysReply> LocalGameService::do_lucky_days(const service::OperateRunsRequest& request) {
  auto role = operate_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const int64_t now = scheduler_.clock().unix_seconds();
  auto runs = OperateStore(*store_->db()).runs_at(now);
  if (!runs.ok()) return Reason::service_fault;
  service::LuckyDaysReply out;
  for (const service::OperateRun& r : *runs) {
    if (r.type != ops::kLuckyDays) continue;
    const bool holds = wardrobe_->lucky_days.bonus_holds(r.sub_id, common::LuckyRun{r.sub_id, r.start, r.end}, now,
                                                         role.value().level);
    out.days.push_back({r.sub_id, r.start, r.end, holds});
  }
  return out;
}

}  // namespace court::localservice
