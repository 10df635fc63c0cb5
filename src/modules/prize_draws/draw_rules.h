// The prize draws' rules as plain functions: relative draws over a pool with win
// limits, ten draws, picked pools and re-picks, the self-chosen draw's prices and
// targets, wishes, egg payouts and hammers. Every roll takes the caller's Random;
// the local service decides with these same functions.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/result.h"
#include "modules/prize_draws/prize_draws_cfg.h"

namespace court::modules::prize_draws {

// 9999 in `lim`: no practical limit on a prize's wins; in `crti_num`: never critical.
inline constexpr int32_t kUnlimitedWins = 9999;
inline constexpr int32_t kNeverCritical = 9999;

// ---- Pools and the relative draw ---------------------------------------------------

// One prize of a pool as it stands: its place (a national prize id, or the tier and
// item of a pick), the prize, and its wins allowed and made.
struct PoolEntry {
  int32_t id = 0;    // national prize id; 0 in a picked pool
  int32_t tier = 0;  // picked pools: the tier's quality; 0 national
  WeightedPrize prize;
  int32_t lim = kUnlimitedWins;
  int32_t won = 0;
  bool available() const { return lim == kUnlimitedWins || won < lim; }
  // Wins left, or nullopt for unlimited.
  std::optional<int32_t> wins_left() const;
};
using Pool = std::vector<PoolEntry>;

// The sum of the weights of the prizes still available.
int64_t available_weight(const Pool& pool);

// One relative draw: entry i with chance weight(i) / available_weight. The index of
// the entry won; an error when nothing is available (never a crash).
Result<size_t> draw_one(const Pool& pool, Random& random);

// `n` single draws in turn, each counting its win in `pool` before the next, so a
// prize used up midway is out of the later draws (a ten-draw is ten of these). The
// indexes won, in order; on an error the pool is as it was.
Result<std::vector<size_t>> draw_in_turn(Pool& pool, int32_t n, Random& random);

// Wins so far by national prize id.
using WinCounts = std::map<int32_t, int32_t>;
// The national pool in table order with the role's wins.
Pool national_pool(const std::vector<NationalPrizeRow>& rows, const WinCounts& won);

// The price of a draw kind (kOneDraw, kTenDraws), or null.
const DrawCostRow* draw_cost_of(const std::vector<DrawCostRow>& rows, int32_t kind);
// How many single draws a kind makes (1 or 10; 0 for an unknown kind).
int32_t draws_of_kind(int32_t kind);

// ---- Picked pools -------------------------------------------------------------------

// A pick: a candidate named by its tier's quality and its item.
struct Pick {
  int32_t tier = 0;
  int32_t item_id = 0;
  friend bool operator==(const Pick&, const Pick&) = default;
  friend auto operator<=>(const Pick&, const Pick&) = default;
};

// Why a set of picks is refused.
struct PickFault {
  enum class Kind {
    unknown_tier,   // no tier of that quality
    not_candidate,  // the item is no candidate of its tier
    twice,          // the same candidate picked twice
    too_many,       // more than `num` in a tier
    fixed,          // a type-1 tier picked before is picked anew (palace)
    short_tier,     // fewer than `num` in a tier: no full pool (a draw's fault)
  };
  Kind kind = Kind::unknown_tier;
  int32_t tier = 0;
  int32_t item_id = 0;
  int32_t have = 0;  // short_tier and too_many: picks in the tier
  int32_t need = 0;  // its `num`
};

// The first fault of `picks` as a (possibly partial) choice: unknown tier, not a
// candidate, twice, too many. Nullopt when every pick is sound.
std::optional<PickFault> pick_fault(const std::vector<PrizeTier>& tiers, const std::vector<Pick>& picks);
// The first tier short of `num` picks, in tier order; nullopt when the pool is full.
std::optional<PickFault> short_tier(const std::vector<PrizeTier>& tiers, const std::vector<Pick>& picks);

// The picks after choosing `chosen` over `current`: every tier `chosen` names takes
// exactly the chosen candidates instead of its old ones; other tiers keep theirs. A
// tier of type 1 that holds its `num` picks is fixed (Kind::fixed, nothing changes);
// the result must pass pick_fault.
Result<std::vector<Pick>> repick(const std::vector<PrizeTier>& tiers, const std::vector<Pick>& current,
                                 const std::vector<Pick>& chosen, PickFault* fault = nullptr);

// The pool of full picks in tier order, then candidate order within a tier. `lim` 1
// where a won prize leaves (the self-chosen draw), unlimited where it stays (the
// palace); `won` counts wins of each pick.
Pool picked_pool(const std::vector<PrizeTier>& tiers, const std::vector<Pick>& picks, int32_t lim,
                 const std::map<Pick, int32_t>& won = {});

// The pick a picked pool's entry stands for.
inline Pick pick_of(const PoolEntry& e) { return Pick{e.tier, e.prize.item_id}; }

// ---- Self-chosen draw -----------------------------------------------------------------

// The row of the next draw (`draws_made` + 1), or null once the run's draws are used
// up (no 13th). Paid in `gold` at `gold_cost`; `silver_cost` is shown, never charged.
const OptionalDrawRow* next_optional_draw(const std::vector<OptionalDrawRow>& rows, int32_t draws_made);

// ---- Ladders on a count -----------------------------------------------------------------

// The steps a count reaches, in sheet order (each claimable once per run).
std::vector<size_t> steps_reached(const std::vector<LadderStep>& steps, int64_t count);

// ---- Wish -------------------------------------------------------------------------------

// Whether a prize may be chosen: granted fewer than `lim_num` times.
bool wish_choosable(const WishRow& row, int32_t granted);

// The chance that wish k (k = wishes since the last grant + 1) grants: 0 before
// `min_num`; from it on 1 / (`max_num` - k + 1), so the granting wish falls evenly on
// min_num..max_num; 1 at `max_num`. Zero for a prize no longer choosable.
struct Chance {
  int64_t num = 0;
  int64_t den = 1;
  friend bool operator==(const Chance&, const Chance&) = default;
};
Chance wish_chance(const WishRow& row, int32_t wishes_made, int32_t granted);

// One wish: whether it grants (a roll only where the chance is strictly between 0
// and 1, so a seeded tally and the service agree draw for draw).
bool wish_grants(const WishRow& row, int32_t wishes_made, int32_t granted, Random& random);

// ---- Eggs and hammers ----------------------------------------------------------------------

struct EggRoll {
  size_t band = 0;  // index of the band drawn
  int32_t amount = 0;
  friend bool operator==(const EggRoll&, const EggRoll&) = default;
};
// One smash's payout: a band with chance weight / (sum of weights), then an amount
// evenly within it, both ends included. An error for an egg without bands.
Result<EggRoll> egg_roll(const EggRow& egg, Random& random);

// Smashes left with a hammer after `smashed` this service day (0 at the limit).
int32_t smashes_left(const HammerRow& hammer, int32_t smashed);
// Whether smash number `nth` (from 1) of the day is critical: every `crti_num`-th
// within `ham_lim`, never at 9999.
bool smash_critical(const HammerRow& hammer, int32_t nth);
// The number of the next critical smash after `smashed`, or nullopt (never, or none
// left within the limit).
std::optional<int32_t> next_critical(const HammerRow& hammer, int32_t smashed);

}  // namespace court::modules::prize_draws
