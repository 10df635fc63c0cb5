// The pet match: five pets on a 7 x 7 board, 20 moves; a move swaps two neighbours
// into a line of three or more, the lines clear at 100 points a pet, the pets above
// fall, new ones drop in and new lines clear in a chain. The service deals and keeps
// the board and applies each move with these functions, as `court prize pets --play`.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "modules/prize_draws/game_moves.h"
#include "modules/prize_draws/gift_board.h"

namespace court::modules::prize_draws {

inline constexpr int32_t kPetsSide = 7;
inline constexpr int32_t kPetKinds = 5;
inline constexpr int32_t kPetsMoves = 20;
inline constexpr int64_t kPointsPerPet = 100;
// The props: 8 more moves, x5 on the next move, clear a row, clear a 3 x 3 block
// (each clear 1000 points besides the chain it sets off).
inline constexpr int32_t kPetsMoreMoves = 90782;
inline constexpr int32_t kPetsTimesFive = 90783;
inline constexpr int32_t kPetsClearRow = 90784;
inline constexpr int32_t kPetsClearBlock = 90785;
inline constexpr int32_t kPetsExtraMoves = 8;
inline constexpr int32_t kPetsFactor = 5;
inline constexpr int64_t kPetsClearPoints = 1000;

struct PetsRules {
  std::map<int32_t, int32_t> prop_uses;  // prop item -> uses a game
};
PetsRules pets_rules_of(const PrizeDrawsCfg& cfg);

struct PetsGame {
  std::array<int8_t, kPetsSide * kPetsSide> cells{};  // pets 1-5
  int32_t moves_left = kPetsMoves;
  int32_t factor = 1;  // the next swap's multiplier (x5 after the prop)
  int64_t score = 0;
  std::map<int32_t, int32_t> props_used;
  bool over = false;
  int8_t at(Cell c) const { return cells[static_cast<size_t>((c.row - 1) * kPetsSide + (c.col - 1))]; }
  int8_t& at(Cell c) { return cells[static_cast<size_t>((c.row - 1) * kPetsSide + (c.col - 1))]; }
};

struct PetsStep {
  std::optional<GameRefusal> refused;
  int64_t points = 0;
  int32_t cleared = 0;  // pets cleared, the chain's included
  int32_t chains = 0;   // clearing rounds after the first
  int32_t prop_spent = 0;
  bool dealt_again = false;  // no swap was left, so the board was dealt anew
  bool over = false;
};

// A new game: a board with no line standing and at least one swap that makes one.
PetsGame pets_deal(Random& random);
// Applies `move` (`swap`, `use PROP [R,C]`, `end`); a refused move changes nothing.
// The game ends on `end` or when its moves are spent.
PetsStep pets_apply(const PetsRules& rules, PetsGame& game, const std::set<int32_t>& props_held, const GameMove& move,
                    Random& random);
// Whether some swap of neighbours makes a line.
bool pets_swap_left(const PetsGame& game);

std::vector<std::string> pets_board_lines(const PetsGame& game);

}  // namespace court::modules::prize_draws
