// The night banquet as the local service decides it: the subject drawn from the
// grade's pool and kept until challenged, the challenge graded on the worn outfit
// with the catalogue's grading function, free and bought challenges on the service
// day, each request one transaction, by the rules of
// modules/fashion_battle/fashion_battle_rules.h.
#include <algorithm>

#include "common/data_manager.h"
#include "localservice/banquet_service.h"
#include "localservice/local_game_service.h"
#include "localservice/role_store.h"
#include "localservice/wardrobe_service.h"
#include "modules/activate/unlock_rules.h"
#include "modules/activity/activity_cfg.h"
#include "modules/fashion/fashion_rules.h"
#include "modules/fashion_battle/fashion_battle_rules.h"

namespace court::localservice {

namespace battle = modules::fashion_battle;
using service::Answer;
using service::Reason;

namespace {

constexpr int kBanquetFeature = 10038;
constexpr std::string_view kBanquetView = "FashionBattleView";

// The grade is worked out from the points on each call. The free count stops at 0 even if more
// were used than are now allowed. buy_cap is the whole day's cap, to be read against bought_today,
// while bought_left is what is paid for and not yet played.
service::BanquetState state_of(const BanquetRules& rules, const StoredBanquet& b, int vip) {
  service::BanquetState s;
  s.points = b.points;
  s.grade = battle::grade_of(rules.tables.grades, b.points).id;
  s.free_left = std::max(0, battle::kFreeChallenges - b.free_used);
  s.bought_left = b.bought_left;
  s.bought_today = b.bought_today;
  s.buy_cap = battle::extra_challenges(rules.tables.buys, vip);
  s.subject = b.subject;
  return s;
}

}  // namespace

// Loads the rules on the first call and hands out the same object afterwards. Callers must expect
// null, which banquet_role turns into a service fault.
const BanquetRules* LocalGameService::banquet_rules() {
  if (!banquet_tried_) {
    // Set before the load, so a load that fails is not tried again by later calls; they get null
    // straight away.
    banquet_tried_ = true;
    common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir,
                             Region::zh_cn);
    // Each load runs only if the one before it succeeded and otherwise carries its error on, so
    // the single check of tasks below vouches for all three.
    auto tables = battle::BanquetTables::load(data);
    auto features = tables.ok() ? modules::activate::activate_base_binding().load(data)
                                : Result<std::vector<modules::activate::ActivateRule>>(tables.error());
    auto tasks = features.ok() ? modules::activity::activity_base_binding().load(data)
                               : Result<std::vector<modules::activity::ActivityTask>>(features.error());
    if (tasks.ok()) {
      auto rules = std::make_shared<BanquetRules>();
      rules->tables = std::move(*tables);
      // Without a matching row the feature stays unset, and banquet_role then answers that it is
      // locked.
      for (const auto& f : *features) {
        if (f.id == kBanquetFeature) rules->feature = f;
      }
      for (const auto& t : *tasks) {
        if (t.open_win.kind == common::WindowIdKind::view && t.open_win.view_class == kBanquetView) {
          rules->tasks.push_back(t.uid);
        }
      }
      // Published only once it is filled, so a caller sees either complete rules or null.
      banquet_ = std::move(rules);
    }
  }
  return banquet_.get();
}

void LocalGameService::banquet_state(const service::BanquetRequest& request,
                                     service::Callback<service::BanquetState> done) {
  answer(do_banquet_state(request, false), std::move(done));
}

void LocalGameService::banquet_subject(const service::BanquetRequest& request,
                                       service::Callback<service::BanquetState> done) {
  answer(do_banquet_state(request, true), std::move(done));
}

void LocalGameService::banquet_challenge(const service::BanquetRequest& request,
                                         service::Callback<service::BanquetResult> done) {
  answer(do_banquet_challenge(request), std::move(done));
}

void LocalGameService::banquet_buy(const service::BanquetRequest& request,
                                   service::Callback<service::BanquetBought> done) {
  answer(do_banquet_buy(request), std::move(done));
}

namespace {

// The role of a banquet request with the feature open for it.
Answer<service::RoleInfo> banquet_role(Answer<service::RoleInfo> role, const BanquetRules* rules) {
  // A refusal from the role lookup goes first, ahead of missing rules and a locked feature, so the
  // caller learns the earliest reason.
  if (!role.ok()) return role;
  if (!rules) return Reason::service_fault;
  if (!rules->feature || !modules::activate::feature_open(*rules->feature, role_state_of(role.value()))) {
    return Reason::feature_locked;
  }
  return role;
}

}  // namespace

// Serves both the plain state request and the subject request; only the flag lets it draw and
// write.
Answer<service::BanquetState> LocalGameService::do_banquet_state(const service::BanquetRequest& request, bool draw) {
  auto role = banquet_role(wardrobe_role(request.session, request.zone_id), banquet_rules());
  if (!role.ok()) return role.reason();
  const service::RoleInfo& r = role.value();
  BanquetStore bs(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto b = bs.get(r.id, today());
  if (!b.ok()) return Reason::service_fault;
  // Subject 0 means none is drawn. Without the flag, or with a subject already held, nothing is
  // written and the function returns without a commit.
  if (draw && b->subject == 0) {
    // Drawn once and kept until challenged: asking again answers the same subject.
    const battle::BanquetGrade& grade = battle::grade_of(banquet_->tables.grades, b->points);
    b->subject = battle::draw_subject(grade, *random_);
    // An empty draw is refused before the put, so the stored entry still shows no subject.
    if (b->subject == 0) return Reason::not_offered;
    if (!bs.put(r.id, *b).ok() || !tx.commit().ok()) return Reason::service_fault;
  }
  return state_of(*banquet_, *b, r.vip_level);
}

Answer<service::BanquetResult> LocalGameService::do_banquet_challenge(const service::BanquetRequest& request) {
  auto role = banquet_role(wardrobe_role(request.session, request.zone_id), banquet_rules());
  if (!role.ok()) return role.reason();
  const service::RoleInfo& r = role.value();
  BanquetStore bs(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto b = bs.get(r.id, today());
  if (!b.ok()) return Reason::service_fault;
  // A challenge needs a subject drawn by an earlier request. The subject is cleared below, so a
  // second challenge sent straight after the first ends here.
  if (b->subject == 0) return Reason::out_of_turn;
  service::BanquetResult out;
  // Free challenges go first: a role with one free and two bought left spends the free one and
  // keeps both bought. The choice is fixed here, before the counts change, and used again when one
  // is taken off.
  out.used_free = b->free_used < battle::kFreeChallenges;
  if (!out.used_free && b->bought_left <= 0) return Reason::at_cap;
  const modules::fashion::FashionSubject* subject = wardrobe_->catalogue.subject(b->subject);
  if (!subject) return Reason::service_fault;
  std::vector<int32_t> worn;
  // Grading takes the item ids alone; the type each is worn under is dropped.
  for (const auto& [type, id] : r.worn) worn.push_back(id);
  auto grade = modules::fashion::grade_outfit(wardrobe_->catalogue, *subject, r.sex, worn);
  if (!grade.ok()) return Reason::service_fault;
  // Worked out from the points before the challenge, so the answer can show the old points and
  // grade beside the new state.
  const battle::ChallengeMove move = battle::challenge_move(banquet_->tables.grades, b->points, grade->stars);
  out.subject = b->subject;
  out.score = grade->score;
  out.stars = grade->stars;
  out.points_before = move.points_before;
  out.grade_before = move.grade_before;
  out.promoted = move.promoted;
  if (out.used_free) {
    b->free_used += 1;
  } else {
    b->bought_left -= 1;
  }
  b->points = move.points_after;
  b->subject = 0;
  // The spent challenge, the new points and the cleared subject are kept together. The commit
  // comes before the tasks are counted, so a task that cannot be counted does not undo the
  // challenge.
  if (!bs.put(r.id, *b).ok() || !tx.commit().ok()) return Reason::service_fault;
  out.state = state_of(*banquet_, *b, r.vip_level);
  // The daily tasks count the challenge; a level a task is not offered at leaves it.
  for (int32_t uid : banquet_->tasks) (void)operator_count_task(r.id, uid, 1);
  return out;
}

Answer<service::BanquetBought> LocalGameService::do_banquet_buy(const service::BanquetRequest& request) {
  auto role = banquet_role(wardrobe_role(request.session, request.zone_id), banquet_rules());
  if (!role.ok()) return role.reason();
  const service::RoleInfo& r = role.value();
  BanquetStore bs(*store_->db());
  WardrobeStore ws(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto b = bs.get(r.id, today());
  if (!b.ok()) return Reason::service_fault;
  // The cap is held against purchases made today, not those left. With a cap of 2, a role that
  // bought two and played both has 0 left but is still refused.
  if (b->bought_today >= battle::extra_challenges(banquet_->tables.buys, r.vip_level)) return Reason::at_cap;
  // A challenge costs what the banquet's subjects cost (`court check` keeps them equal):
  // the first subject of the role's grade stands for them.
  const battle::BanquetGrade& grade = battle::grade_of(banquet_->tables.grades, b->points);
  // The empty check has to come first, since front() on an empty list is undefined. An empty pool
  // and an unknown subject both end as a service fault.
  const modules::fashion::FashionSubject* subject =
      grade.subject_ids.empty() ? nullptr : wardrobe_->catalogue.subject(grade.subject_ids.front());
  if (!subject) return Reason::service_fault;
  service::BanquetBought out;
  // This one list is checked against the goods, spent and sent back, so the answer shows exactly
  // what was charged.
  for (const auto& c : subject->cost) out.paid.push_back({c.item_id, c.count});
  auto goods = ws.goods(r.id);
  if (!goods.ok()) return Reason::service_fault;
  if (short_of(*goods, out.paid)) return Reason::short_of_goods;
  // Both counts rise together but part later: a challenge lowers bought_left and leaves
  // bought_today alone.
  b->bought_today += 1;
  b->bought_left += 1;
  // The steps run left to right and stop at the first failure, so the commit is reached only when
  // both the payment and the new challenge are written.
  if (!ws.spend(r.id, out.paid).ok() || !bs.put(r.id, *b).ok() || !tx.commit().ok()) return Reason::service_fault;
  out.state = state_of(*banquet_, *b, r.vip_level);
  return out;
}

// Checks the store before looking up the role, and tells a failed lookup from a role that does not
// exist.
Status LocalGameService::operator_set_banquet_points(int64_t role_id, int64_t points) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  if (points < 0) return Error("banquet points take 0 or more, not " + std::to_string(points));
  auto role = roles()->role_by_id(role_id);
  if (!role.ok()) return role.error();
  if (!role->has_value()) return Error("no role with id " + std::to_string(role_id));
  BanquetStore bs(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return tx.started();
  auto b = bs.get(role_id, today());
  if (!b.ok()) return b.error();
  // Only the points change. A subject already drawn stays, even if the new points fall in another
  // grade, and the next draw uses the new grade's pool.
  b->points = points;
  if (auto st = bs.put(role_id, *b); !st.ok()) return st;
  return tx.commit();
}

}  // namespace court::localservice
