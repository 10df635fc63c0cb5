// Fuzz target: a board-game buff value; the first byte is the buff's type (signed).
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "modules/board_game/board_game_notation.h"

namespace {

using namespace court;
namespace board = modules::board_game;

}  // namespace

// Feeds one buff value to its reader and checks the ranges of what is accepted. A refusal must
// carry an error that lies inside the text. The type byte is signed, so 0xFF asks for type -1 and
// negative types are tried too. Accepted values split in two: raises name an attribute, the other
// kinds must leave it 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t type = static_cast<int8_t>(data[0]);
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  fuzz::MemoryBound bound(size, 64);
  auto v = board::read_buff_value(type, text);
  if (!v.ok()) {
    fuzz::require_inside_cell(v.error(), text);
    return 0;
  }
  fuzz::require(static_cast<int32_t>(v->kind) == type, "a value of another kind than its type");
  if (v->kind == board::BuffKind::raise) {
    fuzz::require(v->attr_id >= 2 && v->attr_id <= 4, "a raise of an attribute outside 2-4");
    fuzz::require(v->amount >= 1 && v->amount <= 10000, "a raise outside 1-10000");
  } else {
    fuzz::require(v->attr_id == 0, "a heal or revive names an attribute");
    fuzz::require(v->amount >= 1 && v->amount <= 100, "a percentage outside 1-100");
  }
  return 0;
}
