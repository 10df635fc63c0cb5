// The store catalogue's code forms (store teams, currencies, prices, first-purchase
// tier keys) and what a build's store offers: its team's products in display order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/result.h"

namespace court::modules::charge {

// The test store team, the build's store team unless a setting names another.
inline constexpr std::string_view kTestTeam = "charge_team_test";
// The granted item of every shipped product: `gold`.
inline constexpr int32_t kGold = 10001;
// The currency whose price the tier key repeats and whose yuan buys 10 `gold`.
inline constexpr std::string_view kYuan = "RMB";
inline constexpr int64_t kGoldPerYuan = 10;

// A store team code: "charge_team_test", "14_dev_ios", or a platform letter (i, a),
// "_", a region code (cn, tw, jp, xm), optionally "_" and a channel or edition word
// (lower-case letters and digits), and "_charge". The error names what breaks the
// form, its column within the text.
Status check_store_team(std::string_view code);
Result<std::string> read_store_team(std::string_view code);
// One of "RMB", "NT", "JPY", "USD".
Result<std::string> read_currency(std::string_view code);
// A price as written: a whole number ("6", "648") or one with two decimals ("0.99");
// no sign, no leading zero on a whole part above 0. Kept as text: it is shown as written.
Result<std::string> read_price(std::string_view text);
// The price's value (a price read_price() accepted).
Decimal price_value(std::string_view price);

// A first-purchase tier key: "g" (gold packs) or "c" (other products) and a whole number.
struct TierKey {
  char kind = 'g';
  int64_t number = 0;
};
Result<TierKey> parse_tier_key(std::string_view text);
Result<std::string> read_tier_key(std::string_view text);

}  // namespace court::modules::charge
