// The board game's own cell notations, read over the one notation reader: a stage's
// team layout and a buff's value.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace court::modules::board_game {

// Team layout {unitId,cell},...: five groups, units above 0, cells 1-9 of the 3 x 3
// grid in strictly ascending order (so no cell twice). Errors name the 1-based column
// within the text.
struct TeamUnit {
  int32_t unit_id = 0;
  int32_t cell = 0;
  friend bool operator==(const TeamUnit&, const TeamUnit&) = default;
};
inline constexpr int32_t kTeamSize = 5;
inline constexpr int32_t kGridCells = 9;
Result<std::vector<TeamUnit>> read_team_layout(std::string_view text);

// Buff value, its form fixed by the buff's `type`: type 1 one group {attrId,value}
// raising attribute 2 (attack), 3 (defence) or 4 (speed) by value per ten thousand
// (1-10000); types 2 (heal) and 3 (revive) a whole number string 1-100, a percentage
// of hit points. Any other type is an error at the text's first column.
enum class BuffKind : uint8_t { raise = 1, heal = 2, revive = 3 };
struct BuffValue {
  BuffKind kind = BuffKind::raise;
  int32_t attr_id = 0;  // raise only
  int32_t amount = 0;   // raise: per ten thousand; heal and revive: percent
  friend bool operator==(const BuffValue&, const BuffValue&) = default;
};
Result<BuffValue> read_buff_value(int32_t type, std::string_view text);

}  // namespace court::modules::board_game
