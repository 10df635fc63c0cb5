// The outPos form of activate_base and the test of one feature, as plain functions (the
// condition tokens themselves are common/condition_token.h).
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "common/condition_token.h"
#include "common/role_state.h"

namespace court::modules::activate {

// Where a feature's announcement image flies (outPos).
struct OutPos {
  enum class Kind { none, slot, point };
  Kind kind = Kind::none;
  int slot = 0;       // slot: the main-screen button's slot number ("5" btn_fashion)
  int x = 0, y = 0;   // point: canvas position
  int a = 0, b = 0;   // point: the third and fourth numbers (b is 0 when only three are written)
  friend bool operator==(const OutPos&, const OutPos&) = default;
};

// Parses "" / "N" / "x,y,a" / "x,y,a,b" (an id list: non-negative integers); anything
// else fails.
Result<OutPos> parse_out_pos(std::string_view text);

// A feature is open when both of its tokens hold.
struct ActivateRule;
bool feature_open(const ActivateRule& rule, const common::RoleState& role);

}  // namespace court::modules::activate
