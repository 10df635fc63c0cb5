// The sheets every timed operation shares (threshold ladders, rank sheets, shop
// sheets, task lists, set pairs, festival days, run filters), the notations their
// cells and the parameter store are written in, and the one ranking every race,
// lucky ranking and top-up ranking is settled by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"

namespace court::common {

// ---- Notations ----------------------------------------------------------------
// Each reader is built on read_notation; errors carry the 1-based column within the
// text (at_cell() moves them to the cell). The empty string is the empty list.

// A place or a band of places: "4" or "4,5" (first <= last, from 1).
struct PlaceBand {
  int32_t first = 0;
  int32_t last = 0;
  bool holds(int32_t place) const { return first <= place && place <= last; }
  friend bool operator==(const PlaceBand&, const PlaceBand&) = default;
};
Result<PlaceBand> read_place_band(std::string_view text);

// Span amounts {fromDay,toDay,amount}: days from 1, each span from <= to, the spans
// rising without gaps or overlaps, amounts from 0.
struct SpanAmount {
  int32_t from = 0;
  int32_t to = 0;
  int64_t amount = 0;
  friend bool operator==(const SpanAmount&, const SpanAmount&) = default;
};
Result<std::vector<SpanAmount>> read_span_amounts(std::string_view text);

// Count rewards {n,{itemId,count}}: n from 1 rising strictly, one item group each.
struct CountReward {
  int32_t n = 0;
  ItemCount reward{0, 0};
  friend bool operator==(const CountReward&, const CountReward&) = default;
};
Result<std::vector<CountReward>> read_count_rewards(std::string_view text);

// Target tiers {k,threshold,[items]}: k 1, 2, 3 ... without gaps, thresholds rising
// strictly, the items an item list of groups {itemId,count}.
struct TargetTier {
  int32_t k = 0;
  int64_t threshold = 0;
  std::vector<ItemCount> reward;
  friend bool operator==(const TargetTier&, const TargetTier&) = default;
};
Result<std::vector<TargetTier>> read_target_tiers(std::string_view text);

// Discount steps {buyers,percent}: the first step at 0 buyers, buyers rising
// strictly, percents 1-100 falling strictly.
struct DiscountStep {
  int32_t buyers = 0;
  int32_t percent = 0;
  friend bool operator==(const DiscountStep&, const DiscountStep&) = default;
};
Result<std::vector<DiscountStep>> read_discount_steps(std::string_view text);

// Set pairs {0,v},{1,v}: one value per sex (0 female, 1 male), each sex once.
struct SetPair {
  int32_t sex = 0;
  int32_t id = 0;
  friend bool operator==(const SetPair&, const SetPair&) = default;
};
Result<std::vector<SetPair>> read_set_pairs(std::string_view text);
// The value of a sex, or nullopt.
std::optional<int32_t> pair_of_sex(const std::vector<SetPair>& pairs, int32_t sex);

// ---- Sheets ---------------------------------------------------------------------

// A threshold ladder: each row's reward is granted once, when the counted value
// reaches its threshold. The indexes of the rows `value` reaches, in sheet order.
struct LadderRow {
  int64_t threshold = 0;
  std::vector<ItemCount> reward;
};
std::vector<size_t> ladder_reached(const std::vector<LadderRow>& rows, int64_t value);

// A rank sheet: one row per place or band with its reward and minimum (`limit`, 0
// none, never rising from place to place). When `open_last` the last row stands
// one past the listed places and pays every lower place.
struct RankRow {
  PlaceBand places;
  std::vector<ItemCount> reward;
  int64_t limit = 0;
};
// The row that pays `place`, or null.
const RankRow* rank_row_of(const std::vector<RankRow>& rows, int32_t place, bool open_last);
// The minimum of each place 1..n of the listed bands (n the last band's last place;
// an open last row adds nothing).
std::vector<int64_t> place_minimums(const std::vector<RankRow>& rows, bool open_last);

// A shop sheet's purchase limit: 999999 means no practical limit.
inline constexpr int64_t kUnlimitedPurchases = 999999;
bool purchase_allowed(int64_t limit, int64_t bought);

// Festival day fields: 1-7 from the festival's first day, 9999 every day.
inline constexpr int32_t kEveryFestivalDay = 9999;
bool festival_day_holds(int32_t field, int32_t day);

// A run filter: the rows of one run (`sub_id`) of a table holding several runs.
template <class R>
std::vector<R> rows_of_run(const std::vector<R>& rows, int32_t sub_id) {
  std::vector<R> out;
  for (const R& r : rows) {
    if (r.sub_id == sub_id) out.push_back(r);
  }
  return out;
}

// ---- Ranking ----------------------------------------------------------------------

// One entrant of a ranking: its value and when it reached it.
struct RankEntrant {
  int64_t role_id = 0;
  int64_t value = 0;
  int64_t reached_at = 0;  // unix seconds
};
struct RankPlace {
  int64_t role_id = 0;
  int64_t value = 0;
  std::optional<int32_t> place;  // none: unplaced
  friend bool operator==(const RankPlace&, const RankPlace&) = default;
};

// Settles a ranking over places 1..minimums.size() (a place's minimum, 0 none):
// value descending, ties to the earlier to reach it, then the lower role id. Each
// entrant in turn takes the first place after the last one taken whose minimum it
// meets (places skipped stay empty); an entrant that meets none is unplaced. Every
// entrant comes back, in ranking order.
std::vector<RankPlace> rank_entrants(std::vector<RankEntrant> entrants, const std::vector<int64_t>& minimums);

}  // namespace court::common
