// Prize draws, eggs, wishes and the match games: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace court::service {

// Every request of the section names the session's role (login token and zone) and
// one run of a sub-activity (`sub_id`); the service acts on the stored role.
struct PrizeRunRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
};

// A prize of a pool as it stands for the role: a national prize by `id`, a pick by
// `tier` and item; its weight, the wins made and left (-1 without limit).
struct PrizePoolEntry {
  int32_t id = 0;
  int32_t tier = 0;
  int32_t item_id = 0;
  int32_t count = 0;
  int32_t weight = 0;
  int32_t won = 0;
  int32_t wins_left = -1;
  bool operator==(const PrizePoolEntry&) const = default;
};
struct PrizePick {
  int32_t tier = 0;
  int32_t item_id = 0;
  bool operator==(const PrizePick&) const = default;
};
// The role's place in one of the run's rankings as it stands (0: unplaced).
struct PrizeStanding {
  std::string ranking;  // "palace", "gift_best", "gift_total", "lantern", "pets_best", "pets_total"
  int32_t place = 0;
  int64_t value = 0;
  bool operator==(const PrizeStanding&) const = default;
};

// What the role has in a run, for whichever sub-activity the run is; fields of other
// kinds stay empty.
struct PrizeState {
  int32_t type = 0;     // the run's sub-activity type
  int64_t draws = 0;    // draws made in the run (national, self-chosen, palace)
  std::vector<PrizePoolEntry> pool;  // the pool as it stands (picked pools: once full)
  std::vector<PrizePick> picks;      // the picks made, tier order
  int32_t wish_id = 0;       // the prize wished for (0 none chosen)
  int32_t wishes = 0;        // wishes since its last grant
  int32_t smashed_today = 0; // egg smashes this service day
  int64_t smashed = 0;       // egg smashes in the run
  int64_t points = 0;        // lantern points earned in the run
  int64_t points_spent = 0;  // lantern points spent in its shop
  int64_t best = 0;          // the best game's score (figure board, pet match)
  int64_t total = 0;         // the run's games' scores added
  int32_t stamina = 0;       // the figure board's stamina left today
  int32_t free_games = 0;    // pet games left free today
  int32_t extra_games = 0;   // pet games bought and not yet played
  int32_t bought_games = 0;  // extra pet games bought today
  bool game_open = false;    // a game of the run is being played
  bool topped_up = false;    // the role topped up in the run (the board's special track)
  std::vector<std::string> claimed;  // "TABLE ROW" of the ladder rows claimed, ascending
  std::vector<PrizeStanding> standings;
};

// Picks for a self-chosen or palace run: every tier named takes exactly these.
struct TreasurePickRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  std::vector<PrizePick> picks;
};
// A national or palace draw of one kind: 1 one draw, 2 ten draws.
struct TreasureDrawRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t kind = 1;
};
struct PrizeWin {
  int32_t id = 0;  // national prize id; 0 for a pick
  int32_t tier = 0;
  int32_t item_id = 0;
  int32_t count = 0;
  bool operator==(const PrizeWin&) const = default;
};
// What a draw, a wish, a smash, a lantern, a purchase or a game's end moved.
struct PrizeChange {
  std::vector<PrizeWin> wins;        // draws: the prizes in the order won
  std::vector<ItemCredit> spent;
  std::vector<ItemCredit> granted;   // prizes, targets reached, criticals, tokens
  bool wish_granted = false;
  int32_t amount = 0;                // an egg's payout
  bool critical = false;
  PrizeState state;                  // after it
};

struct WishChooseRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t wish_id = 0;
};
struct EggSmashRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t egg_id = 0;
};
struct LanternLightRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t kind = 0;   // the row's place in the lantern table, from 1
  int32_t count = 1;
};

// A move of the run's open game, written as a play-file line ("merge 1,1 1,2",
// "swap 2,3 2,4", "use 90866 1,1 1,2", "place"). No request carries a score: the
// service applies the move to the board it keeps.
struct GameMoveRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  std::string move;
};
// The open game as the service keeps it.
struct GameBoard {
  int32_t side = 0;
  std::vector<int32_t> cells;  // row by row; the figure board's 0 is an empty cell
  int64_t score = 0;
  int32_t stamina = 0;     // the figure board
  int32_t moves_left = 0;  // the pet match
  int32_t factor = 1;      // the pet match's multiplier on the next move
  std::vector<std::pair<int32_t, int32_t>> props_used;  // {prop item, uses}, ascending
  bool over = false;
};
struct GameMoveReply {
  GameBoard board;
  int64_t points = 0;               // the move's
  int32_t placed_row = 0;           // where a place put its figure (0 none)
  int32_t placed_col = 0;
  int32_t cleared = 0;              // the pet match's pets cleared
  int32_t chains = 0;
  std::vector<ItemCredit> spent;    // a prop
  std::vector<ItemCredit> granted;  // first figures' rewards; at the end, a game's tokens
  int32_t stars = 0;                // the pet match's end
};

// A ladder row of a run's sheet (`table` its table's name, `row` its threshold or
// level, as the sheet lists it) claimed once reached.
struct PrizeClaimRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  std::string table;
  int32_t row = 0;
};
// `count` of shop goods of a run's shop sheet.
struct PrizeBuyRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  std::string table;
  int32_t goods = 0;
  int32_t count = 1;
};

}  // namespace court::service
