// The figure board: figures of palace ranks 1-10 on a 5 x 5 board, placed for stamina
// and merged two of a level into one of the next. The service keeps the board and
// applies each move with these functions; `court prize gift --play` applies the same.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "common/notation.h"
#include "modules/prize_draws/game_moves.h"
#include "modules/prize_draws/prize_draws_cfg.h"
#include "modules/prize_draws/score_rules.h"

namespace court::modules::prize_draws {

inline constexpr int32_t kGiftSide = 5;
inline constexpr int32_t kGiftPlaceStamina = 1;
// The props (score_rules.h): kSwapProp swaps two figures, kClearProp clears one
// (points kept), kRaiseProp raises one below level 7 (paying that level as a merge
// would), kStaminaProp gives 25 stamina.

// Why a move is refused; the names are the service's refusal codes.
enum class GameRefusal {
  bad_move,        // not a move of this game, or not one the board allows
  at_top,          // a figure of level 10 (or, raised, of 7 and over) goes no higher
  at_cap,          // the prop has been used its `use` times this game
  short_of_goods,  // no stamina for a place, or the prop is not held
  no_game,         // the game is over
};
const char* refusal_name(GameRefusal r);

// What the board decides by: the level table (points, first figure's reward) and
// each prop's `use`, the most times one game may use it.
struct GiftRules {
  std::vector<GiftLevelRow> levels;
  std::map<int32_t, int32_t> prop_uses;  // prop item -> uses a game
};
GiftRules gift_rules_of(const PrizeDrawsCfg& cfg);

struct GiftGame {
  std::array<int8_t, kGiftSide * kGiftSide> cells{};  // 0 empty, else the figure's level
  int32_t stamina = 0;                                  // the role's, brought to the game
  int64_t score = 0;
  std::map<int32_t, int32_t> props_used;
  bool over = false;
  int8_t at(Cell c) const { return cells[static_cast<size_t>((c.row - 1) * kGiftSide + (c.col - 1))]; }
  int8_t& at(Cell c) { return cells[static_cast<size_t>((c.row - 1) * kGiftSide + (c.col - 1))]; }
};

// What one applied move did.
struct GiftStep {
  std::optional<GameRefusal> refused;
  std::optional<Cell> placed;                  // where `place` put its figure
  int64_t points = 0;                          // added to the game's score
  std::vector<int32_t> first_levels;           // levels the run made for the first time
  std::vector<common::ItemCount> rewards;      // their rewards
  int32_t prop_spent = 0;                      // the prop item one of which was spent
  int32_t stamina_change = 0;
  bool over = false;                           // the game ended with this move
};

// The run's game state outside one game: the levels it has made (their rewards are
// paid once a run) and the props the role holds (a prop not held is refused).
struct GiftRun {
  std::set<int32_t> levels_made;
  std::set<int32_t> props_held;
};

// Applies `move` to `game`. A refused move changes neither `game` nor `run`. A game
// ends on `end`, or when no move is left (no place, no merge, no usable prop).
GiftStep gift_apply(const GiftRules& rules, GiftGame& game, GiftRun& run, const GameMove& move, Random& random);
// Whether any move is left on the board for this run.
bool gift_moves_left(const GiftRules& rules, const GiftGame& game, const GiftRun& run);

// The board as text: one line a row, cells apart by spaces, `.` an empty cell.
std::vector<std::string> gift_board_lines(const GiftGame& game);

}  // namespace court::modules::prize_draws
