// What the arena handlers (arena_*.cpp) share: the tables they decide by and the
// store of ladders, tiered scores and board climbs over the service's file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/attr.h"
#include "localservice/service_store.h"
#include "modules/activate/activate_cfg.h"
#include "modules/arena/arena_cfg.h"
#include "modules/arena_plus/arena_plus_cfg.h"
#include "modules/board_game/board_game_cfg.h"
#include "service/game_service.h"

namespace court::localservice {

inline constexpr int kZoneArenaFeature = 10029;
inline constexpr int kTierArenaFeature = 10073;
inline constexpr int kBoardFeature = 10083;

// Read on the first arena request (a bad table answers service_fault).
struct ArenaRules {
  modules::arena::ArenaData arena;
  modules::arena_plus::ArenaPlusData tier;
  modules::board_game::BoardGameData board;
  std::vector<int32_t> side;  // the board's five heroes, in file order
  common::FightRatios ratios;
  std::map<int, modules::activate::ActivateRule> features;  // the three features' rows
};

// The two ladders as stored: the zone's ladder is kept per zone (scope = zone id),
// the cross ladder once (scope 0).
int ladder_key(service::ArenaLadder ladder);
int64_t ladder_scope(service::ArenaLadder ladder, int64_t zone_id);

// A role's counts of the service day on one ladder.
struct StoredArenaDay {
  int64_t day = 0;
  int free_used = 0;
  int bought_today = 0;
  int bought_left = 0;      // bought and not yet used; kept across days
  int64_t last_buy_at = 0;  // unix seconds; 0 never
};

// A role's place in the tiered arena.
struct StoredTier {
  int64_t role_id = 0;
  int64_t zone_id = 0;
  int64_t score = 0;
  int64_t seq = 0;  // when the score was reached (a counter over every role)
  int64_t day = 0;
  int used = 0;     // challenges used on `day`
};

// A role's climb: the open stage (11001 past the last), the best cleared, the day's
// counts, the heroes' hit points, the day's raises and the buffs on offer.
struct StoredClimb {
  int64_t role_id = 0;
  int64_t zone_id = 0;
  int64_t day = 0;
  int32_t open_stage = 0;
  int32_t best_stage = 0;
  int64_t best_seq = 0;
  int clears_today = 0;
  int rewards_today = 0;
  std::map<int32_t, int> hp;           // hero -> 0-100
  std::map<int32_t, int32_t> raises;   // attribute -> per ten thousand
  std::vector<int32_t> offered;        // buff ids, ascending
};

// A place of a ranking as the settlement and the ranking answers read it.
struct RankedRole {
  int64_t role_id = 0;
  int64_t value = 0;  // score or best stage; unused on ladders
};

// The arena tables of the service's file. No transactions: a handler wraps one
// request in one.
class ArenaStore {
 public:
  explicit ArenaStore(SqliteDb& db) : db_(&db) {}

  // Ladders. rank 0: not on it.
  Result<int> rank_of(int ladder, int64_t scope, int64_t role_id);
  Result<int> entrants(int ladder, int64_t scope);
  // Puts the role at the bottom when it is not on the ladder; its rank either way.
  Result<int> join(int ladder, int64_t scope, int64_t role_id);
  // Roles at ranks from..to (inclusive), ascending.
  Result<std::vector<RankedRole>> ranks(int ladder, int64_t scope, int from, int to);
  Result<int64_t> role_at(int ladder, int64_t scope, int rank);
  Status swap(int ladder, int64_t scope, int rank_a, int rank_b);
  // Every scope that holds a ladder of the kind.
  Result<std::vector<int64_t>> scopes(int ladder);

  Result<StoredArenaDay> day_counts(int64_t role_id, int ladder, int64_t today);
  Status put_day_counts(int64_t role_id, int ladder, const StoredArenaDay& d);

  Result<int64_t> points(int64_t role_id);
  // Adds to each role's arena points.
  Status add_points(const std::map<int64_t, int64_t>& role_points);

  // The tiered arena.
  Result<std::optional<StoredTier>> tier(int64_t role_id);
  Status put_tier(const StoredTier& t);
  Result<int64_t> next_seq();
  // Entries of a zone with scores in [low, high), best first (score, then the earlier
  // seq, then the lower role id); value = score.
  Result<std::vector<RankedRole>> tier_order(int64_t zone_id, int64_t low, int64_t high, int limit);
  // The place of a role in that order (1-based).
  Result<int> tier_place(const StoredTier& t, int64_t low, int64_t high);
  // The other entry of the zone in [low, high) nearest in score (ties: lower role id).
  Result<std::optional<StoredTier>> nearest_tier(const StoredTier& t, int64_t low, int64_t high);
  Result<std::vector<StoredTier>> tier_entries();

  // The board climb.
  Result<std::optional<StoredClimb>> climb(int64_t role_id);
  Status put_climb(const StoredClimb& c);
  // Roles of a zone that cleared a stage, best first (stage, the earlier, the lower
  // role id), at most `limit`; value = best stage.
  Result<std::vector<RankedRole>> board_order(int64_t zone_id, int limit);
  Result<int> board_place(const StoredClimb& c);
  Result<std::vector<int64_t>> board_zones();

  // The last service day settled; none before the first arena request.
  Result<std::optional<int64_t>> settled_day();
  Status set_settled_day(int64_t day);

 private:
  SqliteDb* db_;
};

// The role's attributes as the power rule reads them, and its combat power as shown
// (whole, rounded down).
Result<std::vector<common::AttrValue>> arena_attrs(SqliteDb& db, int64_t role_id);
Result<int64_t> arena_power(SqliteDb& db, const ArenaRules& rules, int64_t role_id);

// Puts a role on the tiered arena at score 0 when it is not there (arena_tier.cpp).
Status join_tier(SqliteDb& db, int64_t role_id, int64_t zone_id, int64_t today);

// The names (plain text) of the roles a ranking lists, by role id.
Result<std::map<int64_t, std::string>> role_names(SqliteDb& db, const std::vector<RankedRole>& ranked);

}  // namespace court::localservice
