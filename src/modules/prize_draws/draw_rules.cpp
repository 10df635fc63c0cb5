// The prize draws' rules: pools, relative draws, picks, wishes, eggs and hammers.
#include "modules/prize_draws/draw_rules.h"

#include <algorithm>

namespace court::modules::prize_draws {

// ---- Pools --------------------------------------------------------------------------

std::optional<int32_t> PoolEntry::wins_left() const {
  // The unlimited mark is tested first so that it never turns into a number of wins. Wins beyond
  // the limit, such as 5 made of 3, give 0 and not a negative count.
  if (lim == kUnlimitedWins) return std::nullopt;
  return std::max(0, lim - won);
}

int64_t available_weight(const Pool& pool) {
  int64_t sum = 0;
  for (const PoolEntry& e : pool) {
    // This must skip the same entries as entry_of_roll, or a roll below the sum could run past the
    // end or leave some entries out of reach.
    if (e.available()) sum += e.prize.weight;
  }
  return sum;
}

namespace {

// The entry a roll below the available weight lands on.
size_t entry_of_roll(const Pool& pool, uint64_t r) {
  // Takes each available weight off the roll until the roll falls inside one. With weights 10, 30,
  // 60 and the second entry used up, the sum is 70: a roll of 25 becomes 15 after the first entry
  // and lands on the third. The comparison is strict, so a zero weight is never drawn.
  for (size_t i = 0; i < pool.size(); ++i) {
    if (!pool[i].available()) continue;
    const auto w = static_cast<uint64_t>(pool[i].prize.weight);
    if (r < w) return i;
    r -= w;
  }
  return pool.size();  // not reached while r < the available weight
}

}  // namespace

Result<size_t> draw_one(const Pool& pool, Random& random) {
  const int64_t sum = available_weight(pool);
  // An empty pool, a used-up pool and one whose weights are all zero end here, before a roll over
  // an empty range is asked for.
  if (sum <= 0) return Error("the pool has no prize left to draw");
  // The index counts unavailable entries too, so it fits the caller's pool directly. The win is
  // not recorded; that is left to the caller, or to draw_in_turn.
  return entry_of_roll(pool, random.below(static_cast<uint64_t>(sum)));
}

Result<std::vector<size_t>> draw_in_turn(Pool& pool, int32_t n, Random& random) {
  // Wins are counted on a copy, so an error midway drops them all and the caller's pool keeps its
  // old counts.
  Pool work = pool;
  std::vector<size_t> won;
  won.reserve(static_cast<size_t>(std::max(n, 0)));
  // The sum changes only when a prize reaches its limit, so it is kept, not summed again.
  int64_t sum = available_weight(work);
  for (int32_t k = 0; k < n; ++k) {
    // Tested before each draw, not once up front, because an earlier draw may have used up the
    // last prize. With n zero or negative the loop does not run and the result is an empty
    // success.
    if (sum <= 0) return Error("the pool has no prize left to draw");
    const size_t i = entry_of_roll(work, random.below(static_cast<uint64_t>(sum)));
    ++work[i].won;
    // A drawn entry was available before its win, so its weight is taken off at most once. A prize
    // of weight 30 with limit 1 in a pool of 100 leaves 70 for the next roll.
    if (!work[i].available()) sum -= work[i].prize.weight;
    won.push_back(i);
  }
  pool = std::move(work);
  return won;
}

Pool national_pool(const std::vector<NationalPrizeRow>& rows, const WinCounts& won) {
  Pool pool;
  pool.reserve(rows.size());
  for (const NationalPrizeRow& r : rows) {
    // A row without rewards gets no entry, so an index into the pool need not match the index of
    // the row; the entry's id is what leads back to it. Of several rewards, the first is the
    // prize.
    if (r.rewards.empty()) continue;
    PoolEntry e;
    e.id = r.id;
    e.prize = r.rewards.front();
    e.lim = r.lim;
    if (auto it = won.find(r.id); it != won.end()) e.won = it->second;
    pool.push_back(e);
  }
  return pool;
}

// The pointer leads into the caller's rows and holds while that vector is unchanged. If a kind
// stands twice, the first row wins.
const DrawCostRow* draw_cost_of(const std::vector<DrawCostRow>& rows, int32_t kind) {
  for (const DrawCostRow& r : rows) {
    if (r.type == kind) return &r;
  }
  return nullptr;
}

int32_t draws_of_kind(int32_t kind) {
  switch (kind) {
    case kOneDraw: return 1;
    case kTenDraws: return 10;
    default: return 0;
  }
}

// ---- Picks ----------------------------------------------------------------------------

namespace {

const PrizeTier* tier_of(const std::vector<PrizeTier>& tiers, int32_t quality) {
  for (const PrizeTier& t : tiers) {
    if (t.quality == quality) return &t;
  }
  return nullptr;
}

bool is_candidate(const PrizeTier& tier, int32_t item) {
  return std::any_of(tier.rewards.begin(), tier.rewards.end(), [item](const WeightedPrize& p) { return p.item_id == item; });
}

int32_t picks_in(const std::vector<Pick>& picks, int32_t tier) {
  return static_cast<int32_t>(std::count_if(picks.begin(), picks.end(), [tier](const Pick& p) { return p.tier == tier; }));
}

}  // namespace

std::optional<PickFault> pick_fault(const std::vector<PrizeTier>& tiers, const std::vector<Pick>& picks) {
  // Picks are judged one by one before any tier is counted, so an unknown or repeated pick is
  // reported ahead of an overfull tier.
  for (size_t i = 0; i < picks.size(); ++i) {
    const Pick& p = picks[i];
    const PrizeTier* t = tier_of(tiers, p.tier);
    if (!t) return PickFault{PickFault::Kind::unknown_tier, p.tier, p.item_id, 0, 0};
    if (!is_candidate(*t, p.item_id)) return PickFault{PickFault::Kind::not_candidate, p.tier, p.item_id, 0, t->num};
    // The search covers just the picks before this one, so the second appearance of a candidate is
    // the one at fault.
    if (std::find(picks.begin(), picks.begin() + static_cast<std::ptrdiff_t>(i), p) != picks.begin() + static_cast<std::ptrdiff_t>(i)) {
      return PickFault{PickFault::Kind::twice, p.tier, p.item_id, 0, t->num};
    }
  }
  // Too few picks is no fault here, which lets a choice be built up in steps; short_tier is the
  // test for a full pool.
  for (const PrizeTier& t : tiers) {
    const int32_t have = picks_in(picks, t.quality);
    if (have > t.num) return PickFault{PickFault::Kind::too_many, t.quality, 0, have, t.num};
  }
  return std::nullopt;
}

std::optional<PickFault> short_tier(const std::vector<PrizeTier>& tiers, const std::vector<Pick>& picks) {
  for (const PrizeTier& t : tiers) {
    const int32_t have = picks_in(picks, t.quality);
    if (have < t.num) return PickFault{PickFault::Kind::short_tier, t.quality, 0, have, t.num};
  }
  return std::nullopt;
}

// Works on copies and returns the new set, so a refusal leaves the current picks alone. The fault
// is written on refusal and is otherwise left as the caller had it.
Result<std::vector<Pick>> repick(const std::vector<PrizeTier>& tiers, const std::vector<Pick>& current,
                                 const std::vector<Pick>& chosen, PickFault* fault) {
  auto refuse = [fault](PickFault f, const std::string& why) -> Result<std::vector<Pick>> {
    if (fault) *fault = f;
    return Error(why);
  };
  // This has to come first: it proves that each chosen tier exists, which the unchecked tier
  // pointer in the loop below relies on.
  if (auto f = pick_fault(tiers, chosen)) return refuse(*f, "the picks do not fit the tiers");
  std::vector<int32_t> named;
  for (const Pick& p : chosen) {
    if (std::find(named.begin(), named.end(), p.tier) == named.end()) named.push_back(p.tier);
  }
  for (int32_t q : named) {
    const PrizeTier* t = tier_of(tiers, q);
    // A fixed tier locks once it is full. Until then its picks may change, but the chosen ones
    // replace the old: to add a second pick to a tier that holds one, both must be named.
    if (t->type == kFixedTier && picks_in(current, q) >= t->num) {
      // Choosing the same candidates again changes nothing and is no refusal.
      std::vector<Pick> was, now;
      for (const Pick& p : current) if (p.tier == q) was.push_back(p);
      for (const Pick& p : chosen) if (p.tier == q) now.push_back(p);
      // Sorting makes the order of choosing irrelevant, so items 9, 5 match a held 5, 9.
      std::sort(was.begin(), was.end());
      std::sort(now.begin(), now.end());
      if (was != now) return refuse(PickFault{PickFault::Kind::fixed, q, 0, picks_in(current, q), t->num}, "the tier's pick is fixed");
    }
  }
  std::vector<Pick> out;
  for (const Pick& p : current) {
    if (std::find(named.begin(), named.end(), p.tier) == named.end()) out.push_back(p);
  }
  out.insert(out.end(), chosen.begin(), chosen.end());
  // The chosen picks have passed already, but the kept ones have not been tested against these
  // tiers, so the joined set is checked as a whole.
  if (auto f = pick_fault(tiers, out)) return refuse(*f, "the picks do not fit the tiers");
  return out;
}

Pool picked_pool(const std::vector<PrizeTier>& tiers, const std::vector<Pick>& picks, int32_t lim,
                 const std::map<Pick, int32_t>& won) {
  Pool pool;
  // Walking the tiers and not the picks gives the pool the table's order, whatever order the picks
  // were made in. A pick that matches no candidate is dropped silently and missing picks just make
  // a smaller pool, so a caller that needs a full pool should ask short_tier first.
  for (const PrizeTier& t : tiers) {
    for (const WeightedPrize& p : t.rewards) {
      const Pick key{t.quality, p.item_id};
      if (std::find(picks.begin(), picks.end(), key) == picks.end()) continue;
      PoolEntry e;
      e.tier = t.quality;
      e.prize = p;
      e.lim = lim;
      if (auto it = won.find(key); it != won.end()) e.won = it->second;
      pool.push_back(e);
    }
  }
  return pool;
}

// ---- Self-chosen draw, ladders ---------------------------------------------------------

const OptionalDrawRow* next_optional_draw(const std::vector<OptionalDrawRow>& rows, int32_t draws_made) {
  // The row is found by its draw number, not its place, so the rows may stand in any order: with
  // no draws made it is the row numbered 1.
  for (const OptionalDrawRow& r : rows) {
    if (r.draw_num == draws_made + 1) return &r;
  }
  return nullptr;
}

std::vector<size_t> steps_reached(const std::vector<LadderStep>& steps, int64_t count) {
  std::vector<size_t> out;
  // The loop does not stop at the first step missed, so the steps need not ascend. Steps 10, 30,
  // 20 with a count of 20 give the indexes 0 and 2.
  for (size_t i = 0; i < steps.size(); ++i) {
    if (count >= steps[i].num) out.push_back(i);
  }
  return out;
}

// ---- Wish ---------------------------------------------------------------------------------

bool wish_choosable(const WishRow& row, int32_t granted) { return granted < row.lim_num; }

// With min_num 3 and max_num 5, wishes 1 and 2 have no chance, wish 3 has 1/3, wish 4 has 1/2 and
// wish 5 is certain. Wish 4 is made in two thirds of the cases, so it too grants in one third
// overall, as does wish 5.
Chance wish_chance(const WishRow& row, int32_t wishes_made, int32_t granted) {
  if (!wish_choosable(row, granted)) return {0, 1};
  // Widened before the addition, so the largest int32 count does not overflow.
  const int64_t k = static_cast<int64_t>(wishes_made) + 1;
  if (k < row.min_num) return {0, 1};
  if (k >= row.max_num) return {1, 1};
  // Reached just when k is below max_num, so the denominator is at least 2.
  return {1, row.max_num - k + 1};
}

bool wish_grants(const WishRow& row, int32_t wishes_made, int32_t granted, Random& random) {
  const Chance c = wish_chance(row, wishes_made, granted);
  if (c.num == 0) return false;
  if (c.num >= c.den) return true;
  // For a chance of 1/3 the roll is 0, 1 or 2, and 0 grants.
  return random.below(static_cast<uint64_t>(c.den)) < static_cast<uint64_t>(c.num);
}

// ---- Eggs and hammers ---------------------------------------------------------------------------

Result<EggRoll> egg_roll(const EggRow& egg, Random& random) {
  if (!egg.reward_range || egg.reward_range->bands.empty()) {
    return Error("egg " + std::to_string(egg.egg_id) + " has no bands to draw");
  }
  const auto& bands = egg.reward_range->bands;
  uint64_t sum = 0;
  for (const AmountBand& b : bands) sum += static_cast<uint64_t>(b.weight);
  // The band is rolled before the amount; swapping the two would change what a seeded Random pays
  // out.
  uint64_t r = random.below(sum);
  size_t band = bands.size() - 1;
  for (size_t i = 0; i < bands.size(); ++i) {
    if (r < static_cast<uint64_t>(bands[i].weight)) {
      band = i;
      break;
    }
    r -= static_cast<uint64_t>(bands[i].weight);
  }
  const AmountBand& b = bands[band];
  // The added 1 makes the upper end reachable: 10 to 15 has width 6, and a roll of 0 to 5 gives 10
  // to 15. The 64-bit arithmetic keeps a wide band from overflowing.
  const uint64_t width = static_cast<uint64_t>(b.max) - static_cast<uint64_t>(b.min) + 1;
  const auto amount = static_cast<int32_t>(static_cast<uint64_t>(b.min) + random.below(width));
  return EggRoll{band, amount};
}

int32_t smashes_left(const HammerRow& hammer, int32_t smashed) { return std::max(0, hammer.ham_lim - smashed); }

bool smash_critical(const HammerRow& hammer, int32_t nth) {
  // Besides the never-critical mark, this keeps zero away from the remainder below.
  if (hammer.crti_num == kNeverCritical || hammer.crti_num <= 0) return false;
  return nth >= 1 && nth <= hammer.ham_lim && nth % hammer.crti_num == 0;
}

std::optional<int32_t> next_critical(const HammerRow& hammer, int32_t smashed) {
  if (hammer.crti_num == kNeverCritical || hammer.crti_num <= 0) return std::nullopt;
  // Gives the first multiple strictly above the smashes made, matching smash_critical. With
  // crti_num 5 and ham_lim 12, 7 smashes give 10, while 10 smashes give 15, which is past the
  // limit and so nullopt.
  const int64_t next = (static_cast<int64_t>(std::max(smashed, 0)) / hammer.crti_num + 1) * hammer.crti_num;
  if (next > hammer.ham_lim) return std::nullopt;
  return static_cast<int32_t>(next);
}

}  // namespace court::modules::prize_draws
