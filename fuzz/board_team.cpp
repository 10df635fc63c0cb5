// Fuzz target: the team layout of a board-game stage.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "modules/board_game/board_game_notation.h"

namespace {

using namespace court;
namespace board = modules::board_game;

}  // namespace

// Gives the whole input, even an empty one, to the layout reader and checks either its error
// position or each unit of the team it returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  fuzz::MemoryBound bound(size, 64);
  auto team = board::read_team_layout(text);
  if (!team.ok()) {
    fuzz::require_inside_cell(team.error(), text);
    return 0;
  }
  fuzz::require(team->size() == static_cast<size_t>(board::kTeamSize), "a team of another size read");
  // Starting from 0 forces the first cell to be at least 1, and the strict comparison also rules
  // out repeats: 2, 5, 5 fails at the third unit.
  int32_t last = 0;
  for (const board::TeamUnit& u : *team) {
    fuzz::require(u.unit_id > 0, "a unit id below 1 read");
    fuzz::require(u.cell > last && u.cell <= board::kGridCells, "cells not ascending within 1-9");
    last = u.cell;
  }
  return 0;
}
