// The festival activity points, cake making, card flip and climb: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace court::service {

// A request within one run of the section's activities (its sub_id).
struct FestivalGamesRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
};

struct FestivalStateRequest {
  std::string session;
  int64_t zone_id = 0;
};
// A run of one of the section's activities holding now, with its festival day: 1-7
// from the run's first service day, 0 once the seventh is over.
struct FestivalRun {
  int32_t type = 0;
  int32_t sub_id = 0;
  int64_t start = 0;
  int64_t end = 0;
  int32_t day = 0;
  bool operator==(const FestivalRun&) const = default;
};
struct FestivalState {
  std::vector<FestivalRun> open;  // ascending sub_id
};

// The role's place in a run's ranking as it stands (0: unplaced).
struct FestivalStanding {
  int32_t place = 0;
  int64_t value = 0;
  bool operator==(const FestivalStanding&) const = default;
};

// The activity points of the run: the role's daily points summed over its days, and
// the ladder rows (thresholds) claimed.
struct ActiveState {
  int64_t points = 0;
  std::vector<int64_t> claimed;  // ascending
};

struct CakeState {
  int64_t grams = 0;  // progress and score: the grams handed in
  int64_t cakes = 0;  // cakes handed in
  std::vector<int64_t> claimed;  // progress ladder rows, ascending
  FestivalStanding standing;
};
struct CakeHandInRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t order = 0;
};
struct CakeChange {
  std::vector<ItemCredit> spent;
  std::vector<ItemCredit> granted;
  CakeState state;
};

// A card opened on the board: the prize's place in the board's list (0-5) and the prize.
struct CardOpened {
  int32_t slot = 0;
  int32_t item_id = 0;
  int64_t count = 0;
  bool operator==(const CardOpened&) const = default;
};
struct CardState {
  int32_t day = 0;     // the festival day (0: none, no flip)
  int32_t board = 0;   // the board's id (0: none)
  int32_t show = 0;    // the figure shown with the day's boards
  int32_t resets = 0;  // resets made today
  std::vector<CardOpened> opened;  // in the order opened
  std::optional<int64_t> flip_gold;    // the next flip's price; none: no flip
  std::optional<int64_t> flip_coupon;
  std::optional<int64_t> reset_gold;   // the next reset's price; none: no reset
};
struct CardFlipRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  bool coupon = false;  // pay in coupons, else in gold
};
struct CardChange {
  std::vector<ItemCredit> spent;
  std::vector<ItemCredit> granted;
  std::optional<CardOpened> won;  // a flip's prize
  CardState state;
};

// A type-4 item in force: its raise (percent) until `until` (unix seconds, excluded).
struct ClimbBoost {
  int32_t item = 0;
  int32_t percent = 0;
  int64_t until = 0;
  bool operator==(const ClimbBoost&) const = default;
};
struct ClimbState {
  int64_t height = 0;  // metres
  std::vector<ClimbBoost> boosts;  // in force now, ascending item
  std::vector<int64_t> claimed;    // milestones (metres), ascending
  FestivalStanding standing;
};
struct ClimbUseRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t sub_id = 0;
  int32_t item = 0;
};
struct ClimbChange {
  std::vector<ItemCredit> spent;
  int64_t metres = 0;  // climbed by this use (0 for a type-4 item)
  ClimbState state;
};

}  // namespace court::service
