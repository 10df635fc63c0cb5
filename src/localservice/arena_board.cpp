// The board-game climb as the local service decides it: a side of the five heroes
// with hit points for the day, fights at the open stage against its strength, first
// and daily rewards, buffs offered after each fifth clear of a day (fights wait for
// one to be taken), and the new day's healing and fall-back.
#include <algorithm>

#include "common/battle.h"
#include "localservice/activity_store.h"
#include "localservice/arena_service.h"
#include "localservice/local_game_service.h"
#include "modules/board_game/board_game_rules.h"

namespace court::localservice {

namespace board = modules::board_game;
using service::Answer;
using service::Reason;

namespace {

// Runs the climb through one pattern: check the role, open a transaction, let climb_of bring the
// stored climb to today in memory, change it, then have keep_climb store it, build the answer and
// commit. The `offered` list decides whose turn it is: while it holds buffs a fight is refused,
// and once it is empty taking a buff is refused. Rewards are credited inside the same transaction
// as the climb that earned them. The ranking differs in storing the climb itself before it reads
// the order.
int living(const StoredClimb& c) {
  return static_cast<int>(std::count_if(c.hp.begin(), c.hp.end(), [](const auto& h) { return h.second > 0; }));
}

// The role's climb (begun at the first stage on its first request), moved to today:
// a new day makes the heroes whole, drops the raises and the offer, and moves the open
// stage back `backward` stages for each day passed, never before the first.
Result<StoredClimb> climb_of(ArenaStore& as, const ArenaRules& rules, int64_t role_id, int64_t zone_id,
                             int64_t today) {
  auto got = as.climb(role_id);
  if (!got.ok()) return got.error();
  StoredClimb c;
  if (*got) {
    c = **got;
  } else {
    c.role_id = role_id;
    c.zone_id = zone_id;
    c.day = today;
    c.open_stage = board::kFirstStageId;
  }
  // best_stage and best_seq are not reset, so a fall-back costs no rank and lets no first reward
  // be earned twice.
  if (c.day != today) {
    // At least one day's fall-back applies even if `today` lies before the stored day. If
    // `backward` were 2, three days away would move stage 20 to 14. The 64-bit arithmetic keeps a
    // long absence from overflowing before the floor is applied.
    const int64_t back = static_cast<int64_t>(rules.board.base.backward) * std::max<int64_t>(1, today - c.day);
    c.open_stage = static_cast<int32_t>(std::max<int64_t>(board::kFirstStageId, c.open_stage - back));
    c.day = today;
    c.clears_today = 0;
    c.rewards_today = 0;
    c.raises.clear();
    c.offered.clear();
    c.hp.clear();
  }
  // Gives full hit points only to heroes without an entry: everyone after a new day or a first
  // request, and nobody otherwise, so a fallen hero stays at 0. Later `hp.at(hero)` calls rely on
  // this having run for the whole side.
  for (int32_t hero : rules.side) c.hp.try_emplace(hero, board::kFullHp);
  return c;
}

// Depends on the raises and on how many heroes still stand, so it has to be worked out again after
// either changes.
Result<int64_t> power_of(SqliteDb& db, const ArenaRules& rules, const StoredClimb& c) {
  auto attrs = arena_attrs(db, c.role_id);
  if (!attrs.ok()) return attrs.error();
  return board::side_power(rules.ratios, *attrs, c.raises, living(c));
}

Result<service::BoardState> state_of(SqliteDb& db, const ArenaRules& rules, const StoredClimb& c) {
  service::BoardState s;
  // An open stage without a row in the table, as after the last stage, is shown as 0.
  s.open_stage = board::stage_by_id(rules.board, c.open_stage) ? c.open_stage : 0;
  s.best_stage = c.best_stage;
  s.clears_today = c.clears_today;
  s.rewards_today = c.rewards_today;
  s.reward_cap = rules.board.base.reward_num;
  for (int32_t hero : rules.side) s.heroes.push_back({hero, c.hp.at(hero)});
  for (const auto& [attr, value] : c.raises) s.raises.push_back({attr, value});
  s.offered = c.offered;
  auto power = power_of(db, rules, c);
  if (!power.ok()) return power.error();
  s.power = *power;
  s.fight_scope = rules.board.base.fight_scope;
  return s;
}

std::vector<service::ItemCredit> credits_of(const std::vector<common::ItemCount>& items) {
  std::vector<service::ItemCredit> out;
  for (const auto& it : items) out.push_back({it.item_id, it.count});
  return out;
}

// The last step of a request that moves the climb: keep it, read the state it now
// shows and commit, so an answer never shows a climb the store did not keep.
Result<service::BoardState> keep_climb(SqliteDb& db, ArenaStore& as, const ArenaRules& rules, const StoredClimb& c,
                                       SqlTransaction& tx) {
  if (Status kept = as.put_climb(c); !kept.ok()) return kept.error();
  // Read before the commit, so that if the power cannot be worked out the climb is not committed
  // either.
  auto s = state_of(db, rules, c);
  if (!s.ok()) return s.error();
  if (Status committed = tx.commit(); !committed.ok()) return committed.error();
  return s;
}

}  // namespace

void LocalGameService::board_state(const service::BoardRequest& request, service::Callback<service::BoardState> done) {
  answer(do_board_state(request), std::move(done));
}

void LocalGameService::board_fight(const service::BoardRequest& request,
                                   service::Callback<service::BoardFightResult> done) {
  answer(do_board_fight(request), std::move(done));
}

void LocalGameService::board_take_buff(const service::BoardTakeBuffRequest& request,
                                       service::Callback<service::BoardBuffTaken> done) {
  answer(do_board_take_buff(request), std::move(done));
}

void LocalGameService::board_ranking(const service::BoardRequest& request,
                                     service::Callback<service::BoardRanking> done) {
  answer(do_board_ranking(request), std::move(done));
}

Answer<service::BoardState> LocalGameService::do_board_state(const service::BoardRequest& request) {
  auto role = arena_role(request.session, request.zone_id, kBoardFeature);
  if (!role.ok()) return role.reason();
  SqliteDb& db = *store_->db();
  ArenaStore as(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto c = climb_of(as, *arena_, role.value().id, request.zone_id, arena_day());
  if (!c.ok()) return Reason::service_fault;
  // Stored even though the request only looks: climb_of may just have begun the climb or moved it
  // to a new day.
  auto s = keep_climb(db, as, *arena_, *c, tx);
  if (!s.ok()) return Reason::service_fault;
  return *s;
}

Answer<service::BoardFightResult> LocalGameService::do_board_fight(const service::BoardRequest& request) {
  auto role = arena_role(request.session, request.zone_id, kBoardFeature);
  if (!role.ok()) return role.reason();
  SqliteDb& db = *store_->db();
  ArenaStore as(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto c = climb_of(as, *arena_, role.value().id, request.zone_id, arena_day());
  if (!c.ok()) return Reason::service_fault;
  // Comes before the other checks, so a waiting offer is reported even when the side has fallen;
  // one of its buffs may revive a hero.
  if (!c->offered.empty()) return Reason::not_in_phase;
  const board::BoardGameStage* stage = board::stage_by_id(arena_->board, c->open_stage);
  if (!stage) return Reason::at_top;
  if (living(*c) == 0) return Reason::all_fallen;
  auto power = power_of(db, *arena_, *c);
  if (!power.ok()) return Reason::service_fault;
  service::BoardFightResult out;
  out.stage = stage->id;
  out.power = *power;
  // Strength follows the stage's `num`, while the lookup and the comparison with best_stage use
  // its `id`.
  out.strength = board::stage_strength(stage->num);
  out.stars = common::battle_stars(out.power, out.strength);
  out.won = out.stars >= 1;
  if (!out.won) {
    // A loss fells the whole side and leaves the open stage as it is. As new offers come only from
    // clears, no fight is possible again until the next day heals the heroes.
    for (auto& [hero, hp] : c->hp) hp = 0;
  } else {
    out.hp_cost = static_cast<int>(std::min<int64_t>(board::kFullHp, board::fight_hp_cost(out.power, out.strength)));
    // Every hero pays the same cost, floored at 0: with a cost of 45, heroes at 100 and 30 end at
    // 55 and 0. A win can thus fell the last hero and still count as a clear.
    for (auto& [hero, hp] : c->hp) hp = std::max(0, hp - out.hp_cost);
    if (stage->id > c->best_stage) {
      // Stages clear in order, so one above the best is cleared for the first time.
      out.first_reward = credits_of(stage->first_reward);
      // A sequence number is taken only with a new best, so best_seq keeps the order in which
      // bests were reached; clearing a stage again after a fall-back leaves it alone.
      auto seq = as.next_seq();
      if (!seq.ok()) return Reason::service_fault;
      c->best_stage = stage->id;
      c->best_seq = *seq;
    }
    // Past the daily cap, fights still clear stages and count towards offers; they just pay no
    // daily reward.
    if (c->rewards_today < arena_->board.base.reward_num) {
      out.daily_reward = credits_of(stage->daily_reward);
      c->rewards_today += 1;
    }
    c->clears_today += 1;
    const board::BoardGameStage* next = board::next_stage(arena_->board, *stage);
    // With no next stage, the cleared stage's own next_id is kept. If no stage has that id,
    // state_of shows 0 and the next fight answers at_top, until a new day moves the climb back.
    c->open_stage = next ? next->id : stage->next_id;
    // The count was raised just above, so it is at least 1 and a day's start makes no offer.
    if (c->clears_today % board::kClearsPerOffer == 0) {
      // Three different buffs, each as likely as any other.
      std::vector<int32_t> pool;
      for (const auto& b : arena_->board.buffs) pool.push_back(b.id);
      // Drawn without putting back: each pick is erased from the pool, so no buff is offered
      // twice, and a table with fewer buffs than kBuffsOffered simply offers them all.
      for (int i = 0; i < board::kBuffsOffered && !pool.empty(); ++i) {
        const size_t k = static_cast<size_t>(random_->below(pool.size()));
        c->offered.push_back(pool[k]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
      }
      // Sorted by id, so the stored offer does not depend on the order of the draws.
      std::sort(c->offered.begin(), c->offered.end());
    }
    std::vector<service::ItemCredit> paid = out.first_reward;
    // Both rewards go into one credit call, which adds up an item that appears in both.
    paid.insert(paid.end(), out.daily_reward.begin(), out.daily_reward.end());
    if (!paid.empty() && !ActivityStore(db).credit(c->role_id, paid).ok()) return Reason::service_fault;
  }
  auto s = keep_climb(db, as, *arena_, *c, tx);
  if (!s.ok()) return Reason::service_fault;
  out.state = *s;
  return out;
}

Answer<service::BoardBuffTaken> LocalGameService::do_board_take_buff(const service::BoardTakeBuffRequest& request) {
  auto role = arena_role(request.session, request.zone_id, kBoardFeature);
  if (!role.ok()) return role.reason();
  SqliteDb& db = *store_->db();
  ArenaStore as(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto c = climb_of(as, *arena_, role.value().id, request.zone_id, arena_day());
  if (!c.ok()) return Reason::service_fault;
  if (c->offered.empty()) return Reason::not_in_phase;
  // Only a buff from the stored offer counts; knowing a valid buff id is not enough.
  if (std::find(c->offered.begin(), c->offered.end(), request.buff_id) == c->offered.end()) {
    return Reason::not_offered;
  }
  const board::BoardGameBuff* buff = board::buff_by_id(arena_->board, request.buff_id);
  if (!buff) return Reason::service_fault;
  service::BoardBuffTaken out;
  out.buff_id = buff->id;
  switch (buff->value.kind) {
    case board::BuffKind::raise:
      // Raises of the same attribute add up over the day, starting from 0: two of 10 give 20.
      c->raises[buff->value.attr_id] += buff->value.amount;
      break;
    case board::BuffKind::heal:
      for (auto& [hero, hp] : c->hp) {
        // Healing passes over the fallen, who come back only through a revive, and stops at full:
        // if full is 100, a hero at 90 healed by 30 ends at 100.
        if (hp > 0) hp = std::min(board::kFullHp, hp + buff->value.amount);
      }
      break;
    case board::BuffKind::revive: {
      std::vector<int32_t> fallen;
      // Collected in the side's order, so that one of the fallen can be drawn with equal chance.
      for (int32_t hero : arena_->side) {
        if (c->hp.at(hero) == 0) fallen.push_back(hero);
      }
      // With nobody fallen, a revive does nothing and `revived` keeps its default, but the offer
      // is used up all the same.
      if (!fallen.empty()) {
        out.revived = fallen[static_cast<size_t>(random_->below(fallen.size()))];
        c->hp[out.revived] = std::min(board::kFullHp, buff->value.amount);
      }
      break;
    }
  }
  // Drops the buffs not chosen as well, which lets do_board_fight go on.
  c->offered.clear();
  auto s = keep_climb(db, as, *arena_, *c, tx);
  if (!s.ok()) return Reason::service_fault;
  out.state = *s;
  return out;
}

Answer<service::BoardRanking> LocalGameService::do_board_ranking(const service::BoardRequest& request) {
  auto role = arena_role(request.session, request.zone_id, kBoardFeature);
  if (!role.ok()) return role.reason();
  SqliteDb& db = *store_->db();
  ArenaStore as(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  auto c = climb_of(as, *arena_, role.value().id, request.zone_id, arena_day());
  // The role's own climb is stored first, so the order read next already includes it, even on its
  // first request.
  if (!c.ok() || !as.put_climb(*c).ok()) return Reason::service_fault;
  auto top = as.board_order(request.zone_id, board::kRankedPlaces);
  // If reading the top places failed, its error is carried into `own`, so one check covers both.
  // The own place is asked for separately because the role may stand below the listed ones.
  auto own = top.ok() ? as.board_place(*c) : Result<int>(top.error());
  if (!own.ok()) return Reason::service_fault;
  auto names = role_names(db, *top);
  if (!names.ok()) return Reason::service_fault;
  service::BoardRanking out;
  int rank = 0;
  for (const auto& r : *top) {
    // The rank is the position in the list, so two roles at the same stage still get different
    // ranks.
    out.entries.push_back({++rank, r.role_id, (*names)[r.role_id], static_cast<int32_t>(r.value)});
  }
  out.own_rank = *own;
  // Needed although the answer is only read, because the climb put above would otherwise not be
  // kept.
  if (!tx.commit().ok()) return Reason::service_fault;
  return out;
}

}  // namespace court::localservice
