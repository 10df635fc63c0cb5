// The zone and cross-server arenas as the local service decides them: ladders that a
// role joins at the bottom, five free challenges a service day against one of the five
// just above (checked when the challenge is decided), a swap on a win, purchases by
// the day's count with a cool-down; each request one transaction, settled first.
#include <algorithm>

#include "common/battle.h"
#include "common/data_manager.h"
#include "localservice/activity_store.h"
#include "localservice/arena_service.h"
#include "localservice/local_game_service.h"
#include "localservice/role_store.h"
#include "localservice/wardrobe_service.h"
#include "modules/activate/unlock_rules.h"
#include "modules/arena/arena_rules.h"
#include "modules/board_game/board_game_rules.h"

namespace court::localservice {

namespace arena = modules::arena;
using service::Answer;
using service::ArenaLadder;
using service::Reason;

// The outcome of the first call is kept, good or bad: arena_tried_ is set before the loading
// starts, so after a failed load later calls return null without reading the tables again. Callers
// must test for null. arena_role answers service_fault then, and settle_arenas returns an error.
const ArenaRules* LocalGameService::arena_rules() {
  if (!arena_tried_) {
    arena_tried_ = true;
    common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir,
                             Region::zh_cn);
    auto rules = std::make_shared<ArenaRules>();
    // Each load runs only if the one before it succeeded; otherwise its Result just carries the
    // earlier error on. So f.ok() at the end vouches for all five, and the moves out of a, t, b
    // and r below rely on that.
    auto a = arena::ArenaData::load(data);
    auto t = a.ok() ? modules::arena_plus::ArenaPlusData::load(data)
                    : Result<modules::arena_plus::ArenaPlusData>(a.error());
    auto b = t.ok() ? modules::board_game::BoardGameData::load(data)
                    : Result<modules::board_game::BoardGameData>(t.error());
    auto r = b.ok() ? common::FightRatios::load(data) : Result<common::FightRatios>(b.error());
    auto f = r.ok() ? modules::activate::activate_base_binding().load(data)
                    : Result<std::vector<modules::activate::ActivateRule>>(r.error());
    if (f.ok()) {
      rules->arena = std::move(*a);
      rules->tier = std::move(*t);
      rules->board = std::move(*b);
      // Reads the board just moved into rules, so it has to come after that move.
      rules->side = modules::board_game::side_heroes(rules->board);
      rules->ratios = std::move(*r);
      for (const auto& row : *f) {
        // A feature row missing from the table is not a load error. It simply has no entry in the
        // map, and arena_role then answers feature_locked for it.
        if (row.id == kZoneArenaFeature || row.id == kTierArenaFeature || row.id == kBoardFeature) {
          rules->features[row.id] = row;
        }
      }
      // Stored only once it is complete, so arena_ is either null or full, never half read.
      arena_ = std::move(rules);
    }
  }
  return arena_.get();
}

// The service day as a count of local days since 1970, with the offset added in minutes. With an
// offset of 480, unix second 57599 gives minute 959 + 480 = 1439, day 0, and one second later
// minute 1440 starts day 1.
int64_t LocalGameService::arena_day() const {
  const int64_t minute = scheduler_.clock().unix_seconds() / 60 + settings_.utc_offset_minutes;
  // Division rounds toward zero, so minutes before 1970 need one day less: minute -1 gives 0 - 1 =
  // -1, while -1440 divides evenly and stays at -1.
  return minute / 1440 - (minute % 1440 < 0 ? 1 : 0);
}

// The gate each handler here passes first: session, account, role in the zone, open feature, then
// settlement. Once it returns a role, store_ and arena_ are known to be set, which is why the
// handlers dereference them untested. Call it before opening a transaction, since settle_arenas
// may open its own.
Answer<service::RoleInfo> LocalGameService::arena_role(const std::string& session, int64_t zone_id, int feature) {
  auto account = session_account(session);
  if (!account.ok()) return account.reason();
  RoleStore* rs = roles();
  if (!rs) return Reason::service_fault;
  const ArenaRules* rules = arena_rules();
  if (!rules) return Reason::service_fault;
  auto role = rs->role(account.value().id, zone_id);
  if (!role.ok()) return Reason::service_fault;
  if (!role->has_value()) return Reason::no_role;
  auto row = rules->features.find(feature);
  if (row == rules->features.end() || !modules::activate::feature_open(row->second, role_state_of(**role))) {
    return Reason::feature_locked;
  }
  // The ended days pay before the request acts, so it sees the new day's standing.
  if (!settle_arenas().ok()) return Reason::service_fault;
  // This copy was read before the settlement ran. The handlers here take only the id from it and
  // read counts, points and goods afresh.
  return **role;
}

// ---- Power ------------------------------------------------------------------------

Result<std::vector<common::AttrValue>> arena_attrs(SqliteDb& db, int64_t role_id) {
  auto attrs = ActivityStore(db).attributes(role_id);
  if (!attrs.ok()) return attrs.error();
  std::vector<common::AttrValue> out;
  for (const auto& [id, v] : *attrs) {
    // Attributes are stored in 64 bits but the power rule is given 32-bit values. 2147483647
    // passes and 2147483648 is an error, because a silent cast would turn a huge value into a
    // wrong power.
    if (v < INT32_MIN || v > INT32_MAX) return Error("attribute " + std::to_string(id) + " value out of range");
    out.push_back({id, static_cast<int32_t>(v)});
  }
  return out;
}

// Worked out from the stored attributes on each call and not kept anywhere, so a challenge is
// decided by the powers of that moment, which may differ from those in an earlier opponents
// answer.
Result<int64_t> arena_power(SqliteDb& db, const ArenaRules& rules, int64_t role_id) {
  auto attrs = arena_attrs(db, role_id);
  if (!attrs.ok()) return attrs.error();
  auto power = common::combat_power(rules.ratios, *attrs);
  if (!power.ok()) return power.error();
  return common::combat_power_for_display(*power);
}

namespace {

std::vector<service::ItemCredit> credits_of(const std::vector<common::ItemCount>& items) {
  std::vector<service::ItemCredit> out;
  for (const auto& it : items) out.push_back({it.item_id, it.count});
  return out;
}

// The role's place and counts on one ladder (joined first when it is not on it).
Result<service::ArenaState> ladder_state(ArenaStore& as, const ArenaRules& rules, ArenaLadder ladder,
                                         int64_t zone_id, int64_t role_id, int64_t today) {
  const int key = ladder_key(ladder);
  const int64_t scope = ladder_scope(ladder, zone_id);
  service::ArenaState s;
  s.ladder = ladder;
  // join may insert a row, so callers open their transaction before coming here. Each later read
  // runs only if the one before succeeded, which lets the single test of day cover all four.
  auto rank = as.join(key, scope, role_id);
  auto n = rank.ok() ? as.entrants(key, scope) : Result<int>(rank.error());
  auto points = n.ok() ? as.points(role_id) : Result<int64_t>(n.error());
  auto day = points.ok() ? as.day_counts(role_id, key, today) : Result<StoredArenaDay>(points.error());
  if (!day.ok()) return day.error();
  s.rank = *rank;
  s.entrants = *n;
  s.points = *points;
  // Held at zero in case the stored count is above the number of free challenges.
  s.free_left = std::max(0, arena::kArenaFreeChallenges - day->free_used);
  s.bought_left = day->bought_left;
  s.bought_today = day->bought_today;
  // The price row follows from how many were bought today. With no row left, next_cost and
  // buy_ready_at keep their defaults. last_buy_at outlives the day while bought_today does not, so
  // early in a new day the first row's cool-down can still run from yesterday's last purchase.
  if (const arena::ArenaCostAndCold* price = arena::arena_paid_price(rules.arena, day->bought_today)) {
    s.next_cost = credits_of(price->cost);
    if (day->last_buy_at > 0) s.buy_ready_at = day->last_buy_at + price->cold;
  }
  return s;
}

}  // namespace

// The do_ method finishes its transaction before answer is called, so the callback gets a decided
// result. The four methods after this one work the same way.
void LocalGameService::arena_state(const service::ArenaRequest& request,
                                   service::Callback<service::ArenaState> done) {
  answer(do_arena_state(request), std::move(done));
}

void LocalGameService::arena_opponents(const service::ArenaRequest& request,
                                       service::Callback<service::ArenaOpponents> done) {
  answer(do_arena_opponents(request), std::move(done));
}

void LocalGameService::arena_challenge(const service::ArenaChallengeRequest& request,
                                       service::Callback<service::ArenaResult> done) {
  answer(do_arena_challenge(request), std::move(done));
}

void LocalGameService::arena_buy(const service::ArenaRequest& request, service::Callback<service::ArenaBought> done) {
  answer(do_arena_buy(request), std::move(done));
}

void LocalGameService::arena_ranking(const service::ArenaRankingRequest& request,
                                     service::Callback<service::ArenaRanking> done) {
  answer(do_arena_ranking(request), std::move(done));
}

// Asking for the state can write, since ladder_state puts a new role at the bottom. Hence the
// transaction, and the commit that makes the reported rank last.
Answer<service::ArenaState> LocalGameService::do_arena_state(const service::ArenaRequest& request) {
  auto role = arena_role(request.session, request.zone_id, kZoneArenaFeature);
  if (!role.ok()) return role.reason();
  ArenaStore as(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  auto s = ladder_state(as, *arena_, request.ladder, request.zone_id, role.value().id, arena_day());
  if (!s.ok() || !tx.commit().ok()) return Reason::service_fault;
  return *s;
}

Answer<service::ArenaOpponents> LocalGameService::do_arena_opponents(const service::ArenaRequest& request) {
  auto role = arena_role(request.session, request.zone_id, kZoneArenaFeature);
  if (!role.ok()) return role.reason();
  ArenaStore as(*store_->db());
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return Reason::service_fault;
  service::ArenaOpponents out;
  auto s = ladder_state(as, *arena_, request.ladder, request.zone_id, role.value().id, arena_day());
  if (!s.ok()) return Reason::service_fault;
  out.state = *s;
  const int key = ladder_key(request.ladder);
  const int64_t scope = ladder_scope(request.ladder, request.zone_id);
  // With a window of five, rank 12 asks for 7-11 and rank 3 for 1-2. The leader asks for 1-0,
  // which matches no row, so the list comes back empty and is not an error.
  auto above = as.ranks(key, scope, std::max(1, s->rank - arena::kArenaOpponentWindow), s->rank - 1);
  if (!above.ok()) return Reason::service_fault;
  auto names = role_names(*store_->db(), *above);
  if (!names.ok()) return Reason::service_fault;
  for (const auto& r : *above) {
    auto power = arena_power(*store_->db(), *arena_, r.role_id);
    if (!power.ok()) return Reason::service_fault;
    // A role without a name in the map gets an empty one here, because operator[] inserts the
    // missing key.
    out.opponents.push_back({static_cast<int>(r.value), r.role_id, (*names)[r.role_id], *power});
  }
  if (!tx.commit().ok()) return Reason::service_fault;
  return out;
}

Answer<service::ArenaResult> LocalGameService::do_arena_challenge(const service::ArenaChallengeRequest& request) {
  auto role = arena_role(request.session, request.zone_id, kZoneArenaFeature);
  if (!role.ok()) return role.reason();
  const int64_t me = role.value().id;
  SqliteDb& db = *store_->db();
  ArenaStore as(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  const int key = ladder_key(request.ladder);
  const int64_t scope = ladder_scope(request.ladder, request.zone_id);
  const int64_t today = arena_day();
  auto rank = as.join(key, scope, me);
  auto day = rank.ok() ? as.day_counts(me, key, today) : Result<StoredArenaDay>(rank.error());
  // An opponent who is not on this ladder comes back as rank 0 and is refused by the range test
  // below. From rank 12 with a window of five, ranks 7-11 pass; the role's own rank does not.
  auto their = day.ok() ? as.rank_of(key, scope, request.opponent_role_id) : Result<int>(day.error());
  if (!their.ok()) return Reason::service_fault;
  service::ArenaResult out;
  // Free challenges go first and bought ones only when those are gone. This is tested before the
  // opponent, so a role with none left hears at_cap even if its choice was also wrong.
  out.used_free = day->free_used < arena::kArenaFreeChallenges;
  if (!out.used_free && day->bought_left <= 0) return Reason::at_cap;
  // Only one of the up to five just above, as the ladder stands now.
  if (*their < 1 || *their >= *rank || *their < *rank - arena::kArenaOpponentWindow) return Reason::not_offered;
  auto power = arena_power(db, *arena_, me);
  auto theirs = power.ok() ? arena_power(db, *arena_, request.opponent_role_id) : power;
  if (!theirs.ok()) return Reason::service_fault;
  out.opponent_role_id = request.opponent_role_id;
  out.power = *power;
  out.opponent_power = *theirs;
  out.stars = common::battle_stars(*power, *theirs);
  // A single star is enough to win.
  out.won = out.stars >= 1;
  // Taken before the swap, since the state read at the end already holds the new rank.
  out.rank_before = *rank;
  // A challenge is used up whether it is won or lost.
  if (out.used_free) {
    day->free_used += 1;
  } else {
    day->bought_left -= 1;
  }
  if (!as.put_day_counts(me, key, *day).ok()) return Reason::service_fault;
  // Only two roles move. If rank 12 beats rank 8 they trade places, and 9-11 stay where they are.
  if (out.won && !as.swap(key, scope, *rank, *their).ok()) return Reason::service_fault;
  auto s = ladder_state(as, *arena_, request.ladder, request.zone_id, me, today);
  if (!s.ok() || !tx.commit().ok()) return Reason::service_fault;
  out.state = *s;
  return out;
}

Answer<service::ArenaBought> LocalGameService::do_arena_buy(const service::ArenaRequest& request) {
  auto role = arena_role(request.session, request.zone_id, kZoneArenaFeature);
  if (!role.ok()) return role.reason();
  const int64_t me = role.value().id;
  SqliteDb& db = *store_->db();
  ArenaStore as(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  const int key = ladder_key(request.ladder);
  // One clock reading serves both the cool-down test and the stored purchase time, so the two
  // cannot disagree.
  const int64_t now = scheduler_.clock().unix_seconds();
  if (!as.join(key, ladder_scope(request.ladder, request.zone_id), me).ok()) return Reason::service_fault;
  auto day = as.day_counts(me, key, arena_day());
  if (!day.ok()) return Reason::service_fault;
  // The row of the day's count gives the price and the cool-down; none after the tenth.
  const arena::ArenaCostAndCold* price = arena::arena_paid_price(arena_->arena, day->bought_today);
  if (!price) return Reason::at_cap;
  // The wait ends on the exact second: after a purchase at 1000 with a cool-down of 60, 1059 is
  // refused and 1060 accepted.
  if (day->last_buy_at > 0 && now < day->last_buy_at + price->cold) return Reason::too_soon;
  service::ArenaBought out;
  out.paid = credits_of(price->cost);
  WardrobeStore goods(db);
  auto have = goods.goods(me);
  if (!have.ok()) return Reason::service_fault;
  // Checked before spending so that a shortage gets its own answer. After this, a failing spend
  // counts as a service fault.
  if (short_of(*have, out.paid)) return Reason::short_of_goods;
  if (!goods.spend(me, out.paid).ok()) return Reason::service_fault;
  // The two counts part ways from here: bought_today picks the next price and falls back to zero
  // with the day, while bought_left is the stock that challenges use up.
  day->bought_today += 1;
  day->bought_left += 1;
  day->last_buy_at = now;
  if (!as.put_day_counts(me, key, *day).ok()) return Reason::service_fault;
  auto s = ladder_state(as, *arena_, request.ladder, request.zone_id, me, arena_day());
  if (!s.ok() || !tx.commit().ok()) return Reason::service_fault;
  out.state = *s;
  return out;
}

Answer<service::ArenaRanking> LocalGameService::do_arena_ranking(const service::ArenaRankingRequest& request) {
  // Tested before the session, so a bad limit answers bad_request even to a caller who is not
  // logged in.
  if (request.limit < 1 || request.limit > arena::kArenaListedRanks) return Reason::bad_request;
  auto role = arena_role(request.session, request.zone_id, kZoneArenaFeature);
  if (!role.ok()) return role.reason();
  SqliteDb& db = *store_->db();
  ArenaStore as(db);
  SqlTransaction tx(db);
  if (!tx.started().ok()) return Reason::service_fault;
  const int key = ladder_key(request.ladder);
  const int64_t scope = ladder_scope(request.ladder, request.zone_id);
  service::ArenaRanking out;
  // Looking at the ranking also enters the role. It must happen before the entrants are counted
  // and the list is read, or a newcomer would be missing from both.
  auto own = as.join(key, scope, role.value().id);
  auto n = own.ok() ? as.entrants(key, scope) : own;
  auto top = n.ok() ? as.ranks(key, scope, 1, request.limit) : Result<std::vector<RankedRole>>(n.error());
  if (!top.ok()) return Reason::service_fault;
  out.own_rank = *own;
  out.entrants = *n;
  auto names = role_names(db, *top);
  if (!names.ok()) return Reason::service_fault;
  for (const auto& r : *top) {
    // Costs one attribute read per listed role, so the work grows with the limit.
    auto power = arena_power(db, *arena_, r.role_id);
    if (!power.ok()) return Reason::service_fault;
    out.entries.push_back({static_cast<int>(r.value), r.role_id, (*names)[r.role_id], *power});
  }
  if (!tx.commit().ok()) return Reason::service_fault;
  return out;
}

}  // namespace court::localservice
