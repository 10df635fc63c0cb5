// The encounter adventure as the local service decides it: the day's count, the event
// drawn from the NPC's pool, and the yield credited when the answer comes, each
// request one transaction, by the rules of modules/adventure/adventure_helper.h.
#include <algorithm>

#include "common/data_manager.h"
#include "localservice/adventure_service.h"
#include "localservice/local_game_service.h"
#include "localservice/operate_store.h"
#include "localservice/role_store.h"
#include "localservice/wardrobe_service.h"
#include "modules/activate/unlock_rules.h"
#include "modules/activate_operate/activate_operate_cfg.h"

namespace court::localservice {

namespace adv = modules::adventure;
using service::Answer;
using service::Reason;

namespace {

// Answers three requests about a role's encounter: show it, draw one, and settle it. Each goes
// through adventure_role first, which checks the session, the role and the feature and also loads
// the rules, so the handlers may use adventure_ without testing it. adventures_today then gives
// the stored record with its count moved to today, in memory only. Starting stores the drawn NPC
// and event; answering reads them back, pays the yield and clears them in one transaction. Showing
// the state writes nothing.
constexpr int kAdventureFeature = 10008;

// The run of the adventure's lucky day, as the operator started it (none: not run).
std::optional<common::LuckyRun> lucky_run(SqliteDb& db) {
  auto run = OperateStore(db).run(adv::kLuckyDay);
  // A failed read, a run that was not started and a run of another type all give no run, so
  // trouble here costs the role its bonus but does not fail the answer.
  if (!run.ok() || !*run || (*run)->type != modules::activate_operate::kLuckyDays) return std::nullopt;
  return common::LuckyRun{(*run)->sub_id, (*run)->start, (*run)->end};
}

// An event id that the table does not know leaves talk_id and questions at 0.
service::OpenAdventure open_of(const adv::AdventureData& data, const StoredAdventures& a) {
  service::OpenAdventure o{a.open_npc, a.open_eid, 0, 0};
  if (const adv::AdventureEvent* e = data.event(a.open_eid)) {
    o.talk_id = e->talk_id;
    o.questions = static_cast<int>(e->answer.questions());
  }
  return o;
}

}  // namespace

// Loads the tables once and keeps them in adventure_, which owns what the returned pointer refers
// to. A failed load returns null and is not remembered, so the next request tries again.
const AdventureRules* LocalGameService::adventure_rules() {
  if (!adventure_) {
    common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir,
                             Region::zh_cn);
    auto tables = adv::AdventureData::load(data);
    // Each load runs only if the one before it worked, and otherwise passes that error on. The
    // single check of `features` below therefore covers all three.
    auto lucky = tables.ok() ? common::LuckyDays::load(data) : Result<common::LuckyDays>(tables.error());
    auto features = lucky.ok() ? modules::activate::activate_base_binding().load(data)
                               : Result<std::vector<modules::activate::ActivateRule>>(lucky.error());
    if (!features.ok()) return nullptr;
    auto rules = std::make_shared<AdventureRules>();
    rules->data = std::move(*tables);
    rules->lucky_days = std::move(*lucky);
    // If no row has the id, `feature` stays empty and adventure_role answers feature_locked, not
    // service_fault.
    for (const auto& f : *features) {
      if (f.id == kAdventureFeature) rules->feature = f;
    }
    adventure_ = std::move(rules);
  }
  return adventure_.get();
}

Answer<service::RoleInfo> LocalGameService::adventure_role(const std::string& session, int64_t zone_id) {
  auto account = session_account(session);
  if (!account.ok()) return account.reason();
  RoleStore* rs = roles();
  // The call to adventure_rules() also fills adventure_, which is dereferenced below and in the
  // handlers; it must stay ahead of those uses.
  if (!rs || !adventure_rules()) return Reason::service_fault;
  auto role = rs->role(account.value().id, zone_id);
  if (!role.ok()) return Reason::service_fault;
  if (!role->has_value()) return Reason::no_role;
  if (!adventure_->feature || !modules::activate::feature_open(*adventure_->feature, role_state_of(**role))) {
    return Reason::feature_locked;
  }
  return **role;
}

Result<StoredAdventures> LocalGameService::adventures_today(int64_t role_id) {
  auto a = AdventureStore(*store_->db()).get(role_id);
  if (!a.ok()) return a.error();
  const std::string day = today();
  // A role without a row has an empty day, so it takes this branch as well. The change reaches the
  // table only when a handler puts the record.
  if (a->day != day) {
    a->day = day;
    a->used = 0;  // a new service day: the count starts again, an open adventure stays open
  }
  return a;
}

void LocalGameService::adventure_state(const service::AdventureRequest& request,
                                       service::Callback<service::AdventureState> done) {
  answer(do_adventure_state(request), std::move(done));
}

void LocalGameService::adventure_start(const service::AdventureStartRequest& request,
                                       service::Callback<service::AdventureStarted> done) {
  answer(do_adventure_start(request), std::move(done));
}

void LocalGameService::adventure_answer(const service::AdventureAnswerRequest& request,
                                        service::Callback<service::AdventureResult> done) {
  answer(do_adventure_answer(request), std::move(done));
}

Answer<service::AdventureState> LocalGameService::do_adventure_state(const service::AdventureRequest& request) {
  auto role = adventure_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  auto a = adventures_today(role.value().id);
  if (!a.ok()) return Reason::service_fault;
  service::AdventureState out;
  out.limit = adv::kAdventuresPerDay;
  // The floor of 0 covers a stored count above the limit, which would otherwise show as a negative
  // number left.
  out.left = std::max(0, adv::kAdventuresPerDay - a->used);
  if (a->open_eid != 0) out.open = open_of(adventure_->data, *a);
  return out;
}

Answer<service::AdventureStarted> LocalGameService::do_adventure_start(const service::AdventureStartRequest& request) {
  auto role = adventure_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const adv::AdventureData& data = adventure_->data;
  // Row 0 of the NPC table stands for no NPC: nobody in the scene offers its pool.
  const adv::AdventureNpc* npc = request.npc == 0 ? nullptr : data.npc(request.npc);
  if (!npc) return Reason::unknown_id;
  // Opened before the record is read, so that the count checked and the count written belong to
  // the same transaction.
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto a = adventures_today(role.value().id);
  if (!a.ok()) return Reason::service_fault;
  service::AdventureStarted out;
  // Tested before the daily limit, so an adventure begun as the day's last can still be resumed.
  // It is the stored adventure that comes back, even when the request names another NPC, and the
  // count does not move.
  if (a->open_eid != 0) {
    out.adventure = open_of(data, *a);
    out.resumed = true;
    out.left = std::max(0, adv::kAdventuresPerDay - a->used);
    return out;  // nothing written
  }
  if (a->used >= adv::kAdventuresPerDay) return Reason::at_cap;
  const auto pool = data.pool(npc->adv_id);
  // draw_index needs something to draw from, so an empty pool is answered before it and before the
  // count is touched.
  if (pool.empty()) return Reason::not_offered;
  const adv::AdventureEntry* drawn = pool[adv::draw_index(pool.size(), *random_)];
  // The day's count is charged at the draw and not at the answer, so leaving an adventure
  // unanswered does not win another draw.
  a->used += 1;
  a->open_npc = npc->npc_id;
  a->open_eid = drawn->eid;
  if (!AdventureStore(*store_->db()).put(role.value().id, *a).ok() || !tx.commit().ok()) return Reason::service_fault;
  out.adventure = open_of(data, *a);
  // Needs no floor: `used` was below the limit before the single step, so at least 0 remain.
  out.left = adv::kAdventuresPerDay - a->used;
  return out;
}

Answer<service::AdventureResult> LocalGameService::do_adventure_answer(const service::AdventureAnswerRequest& request) {
  auto role = adventure_role(request.session, request.zone_id);
  if (!role.ok()) return role.reason();
  const service::RoleInfo& r = role.value();
  const adv::AdventureData& data = adventure_->data;
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto a = adventures_today(r.id);
  if (!a.ok()) return Reason::service_fault;
  if (a->open_eid == 0) return Reason::not_offered;
  const adv::AdventureEvent* event = data.event(a->open_eid);
  // The open event is no longer in the tables. The record is left as it was, still open.
  if (!event) return Reason::service_fault;
  // Malformed picks return before anything is changed, so the adventure stays open and can be
  // answered again.
  if (!adv::picks_fault(event->answer, request.picks).empty()) return Reason::bad_request;
  service::AdventureResult out;
  out.npc = a->open_npc;
  out.eid = a->open_eid;
  // Picks that do not match are still a valid answer: the adventure closes and pays, and `matched`
  // only goes into the yield count.
  out.matched = adv::picks_match(event->answer, request.picks);
  const auto items = data.yield_items(a->open_npc);
  // An NPC without yield items grants nothing, but its adventure is closed all the same.
  if (!items.empty()) {
    // Read from the runs themselves: another lucky day may run beside this one.
    const bool lucky = adventure_->lucky_days.bonus_holds(adv::kLuckyDay, lucky_run(*store_->db()),
                                                          scheduler_.clock().unix_seconds(), r.level);
    out.granted.push_back({items[adv::draw_index(items.size(), *random_)], adv::yield_count(out.matched, lucky)});
  }
  // Cleared only after open_npc has served for the result and the yield. `used` is not touched: an
  // adventure drawn yesterday and answered today leaves today's count at 0 and the full limit
  // left.
  a->open_npc = 0;
  a->open_eid = 0;
  WardrobeStore goods(*store_->db());
  // The order matters: credit, then the closed record, then the commit. A failure in either write
  // skips the commit, so the items are never kept while the adventure stays open to be answered
  // again.
  if (!goods.credit(r.id, out.granted).ok() || !AdventureStore(*store_->db()).put(r.id, *a).ok() ||
      !tx.commit().ok()) {
    return Reason::service_fault;
  }
  out.left = std::max(0, adv::kAdventuresPerDay - a->used);
  return out;
}

}  // namespace court::localservice
