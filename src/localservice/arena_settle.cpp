// The daily settlement of the arenas' and the board climb's rankings: every ended
// service day pays each ranking once, in one transaction with the record of the day
// paid, so a retry or a restart pays nothing twice.
#include <ctime>
#include <limits>
#include <map>

#include "localservice/activity_store.h"
#include "localservice/arena_service.h"
#include "localservice/local_game_service.h"
#include "modules/arena/arena_rules.h"
#include "modules/arena_plus/arena_plus_rules.h"
#include "modules/board_game/board_game_rules.h"

namespace court::localservice {

namespace {

// Days since 1970-01-01 as "YYYY-MM-DD".
std::string date_of(int64_t day) {
  const std::time_t t = static_cast<std::time_t>(day * 86400);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

// What one settlement pays, gathered per role so each role is credited once.
struct Payout {
  std::map<int64_t, std::map<int32_t, int64_t>> items;  // role -> item -> count
  std::map<int64_t, int64_t> points;
  std::vector<service::Notice> notices;
  int64_t days = 1;
  std::string day;

  void pay(int64_t role, const char* ranking, int rank, int64_t points_each,
           const std::vector<common::ItemCount>& items_each) {
    service::RankingPaid n;
    n.ranking = ranking;
    n.day = day;
    n.days = static_cast<int>(days);
    n.rank = rank;
    n.points = points_each * days;
    if (n.points) points[role] += n.points;
    for (const auto& it : items_each) {
      n.items.push_back({it.item_id, it.count * days});
      items[role][it.item_id] += it.count * days;
    }
    notices.push_back({role, std::move(n)});
  }
};

Status pay_ladders(ArenaStore& as, const ArenaRules& rules, service::ArenaLadder ladder, Payout& out) {
  const int key = ladder_key(ladder);
  auto scopes = as.scopes(key);
  if (!scopes.ok()) return scopes.error();
  const auto kind = ladder == service::ArenaLadder::zone ? modules::arena::ArenaLadder::zone
                                                         : modules::arena::ArenaLadder::cross;
  for (int64_t scope : *scopes) {
    auto entries = as.ranks(key, scope, 1, std::numeric_limits<int>::max());
    if (!entries.ok()) return entries.error();
    for (const RankedRole& r : *entries) {
      auto pay = modules::arena::arena_rank_reward(rules.arena, kind, r.value);
      if (!pay.ok()) return pay.error();
      std::vector<common::ItemCount> items;
      if (pay->gold > 0) items.push_back({modules::arena::kGoldItemId, pay->gold});
      out.pay(r.role_id, ladder == service::ArenaLadder::zone ? "zone" : "cross", static_cast<int>(r.value),
              pay->score_arena, items);
    }
  }
  return Status::success();
}

Status pay_tiers(ArenaStore& as, const ArenaRules& rules, Payout& out) {
  auto entries = as.tier_entries();  // by zone, then best first
  if (!entries.ok()) return entries.error();
  std::map<std::pair<int64_t, int32_t>, int> places;  // (zone, tier) -> places given
  for (const StoredTier& t : *entries) {
    auto grade = modules::arena_plus::tier_grade(rules.tier, t.score);
    if (!grade.ok()) return grade.error();
    const int32_t tier = (*grade)->paragraph;
    const int rank = ++places[{t.zone_id, tier}];
    auto reward = modules::arena_plus::tier_rank_reward(rules.tier, tier, rank);
    if (!reward.ok()) return reward.error();
    std::vector<common::ItemCount> items = (*grade)->reward;
    items.insert(items.end(), (*reward)->reward.begin(), (*reward)->reward.end());
    out.pay(t.role_id, "tier", rank, 0, items);
  }
  return Status::success();
}

Status pay_board(ArenaStore& as, const ArenaRules& rules, Payout& out) {
  auto zones = as.board_zones();
  if (!zones.ok()) return zones.error();
  for (int64_t zone : *zones) {
    auto top = as.board_order(zone, modules::board_game::kRankedPlaces);
    if (!top.ok()) return top.error();
    int rank = 0;
    for (const RankedRole& r : *top) {
      auto reward = modules::board_game::board_rank_reward(rules.board, ++rank);
      if (!reward.ok()) return reward.error();
      if (*reward) out.pay(r.role_id, "board", rank, 0, (*reward)->reward);
    }
  }
  return Status::success();
}

}  // namespace

Status LocalGameService::settle_arenas() {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  const ArenaRules* rules = arena_rules();
  if (!rules) return Error("the arena tables do not read");
  SqliteDb& db = *store_->db();
  ArenaStore as(db);
  const int64_t today = arena_day();
  // Most requests find the ended days paid: a read says so without taking the write lock.
  if (auto seen = as.settled_day(); seen.ok() && *seen && **seen >= today - 1) return Status::success();
  SqlTransaction tx(db);
  if (!tx.started().ok()) return tx.started();
  auto settled = as.settled_day();
  if (!settled.ok()) return settled.error();
  // Nothing was played before the first arena request: its day starts the count.
  if (!*settled) {
    if (auto st = as.set_settled_day(today - 1); !st.ok()) return st;
    return tx.commit();
  }
  if (**settled >= today - 1) return Status::success();
  // Every request settles first, so the standing held through each ended day since the
  // last settlement: each of those days pays it.
  Payout out;
  out.days = today - 1 - **settled;
  out.day = date_of(today - 1);
  for (auto st : {pay_ladders(as, *rules, service::ArenaLadder::zone, out),
                  pay_ladders(as, *rules, service::ArenaLadder::cross, out), pay_tiers(as, *rules, out),
                  pay_board(as, *rules, out)}) {
    if (!st.ok()) return st;
  }
  ActivityStore goods(db);
  for (const auto& [role, items] : out.items) {
    std::vector<service::ItemCredit> credit;
    for (const auto& [item, count] : items) credit.push_back({item, count});
    if (auto st = goods.credit(role, credit); !st.ok()) return st;
  }
  if (auto st = as.add_points(out.points); !st.ok()) return st;
  if (auto st = as.set_settled_day(today - 1); !st.ok()) return st;
  if (auto st = tx.commit(); !st.ok()) return st;
  for (auto& n : out.notices) notices_.send(std::move(n));
  return Status::success();
}

}  // namespace court::localservice
