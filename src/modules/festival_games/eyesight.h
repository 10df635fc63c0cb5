// The eyesight quiz's rules: the places of a game's rounds drawn by the service, the
// guesses scored against them, and how long a game's token stays good. The token
// itself (from the secure source) is the service's.
#pragma once

#include <string>

#include "base/random.h"
#include "base/result.h"
#include "common/table_binding.h"
#include "modules/festival_games/small_games_base.h"

namespace court::modules::festival_games {

struct EyesightRow {
  int32_t eyesight_lev = 0;
  int32_t left = 0;  // left, mid, right and speed set the drawing only
  int32_t mid = 0;
  int32_t right = 0;
  int32_t round = 0;
  int32_t speed = 0;
  int32_t time = 0;  // seconds a game allows
  int32_t win_point = 0;
  int32_t lost_point = 0;
  int line = 0;
};
const common::TableBinding<EyesightRow>& eyesight_binding();

const EyesightRow* eyesight_level(const std::vector<EyesightRow>& rows, int32_t level);

enum class EyePlace : uint8_t { left, mid, right };
std::string_view place_name(EyePlace place);
// "left,mid,right,...": one to 64 places; errors at their 1-based column.
Result<std::vector<EyePlace>> read_places(std::string_view text);
std::string places_text(const std::vector<EyePlace>& places);

// The place of each of the level's rounds, in order.
std::vector<EyePlace> draw_rounds(const EyesightRow& level, Random& random);

// Seconds past a game's `time` its result is still taken (the answer's way back).
inline constexpr int64_t kEyesightGrace = 10;
// Whether a result at `now` is in time for a game started at `started_at` (unix
// seconds): void from `time` + 10 s after the start.
bool eyesight_in_time(const EyesightRow& level, int64_t started_at, int64_t now);

struct EyesightScore {
  std::optional<SmallRefusal> refused;
  bool won = false;
  int64_t points = 0;
};
// All guesses right wins `win_point`, else `lost_point`; a guess count other than the
// rounds drawn is a bad request.
EyesightScore eyesight_score(const EyesightRow& level, const std::vector<EyePlace>& drawn,
                             const std::vector<EyePlace>& guesses);

}  // namespace court::modules::festival_games
