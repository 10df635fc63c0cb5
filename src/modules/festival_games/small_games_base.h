// What the small festival games share: their tab types, the goods they name and the
// refusals their rules give.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/notation.h"

namespace court::modules::festival_games {

// Sub-activity types of the games' tabs (act_sub_tab rows); no table numbers them.
inline constexpr int32_t kCattleTreasure = 132;
inline constexpr int32_t kConvertGold = 133;
inline constexpr int32_t kCharms = 134;
inline constexpr int32_t kChristmasGifts = 135;
inline constexpr int32_t kCollection = 136;
inline constexpr int32_t kCoupons = 137;
inline constexpr int32_t kDrinks = 138;
inline constexpr int32_t kEyesight = 139;
inline constexpr int32_t kLoversFund = 140;

inline constexpr int32_t kGoldItem = 10001;
inline constexpr int32_t kFundToken = 90846;

// Why a rule refuses; each is one of the service's refusals (named alike).
enum class SmallRefusal : uint8_t {
  unknown_id,       // no row for the id asked
  already_claimed,  // done once already where once is all
  short_of_goods,   // the price is not held
  not_reached,      // the count asked for is not reached yet
  at_cap,           // the purchase limit is used up
  not_owned,        // a fund target asked by a role that did not buy the fund
  bad_request,      // words that do not fit the game (a wrong number of guesses)
  bad_token,        // an eyesight game unknown, used or past its time
};
std::string_view refusal_name(SmallRefusal refusal);

// Goods a decision takes or gives.
using Goods = std::vector<common::ItemCount>;

}  // namespace court::modules::festival_games
