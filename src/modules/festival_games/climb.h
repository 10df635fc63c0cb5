// The mountain climb: metres an item climbs, timed boosts and milestone texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modules/festival_games/games_cfg.h"

namespace court::modules::festival_games {

// A type 1-3 item climbs `effect` times this many metres.
inline constexpr int64_t kMetresPerEffect = 10000;

// A type-4 item in force: its percent, until (not including) `until` unix seconds.
struct ClimbBoost {
  int32_t percent = 0;
  int64_t until = 0;
  friend bool operator==(const ClimbBoost&, const ClimbBoost&) = default;
};
// The boost a type-4 item starts when used at `used_at` (it holds `time` seconds);
// none for the other types.
std::optional<ClimbBoost> boost_of(const ClimbItemRow& item, int64_t used_at);
// The largest percent among the boosts in force at `now` (boosts do not add up);
// 0 when none is.
int32_t boost_in_force(const std::vector<ClimbBoost>& boosts, int64_t now);

// Metres one use of a type 1-3 item climbs with a boost of `percent` in force:
// effect x 10000 raised by percent; none for a type-4 item (it climbs nothing).
std::optional<int64_t> climb_metres(const ClimbItemRow& item, int32_t percent);

// A milestone's text by its height: "达到" + N "座山" (N > 0) + M "万米" (M > 0), N whole
// mountains and M the rest in tens of thousands of metres; on a coloured row the
// whole text is wrapped in the colour group {string,fc8902,...}.
std::string milestone_text(int64_t num, int32_t mountain, bool coloured);
// Every sixth milestone (rows 6, 12, ...) is coloured; `index` counts from 0.
bool milestone_coloured(size_t index);

}  // namespace court::modules::festival_games
