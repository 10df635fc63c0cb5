// The climb's metres, boosts and milestone texts.
#include "modules/festival_games/climb.h"

#include <algorithm>

namespace court::modules::festival_games {

namespace {

// The milestone rule's words: these check the table's texts, they are not shown.
constexpr const char* kReach = "达到";
constexpr const char* kMountains = "座山";
constexpr const char* kTensOfThousands = "万米";
constexpr const char* kColourHead = "{string,fc8902,";
constexpr const char* kColourTail = "}";
constexpr size_t kColourEvery = 6;

}  // namespace

std::optional<ClimbBoost> boost_of(const ClimbItemRow& item, int64_t used_at) {
  if (item.type != kBoostType) return std::nullopt;
  return ClimbBoost{item.effect, used_at + item.time};
}

int32_t boost_in_force(const std::vector<ClimbBoost>& boosts, int64_t now) {
  int32_t best = 0;
  for (const ClimbBoost& b : boosts) {
    if (now < b.until) best = std::max(best, b.percent);
  }
  return best;
}

std::optional<int64_t> climb_metres(const ClimbItemRow& item, int32_t percent) {
  if (item.type == kBoostType || item.type < 1) return std::nullopt;
  // 10000 is a multiple of 100, so a whole percent always gives whole metres.
  return int64_t{item.effect} * (kMetresPerEffect / 100) * (100 + std::max(percent, 0));
}

std::string milestone_text(int64_t num, int32_t mountain, bool coloured) {
  const int64_t whole = mountain > 0 ? num / mountain : 0;
  const int64_t rest = (mountain > 0 ? num % mountain : num) / kMetresPerEffect;
  std::string text = kReach;
  if (whole > 0) text += std::to_string(whole) + kMountains;
  if (rest > 0) text += std::to_string(rest) + kTensOfThousands;
  return coloured ? kColourHead + text + kColourTail : text;
}

bool milestone_coloured(size_t index) { return (index + 1) % kColourEvery == 0; }

}  // namespace court::modules::festival_games
