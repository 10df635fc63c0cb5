// The moves of the two match games as one line of text each ("merge 1,1 1,2"): the
// form a play file, an `ask` step and a move request all carry, read by one reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace court::modules::prize_draws {

// A board cell, row and column from 1 (row 1 the top).
struct Cell {
  int32_t row = 0;
  int32_t col = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Whether two cells share a side.
inline bool neighbours(Cell a, Cell b) {
  const int32_t dr = a.row > b.row ? a.row - b.row : b.row - a.row;
  const int32_t dc = a.col > b.col ? a.col - b.col : b.col - a.col;
  return dr + dc == 1;
}

enum class MoveKind {
  place,  // the figure board: a level-1 figure on an empty cell the service draws
  merge,  // the figure board: A onto B, two figures of one level
  swap,   // the pet match: two neighbours
  use,    // a prop (its item id) on the cells it takes
  end,    // the player ends the game
};

struct GameMove {
  MoveKind kind = MoveKind::end;
  int32_t prop = 0;          // the item of `use`
  std::vector<Cell> cells;   // as written
  friend bool operator==(const GameMove&, const GameMove&) = default;
};

// Reads one move: `place`, `merge R,C R,C`, `swap R,C R,C`, `use ITEM [R,C ...]`,
// `end`; words apart by single spaces. Cells are checked against the board's size
// (`side` x `side`); whether the move fits the game is the game's rule. Errors carry
// the 1-based column within the line.
Result<GameMove> read_game_move(std::string_view line, int32_t side);
// The move written back in the form read_game_move reads.
std::string game_move_text(const GameMove& move);

// One move of a play file and the line it stands on.
struct PlayLine {
  GameMove move;
  int line = 0;
};
// A play file: a move a line; empty lines and lines starting `#` are skipped. The
// first bad line fails the whole file at `path:line:column`; a file of more than
// kMaxPlayLines moves is refused at the first line past it.
inline constexpr int kMaxPlayLines = 10000;
Result<std::vector<PlayLine>> read_play_file(std::string_view text, const std::string& path, int32_t side);

}  // namespace court::modules::prize_draws
