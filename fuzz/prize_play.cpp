// Fuzz target: the match games' play-file reader (the first byte picks the board: even
// the figure board's 5 x 5, odd the pet match's 7 x 7), and each move it reads
// written back and read again.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "modules/prize_draws/game_moves.h"

namespace pd = court::modules::prize_draws;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t side = data[0] % 2 == 0 ? 5 : 7;
  const std::string_view text = court::fuzz::as_text(data + 1, size - 1);
  court::fuzz::MemoryBound bound(size, 64);
  auto lines = pd::read_play_file(text, "fuzz.play", side);
  if (!lines.ok()) {
    court::fuzz::require_inside(lines.error(), text);
    return 0;
  }
  int last = 0;
  for (const pd::PlayLine& l : *lines) {
    court::fuzz::require(l.line > last, "play lines out of order");
    last = l.line;
    for (const pd::Cell& c : l.move.cells) {
      court::fuzz::require(c.row >= 1 && c.row <= side && c.col >= 1 && c.col <= side, "a cell off the board");
    }
    const std::string back = pd::game_move_text(l.move);
    auto again = pd::read_game_move(back, side);
    court::fuzz::require(again.ok() && *again == l.move, "a move does not read back as written", back);
  }
  return 0;
}
