// Christmas gifts: every gift id of the role's VIP bracket, once a run.
#pragma once

#include <string>

#include "base/result.h"
#include "common/table_binding.h"
#include "modules/festival_games/small_games_base.h"

namespace court::modules::festival_games {

// A bracket label: "vipN", "vipA~vipB" (A <= B) or "vipN及以上" (N and above). Errors
// carry the 1-based character column within the text.
struct VipBracket {
  std::string label;
  int32_t low = 0;
  std::optional<int32_t> high;  // none: no upper end
  bool holds(int32_t vip) const { return vip >= low && (!high || vip <= *high); }
  friend bool operator==(const VipBracket&, const VipBracket&) = default;
};
Result<VipBracket> read_vip_bracket(std::string_view text);

// The heading every gift description starts with.
inline constexpr std::string_view kGiftHeading = "礼物内容：";

struct ChristmasRow {
  int32_t type = 0;
  VipBracket level_description;
  std::string description;  // text markup: the heading, then numbered lines
  std::vector<int32_t> reward_id;
  int line = 0;
};
const common::TableBinding<ChristmasRow>& christmas_gifts_binding();

// The row whose bracket holds the level, or null.
const ChristmasRow* christmas_bracket_of(const std::vector<ChristmasRow>& rows, int32_t vip);

struct ChristmasGrant {
  std::optional<SmallRefusal> refused;
  const ChristmasRow* bracket = nullptr;
  Goods gifts;  // each gift id of the bracket, count 1
};
ChristmasGrant christmas_claim(const std::vector<ChristmasRow>& rows, int32_t vip, bool claimed_in_run);

}  // namespace court::modules::festival_games
