// Arenas and the board-game ladder: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace court::service {

// ---- Zone and cross-server arena ---------------------------------------------------

// The zone's ladder, or the one ladder over every zone.
enum class ArenaLadder { zone, cross };

struct ArenaRequest {
  std::string session;
  int64_t zone_id = 0;
  ArenaLadder ladder = ArenaLadder::zone;
};
// A challenge names the role challenged; it must be among the up to five just above
// the challenger when the service decides.
struct ArenaChallengeRequest {
  std::string session;
  int64_t zone_id = 0;
  ArenaLadder ladder = ArenaLadder::zone;
  int64_t opponent_role_id = 0;
};
struct ArenaRankingRequest {
  std::string session;
  int64_t zone_id = 0;
  ArenaLadder ladder = ArenaLadder::zone;
  int limit = 50;  // the first places shown, 1-500
};

// One place of a ladder. Names are plain text.
struct ArenaEntry {
  int rank = 0;
  int64_t role_id = 0;
  std::string name;
  int64_t power = 0;  // combat power as shown (whole)
  bool operator==(const ArenaEntry&) const = default;
};

// The role's standing on one ladder and its counts of the service day.
struct ArenaState {
  ArenaLadder ladder = ArenaLadder::zone;
  int rank = 0;
  int entrants = 0;
  int64_t points = 0;        // arena points held (both ladders pay into one count)
  int free_left = 0;         // free challenges left today
  int bought_left = 0;       // bought and not yet used
  int bought_today = 0;      // purchases made today
  int64_t buy_ready_at = 0;  // unix seconds from which the next purchase may be made; 0 now
  std::vector<ItemCredit> next_cost;  // the next purchase's price; empty: none left today
  bool operator==(const ArenaState&) const = default;
};
struct ArenaOpponents {
  std::vector<ArenaEntry> opponents;  // the roles just above, nearest last
  ArenaState state;
};
struct ArenaResult {
  int64_t opponent_role_id = 0;
  int64_t power = 0;
  int64_t opponent_power = 0;
  int stars = 0;  // 0: lost
  bool won = false;
  int rank_before = 0;
  bool used_free = false;  // false: a bought challenge was used
  ArenaState state;
};
struct ArenaBought {
  std::vector<ItemCredit> paid;
  ArenaState state;
};
struct ArenaRanking {
  std::vector<ArenaEntry> entries;
  int own_rank = 0;
  int entrants = 0;
};

// ---- Tiered arena -----------------------------------------------------------------

struct TierRequest {
  std::string session;
  int64_t zone_id = 0;
};
struct TierRankingRequest {
  std::string session;
  int64_t zone_id = 0;
  int tier = 1;    // 1-3
  int limit = 50;  // 1-1000
};
struct TierState {
  int64_t score = 0;
  int grade = 0;  // 1-9
  int tier = 0;   // 1-3
  int rank = 0;   // within the tier
  int challenges_used = 0;  // today
  int challenges = 0;       // a day, by VIP level
  bool operator==(const TierState&) const = default;
};
struct TierResult {
  int64_t opponent_role_id = 0;
  int64_t power = 0;
  int64_t opponent_power = 0;
  int stars = 0;
  bool won = false;
  int64_t score_before = 0;
  TierState state;
};
struct TierEntry {
  int rank = 0;
  int64_t role_id = 0;
  std::string name;
  int64_t score = 0;
  bool operator==(const TierEntry&) const = default;
};
struct TierRanking {
  int tier = 0;
  std::vector<TierEntry> entries;
  int own_rank = 0;  // 0: the role is in another tier
};

// ---- Board-game ladder ------------------------------------------------------------

struct BoardRequest {
  std::string session;
  int64_t zone_id = 0;
};
struct BoardTakeBuffRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t buff_id = 0;
};
struct BoardHero {
  int32_t hero_id = 0;
  int hp = 0;  // 0-100; 0 fallen
  bool operator==(const BoardHero&) const = default;
};
struct BoardRaise {
  int attr = 0;
  int value = 0;  // per ten thousand
  bool operator==(const BoardRaise&) const = default;
};
struct BoardState {
  int32_t open_stage = 0;  // the stage the next fight is at; 0: past the last
  int32_t best_stage = 0;  // the highest cleared; 0 none
  int clears_today = 0;
  int rewards_today = 0;  // daily rewards collected today
  int reward_cap = 0;
  std::vector<BoardHero> heroes;
  std::vector<BoardRaise> raises;  // taken today
  std::vector<int32_t> offered;    // buffs on offer; fights wait while any are
  int64_t power = 0;               // the side's power now
  int fight_scope = 0;             // read from the table and shown
  bool operator==(const BoardState&) const = default;
};
struct BoardFightResult {
  int32_t stage = 0;
  int64_t power = 0;
  int64_t strength = 0;
  int stars = 0;
  bool won = false;
  int hp_cost = 0;  // taken from each living hero on a win
  std::vector<ItemCredit> first_reward;  // paid now (empty: none)
  std::vector<ItemCredit> daily_reward;  // paid now (empty: none)
  BoardState state;
};
struct BoardBuffTaken {
  int32_t buff_id = 0;
  int32_t revived = 0;  // the hero a revive brought back; 0 none
  BoardState state;
};
struct BoardEntry {
  int rank = 0;
  int64_t role_id = 0;
  std::string name;
  int32_t best_stage = 0;
  bool operator==(const BoardEntry&) const = default;
};
struct BoardRanking {
  std::vector<BoardEntry> entries;  // the first 50
  int own_rank = 0;                 // 0: not ranked (nothing cleared)
};

}  // namespace court::service
