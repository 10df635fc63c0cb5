// The festival fashion dungeon as the local service decides it: plays graded by the one
// grading function over owned wearables, best stars and scores kept, goals paid once,
// and the rankings of closed dungeon runs and making activities paid once by the
// frame's ranking at the first request after they close; each request one transaction.
#include <algorithm>

#include "common/data_manager.h"
#include "localservice/activity_store.h"
#include "localservice/answer_parts.h"
#include "localservice/festival_desk.h"
#include "localservice/operate_store.h"
#include "localservice/wardrobe_service.h"
#include "localservice/wardrobe_sets.h"
#include "modules/fashion/fashion_rules.h"
#include "modules/fashion_making/making_rules.h"

namespace court::localservice {

namespace fd = modules::festival_dungeon;
namespace fm = modules::fashion_making;
using service::Answer;
using service::Reason;

namespace {

// Shared by the payout and by the place shown in the state, so that both rank over the same number
// of places.
constexpr int32_t kDungeonPlaces = 10;
// Used for the payout; festival_making.cpp has its own copy for the place it shows, and the two
// have to match.
constexpr int32_t kMakingPlaces = 100;

// Counts of zero or less are left out, so the credits and the notices built from this list carry
// only real amounts.
std::vector<service::ItemCredit> credits_of(const std::vector<common::ItemCount>& items) {
  std::vector<service::ItemCredit> out;
  for (const auto& i : items) {
    if (i.count > 0) out.push_back({i.item_id, i.count});
  }
  return out;
}

// There is no default case; a value outside the listed ones falls through to bad_request.
Reason reason_of(fd::PlayRefusal why) {
  switch (why) {
    case fd::PlayRefusal::unknown_id: return Reason::unknown_id;
    case fd::PlayRefusal::not_running: return Reason::not_running;
    case fd::PlayRefusal::level_too_low: return Reason::level_too_low;
    case fd::PlayRefusal::not_open: return Reason::not_open;
    case fd::PlayRefusal::at_cap: return Reason::at_cap;
    case fd::PlayRefusal::not_owned: return Reason::not_owned;
  }
  return Reason::bad_request;
}

// An overload for goal claims, chosen by the refusal's type, so both handlers can write
// reason_of(*why).
Reason reason_of(fd::ClaimRefusal why) {
  switch (why) {
    case fd::ClaimRefusal::unknown_id: return Reason::unknown_id;
    case fd::ClaimRefusal::not_running: return Reason::not_running;
    case fd::ClaimRefusal::not_reached: return Reason::not_reached;
    case fd::ClaimRefusal::already_claimed: return Reason::already_claimed;
  }
  return Reason::bad_request;
}

// Places 1..n without minimums.
std::vector<int64_t> open_places(int32_t n) { return std::vector<int64_t>(static_cast<size_t>(n), 0); }

// The ledger name under which goal claims are stored and looked up. Under another name the
// existing claims would no longer be found, and goals already paid could be claimed again.
const char* const kGoalLedger = "festival_act_fashion_reward";

}  // namespace

// Times here come from the scheduler's clock, so opening, closing and stored times follow one
// source.
int64_t FestivalDesk::now_s() const { return s_.scheduler_.clock().unix_seconds(); }

// Reads the tables at the first call and keeps them in the service, because a desk is built anew
// for each request. The flag is set before reading, so a failed read is not tried again and later
// calls keep returning null. The returned pointer is owned by the service's shared pointer.
const FestivalRules* FestivalDesk::rules() {
  if (!s_.festival_tried_) {
    s_.festival_tried_ = true;
    common::DataManager data(s_.settings_.data_dir.empty() ? common::default_data_dir() : s_.settings_.data_dir,
                             Region::zh_cn);
    auto dungeon = fd::FestivalDungeonData::load(data);
    // Each load runs only if the one before succeeded, and otherwise carries its error on. The
    // single test of `making` below therefore covers all three tables, and no partly filled rules
    // are stored.
    auto shop = dungeon.ok() ? modules::festival_shop::load_shop_tables(data)
                             : Result<modules::festival_shop::ShopTables>(dungeon.error());
    auto making = shop.ok() ? fm::load_making_tables(data) : Result<fm::MakingTables>(shop.error());
    if (making.ok()) {
      auto r = std::make_shared<FestivalRules>();
      r->dungeon = std::move(*dungeon);
      r->shop = std::move(*shop);
      r->making = std::move(*making);
      s_.festival_ = std::move(r);
    }
  }
  return s_.festival_.get();
}

// The common gate of the requests: it finds the role, makes sure the tables are there, settles
// closed rankings, and then accepts a run only if it is going on and of a listed type. Handlers
// call it before opening their own transaction, because settle() opens transactions too.
Answer<FestivalDesk::Call> FestivalDesk::call(const std::string& session, int64_t zone_id, int32_t sub_id,
                                              std::initializer_list<int32_t> types) {
  auto role = s_.operate_role(session, zone_id);
  if (!role.ok()) return role.reason();
  const FestivalRules* r = rules();
  // The wardrobe is tested here once; owns, grant_garment and dungeon_play use it without testing
  // again.
  if (!r || !s_.wardrobe_) return Reason::service_fault;
  // Settling comes before the run is looked up, so a request for a run that has ended still gets
  // due rankings paid, though it is then refused itself.
  if (!settle().ok()) return Reason::service_fault;
  auto run = OperateStore(db()).run(sub_id);
  if (!run.ok()) return Reason::service_fault;
  const int64_t now = now_s();
  // The start is included and the end is not: a run from 1000 to 2000 is going at 1000 and at
  // 1999, but not at 2000.
  if (!*run || (*run)->start > now || (*run)->end <= now) return Reason::not_running;
  // A run of another type gets the same answer as one that is not running.
  if (std::find(types.begin(), types.end(), (*run)->type) == types.end()) return Reason::not_running;
  // Role and run are copied into the result, so the handler works on the run as it was checked
  // here.
  return Call{role.value(), **run, r};
}

// The open checks, the state, the settling and the notice's day all take the close from here, so
// they cannot disagree about it.
int64_t FestivalDesk::making_close(const FestivalRules& r, const service::OperateRun& run) const {
  // The table's one date marks the close; a date outside the run (the shipped one lies
  // years back) would shut the activity before it starts, so the run's end holds then.
  const int64_t fixed = fm::fixed_unix_seconds(r.making.closes, int64_t{s_.settings_.utc_offset_minutes} * 60);
  // For a run from 1000 to 2000, a table date of 1500 closes it at 1500, while 900 or 2000 gives
  // 2000. The result is therefore never before the start nor after the end.
  return fixed >= run.start && fixed < run.end ? fixed : run.end;
}

// ---- Rankings ----------------------------------------------------------------------

Status FestivalDesk::settle() {
  const FestivalRules* r = rules();
  if (!r) return Error("the festival tables did not read");
  OperateStore os(db());
  // Goes through all stored runs and not only the requested one, so a run that closed while nobody
  // was asking is paid at the next request, whichever run that names.
  auto runs = os.all_runs();
  if (!runs.ok()) return runs.error();
  const int64_t now = now_s();
  std::vector<service::Notice> notices;
  for (const service::OperateRun& run : *runs) {
    const bool dungeon = run.type == kFestivalDungeonRun;
    const bool making = run.type == kMakingRun;
    if (!dungeon && !making) continue;
    // A close equal to the current time counts as closed. For a dungeon this fits call(), which
    // refuses a run from that same second, so no play can follow the ranking.
    if ((dungeon ? run.end : making_close(*r, run)) > now) continue;
    // Checked inside the transaction: another service on the file may have paid it.
    SqlTransaction tx(db());
    if (!tx.started().ok()) return tx.started();
    auto paid = os.paid(run.sub_id);
    if (!paid.ok()) return paid.error();
    // Leaves without a commit; nothing has been written in this transaction yet.
    if (*paid) continue;
    // Kept apart from the full list until this run's commit has succeeded.
    std::vector<service::Notice> paid_now;
    if (auto st = dungeon ? pay_dungeon(*r, run, paid_now) : pay_making(*r, run, paid_now); !st.ok()) return st;
    // Marked in the same transaction as the credits. If the two were separate, a failure between
    // them could pay a run twice or leave it unpaid.
    if (auto st = os.mark_paid(run.sub_id, now); !st.ok()) return st;
    if (auto st = tx.commit(); !st.ok()) return st;
    for (auto& n : paid_now) notices.push_back(std::move(n));
  }
  // Sent after the commits, so no notice announces a reward that was not stored.
  for (auto& n : notices) s_.notices_.send(std::move(n));
  return Status::success();
}

// Works inside the transaction settle() holds and must not commit. Its first error goes back to
// settle(), which then returns without marking the run as paid.
Status FestivalDesk::pay_dungeon(const FestivalRules& r, const service::OperateRun& run,
                                 std::vector<service::Notice>& notices) {
  auto entrants = FestivalStore(db()).dungeon_entrants(run.sub_id);
  if (!entrants.ok()) return entrants.error();
  ActivityStore as(db());
  for (const common::RankPlace& p : common::rank_entrants(std::move(*entrants), open_places(kDungeonPlaces))) {
    // Entrants ranked without a place get neither a reward nor a notice.
    if (!p.place) continue;
    // The reward depends on both the run and the place; a place with no row is passed over while
    // the later ones are still paid.
    const fd::FestivalRank* row = fd::rank_reward(r.dungeon, run.sub_id, *p.place);
    if (!row) continue;
    service::RankingPaid n;
    n.ranking = "festival_dungeon";
    n.day = last_day(run.end, s_.settings_.utc_offset_minutes);
    n.rank = *p.place;
    n.points = p.value;
    n.items = credits_of(row->reward);
    // The credit uses the list already put in the notice, so the role is told exactly what was
    // added. It comes before the move below, which empties `n`.
    if (auto st = as.credit(p.role_id, n.items); !st.ok()) return st;
    notices.push_back({p.role_id, std::move(n)});
  }
  return Status::success();
}

// Follows the same steps as the dungeon payout under the same transaction, but the reward rows are
// chosen by place alone, without the run's id.
Status FestivalDesk::pay_making(const FestivalRules& r, const service::OperateRun& run,
                                std::vector<service::Notice>& notices) {
  auto entrants = FestivalStore(db()).making_entrants(run.sub_id);
  if (!entrants.ok()) return entrants.error();
  ActivityStore as(db());
  // Taken from the activity's close and not from the run's end, since the two can lie on different
  // days. It is the same for every entrant, so it is computed once.
  const std::string day = last_day(making_close(r, run), s_.settings_.utc_offset_minutes);
  for (const common::RankPlace& p : common::rank_entrants(std::move(*entrants), open_places(kMakingPlaces))) {
    if (!p.place) continue;
    const fm::FeastRank* row = fm::rank_reward(r.making.ranks, *p.place);
    if (!row) continue;
    service::RankingPaid n;
    n.ranking = "fashion_making";
    n.day = day;
    n.rank = *p.place;
    n.points = p.value;
    // The copy lets the notice outlive the table row it was built from.
    n.items = credits_of(row->reward);
    if (auto st = as.credit(p.role_id, n.items); !st.ok()) return st;
    notices.push_back({p.role_id, std::move(n)});
  }
  return Status::success();
}

// ---- Wardrobe ---------------------------------------------------------------------------

Result<bool> FestivalDesk::owns(const service::RoleInfo& role, int32_t garment) {
  WardrobeStore ws(db());
  auto owned = owned_wearables(ws, *s_.wardrobe_, role);
  if (!owned.ok()) return owned.error();
  return owned->count(garment) > 0;
}

// An empty result means success, and a value is the reason to refuse. Both callers' check and
// spending belong in the caller's transaction, because this opens none.
std::optional<Reason> FestivalDesk::pay(const service::RoleInfo& role, const std::vector<service::ItemCredit>& spent) {
  WardrobeStore ws(db());
  auto goods = ws.goods(role.id);
  if (!goods.ok()) return Reason::service_fault;
  // Tested before spending so that too few goods gets its own answer instead of a general fault.
  if (short_of(*goods, spent)) return Reason::short_of_goods;
  if (!ws.spend(role.id, spent).ok()) return Reason::service_fault;
  return std::nullopt;
}

// Stores the garment, then gives the rewards of sets it may have completed. It does not check
// whether the garment is already owned; making_make does that beforehand. It needs the caller's
// transaction to keep the garment and the set rewards together.
Status FestivalDesk::grant_garment(const service::RoleInfo& role, int32_t garment,
                                   std::vector<service::ItemCredit>& granted) {
  WardrobeStore ws(db());
  auto owned = owned_wearables(ws, *s_.wardrobe_, role);
  if (!owned.ok()) return owned.error();
  // Looked up before anything is written, since the stored quality comes from the catalogue.
  const auto* item = s_.wardrobe_->catalogue.item(garment);
  if (!item) return Error("garment " + std::to_string(garment) + " is not in the catalogue");
  const service::OwnedWearable fresh{garment, item->quality, 0, 0};
  if (auto st = ws.put(role.id, fresh); !st.ok()) return st;
  (*owned)[garment] = fresh;
  // The garment is listed first and the set rewards follow, so the caller's answer shows
  // everything received.
  granted.push_back({garment, 1});
  // Only collects what the set rewards grant; its lines are copied to the caller's list below.
  service::WardrobeChange change;
  if (auto st = grant_set_rewards(db(), *s_.wardrobe_, role, *owned, change); !st.ok()) return st;
  for (const auto& g : change.granted) granted.push_back(g);
  return Status::success();
}

// ---- The dungeon ------------------------------------------------------------------------

Result<service::FestivalDungeonState> FestivalDesk::dungeon_state_of(const Call& c) {
  const fd::FestivalDungeonData& data = c.rules->dungeon;
  FestivalStore fs(db());
  auto held = fs.stages(c.role.id, c.run.sub_id);
  if (!held.ok()) return held.error();
  service::FestivalDungeonState out;
  out.sub_id = c.run.sub_id;
  // Every stage of the run gets a line. One without a stored result keeps the line's default
  // stars, score and plays.
  for (const fd::FestivalStage* st : fd::run_stages(data, c.run.sub_id)) {
    service::FestivalStageLine line;
    line.stage = st->id;
    if (const fd::StageResult* r = fd::result_of(*held, st->id)) {
      line.stars = r->stars;
      line.score = r->score;
      line.plays = static_cast<int32_t>(r->plays);
    }
    // Judged from all the role's results and not just this stage's, so a new result can change
    // whether another stage is open.
    line.open = fd::stage_open(data, *st, *held);
    out.stages.push_back(line);
  }
  OperateStore os(db());
  for (const fd::FestivalGoal* g : fd::run_goals(data, c.run.sub_id)) {
    auto claimed = os.claimed(c.role.id, c.run.sub_id, kGoalLedger, g->id, "");
    if (!claimed.ok()) return claimed.error();
    // Reached and claimed are reported separately, so a goal that is reached but not yet claimed
    // can be told apart.
    out.goals.push_back({g->id, fd::goal_reached(data, *g, *held), *claimed});
  }
  out.stars = fd::stars_held(data, c.run.sub_id, *held);
  out.score = fd::ranking_score(data, c.run.sub_id, *held);
  auto entrants = fs.dungeon_entrants(c.run.sub_id);
  if (!entrants.ok()) return entrants.error();
  // The whole ranking is computed to find one role. A role that is not among the entrants keeps
  // the default place, and one ranked without a place gets 0.
  for (const common::RankPlace& p : common::rank_entrants(std::move(*entrants), open_places(kDungeonPlaces))) {
    if (p.role_id == c.role.id) out.place = p.place.value_or(0);
  }
  return out;
}

Answer<service::FestivalDungeonState> FestivalDesk::dungeon_state(const service::FestivalRunRequest& request) {
  auto c = call(request.session, request.zone_id, request.sub_id, {kFestivalDungeonRun});
  if (!c.ok()) return c.reason();
  auto st = dungeon_state_of(c.value());
  if (!st.ok()) return Reason::service_fault;
  return std::move(*st);
}

// Ownership, refusal and grading are all settled before the result is written, so a refused play
// stores nothing and is not counted. An outfit must have 1 to 16 items, which is tested before any
// lookup.
Answer<service::FestivalPlayResult> FestivalDesk::dungeon_play(const service::FestivalPlayRequest& request) {
  if (request.outfit.empty() || request.outfit.size() > 16) return Reason::bad_request;
  auto called = call(request.session, request.zone_id, request.sub_id, {kFestivalDungeonRun});
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const fd::FestivalDungeonData& data = c.rules->dungeon;
  SqlTransaction tx(db());
  if (!tx.started().ok()) return Reason::service_fault;
  FestivalStore fs(db());
  auto held = fs.stages(c.role.id, c.run.sub_id);
  if (!held.ok()) return Reason::service_fault;
  WardrobeStore ws(db());
  auto owned = owned_wearables(ws, *s_.wardrobe_, c.role);
  if (!owned.ok()) return Reason::service_fault;
  fd::PlayFacts facts;
  facts.current_run = c.run.sub_id;
  facts.role_level = c.role.level;
  // One item the role does not own makes the whole outfit count as not owned.
  facts.outfit_owned = std::all_of(request.outfit.begin(), request.outfit.end(),
                                   [&](int32_t id) { return owned->count(id) > 0; });
  if (auto why = fd::play_refusal(data, request.stage, facts, *held)) return reason_of(*why);
  // Not tested for null: it relies on play_refusal having turned away an unknown stage.
  const fd::FestivalStage* stage = fd::find_stage(data, request.stage);
  const modules::fashion::FashionSubject* subject = s_.wardrobe_->catalogue.subject(stage->fashion_subject);
  // A stage naming a subject the catalogue lacks is a mismatch in the tables and not the player's
  // mistake, hence a fault and not bad_request.
  if (!subject) return Reason::service_fault;
  auto grade = modules::fashion::grade_outfit(s_.wardrobe_->catalogue, *subject, c.role.sex, request.outfit);
  if (!grade.ok()) return Reason::bad_request;  // two items of one part type, an item of the other sex
  // Merges this play into the stored result; the pointer passed first is null when the stage has
  // not been played before.
  const fd::StageResult after =
      fd::after_play(fd::result_of(*held, stage->id), stage->id, grade->stars, grade->score);
  if (!fs.put_stage(c.role.id, c.run.sub_id, after, now_s()).ok()) return Reason::service_fault;
  service::FestivalPlayResult out;
  out.stage = stage->id;
  out.subject = stage->fashion_subject;
  // These are the grades of this play, while the state returned beside them carries the kept
  // result. After a weaker play the two can differ.
  out.score = grade->score;
  out.stars = grade->stars;
  return committed(tx, out, dungeon_state_of(c));
}

// The earlier claim is looked up, judged and added within one transaction, so a repeated request
// meets the stored claim.
Answer<service::FestivalClaimed> FestivalDesk::dungeon_claim(const service::FestivalClaimRequest& request) {
  auto called = call(request.session, request.zone_id, request.sub_id, {kFestivalDungeonRun});
  if (!called.ok()) return called.reason();
  const Call& c = called.value();
  const fd::FestivalDungeonData& data = c.rules->dungeon;
  SqlTransaction tx(db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto held = FestivalStore(db()).stages(c.role.id, c.run.sub_id);
  if (!held.ok()) return Reason::service_fault;
  OperateStore os(db());
  auto claimed = os.claimed(c.role.id, c.run.sub_id, kGoalLedger, request.id, "");
  if (!claimed.ok()) return Reason::service_fault;
  if (auto why = fd::claim_refusal(data, request.id, c.run.sub_id, *held, *claimed)) return reason_of(*why);
  service::FestivalClaimed out;
  // The goal is used without a null test, relying on claim_refusal having refused an unknown id.
  out.granted = credits_of(fd::find_goal(data, request.id)->reward);
  if (!ActivityStore(db()).credit(c.role.id, out.granted).ok()) return Reason::service_fault;
  // A failure here returns before the commit, so the credit just made is not committed without its
  // claim.
  if (!os.add_claim(c.role.id, c.run.sub_id, kGoalLedger, request.id, "").ok()) return Reason::service_fault;
  return committed(tx, out, dungeon_state_of(c));
}

// ---- The service's requests -----------------------------------------------------------

void LocalGameService::festival_dungeon_state(const service::FestivalRunRequest& r,
                                              service::Callback<service::FestivalDungeonState> done) {
  // The desk is a temporary that lives for this one request, and its result is complete before
  // answer() receives it with the callback. The wrappers below work the same way.
  answer(FestivalDesk(*this).dungeon_state(r), std::move(done));
}
void LocalGameService::festival_dungeon_play(const service::FestivalPlayRequest& r,
                                             service::Callback<service::FestivalPlayResult> done) {
  answer(FestivalDesk(*this).dungeon_play(r), std::move(done));
}
void LocalGameService::festival_dungeon_claim(const service::FestivalClaimRequest& r,
                                              service::Callback<service::FestivalClaimed> done) {
  answer(FestivalDesk(*this).dungeon_claim(r), std::move(done));
}
void LocalGameService::fashion_shop_state(const service::FestivalRunRequest& r,
                                          service::Callback<service::FashionShopState> done) {
  answer(FestivalDesk(*this).shop_state(r), std::move(done));
}
void LocalGameService::discount_card_buy(const service::ShopIdRequest& r, service::Callback<service::ShopChange> done) {
  answer(FestivalDesk(*this).card_buy(r), std::move(done));
}
void LocalGameService::discount_buy(const service::ShopPieceRequest& r, service::Callback<service::ShopChange> done) {
  answer(FestivalDesk(*this).discount_buy(r), std::move(done));
}
void LocalGameService::chose_buy(const service::ShopIdRequest& r, service::Callback<service::ShopChange> done) {
  answer(FestivalDesk(*this).chose_buy(r), std::move(done));
}
void LocalGameService::sale_buy(const service::ShopPieceRequest& r, service::Callback<service::ShopChange> done) {
  answer(FestivalDesk(*this).sale_buy(r), std::move(done));
}
void LocalGameService::making_state(const service::FestivalRunRequest& r,
                                    service::Callback<service::MakingState> done) {
  answer(FestivalDesk(*this).making_state(r), std::move(done));
}
void LocalGameService::making_make(const service::MakingTierRequest& r, service::Callback<service::MakingChange> done) {
  answer(FestivalDesk(*this).making_make(r), std::move(done));
}
// Takes the same request type as making_make; only the desk method called decides whether the tier
// is made or just shown.
void LocalGameService::making_choose(const service::MakingTierRequest& r,
                                     service::Callback<service::MakingChange> done) {
  answer(FestivalDesk(*this).making_choose(r), std::move(done));
}
void LocalGameService::making_declare(const service::MakingDeclareRequest& r,
                                      service::Callback<service::MakingChange> done) {
  answer(FestivalDesk(*this).making_declare(r), std::move(done));
}

}  // namespace court::localservice
