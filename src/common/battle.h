// The battle stand-in: a fight's stars from whole powers, exact and without chance.
#pragma once

#include <cstdint>

namespace court::common {

// Wide enough for 3 x any int64 (marked so a pedantic build accepts it).
__extension__ using BattleWide = __int128;

// Stars of a side of power `power` against a foe of strength `strength` (both whole,
// non-negative): 3 when 2P >= 3S, 2 when 5P >= 6S, 1 when P >= S, else 0 (a loss).
// Products are taken in 128 bits, so any int64 inputs compare exactly.
constexpr int battle_stars(int64_t power, int64_t strength) {
  const BattleWide p = power;
  const BattleWide s = strength;
  if (2 * p >= 3 * s) return 3;
  if (5 * p >= 6 * s) return 2;
  if (p >= s) return 1;
  return 0;
}

// A fight of at least one star is won.
constexpr bool battle_won(int64_t power, int64_t strength) { return battle_stars(power, strength) >= 1; }

}  // namespace court::common
