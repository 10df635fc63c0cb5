// The shared sheets of the timed operations, their notations and the ranking.
#include "common/operate_sheets.h"

#include <algorithm>
#include <limits>
#include <set>

namespace court::common {

namespace {

Error fail_at(const NotationValue& v, std::string msg) { return Error(std::move(msg), SourcePos{"", 1, v.column}); }

// Both bounds are inclusive. A decimal is refused rather than rounded. The readers below narrow
// results to int32_t with a plain cast, which loses nothing only because they pass kInt32Max or
// less as `most` for those fields.
Result<int64_t> whole(const NotationValue& v, const char* what, int64_t least, int64_t most) {
  if (!v.is_integer()) return fail_at(v, std::string(what) + " must be a whole number");
  if (v.integer < least || v.integer > most) {
    return fail_at(v, std::string(what) + " must be " + std::to_string(least) + " to " + std::to_string(most));
  }
  return v.integer;
}

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// Every top-level value must be a group of `size` elements.
Status groups_of(const Notation& n, size_t size, const char* shape) {
  // An empty notation has nothing to check and passes, which is how the list readers come to
  // return an empty list for the empty string.
  for (const NotationValue& g : n) {
    // The size has to be settled here because the readers then index g.items directly, without a
    // bounds check of their own.
    if (!g.is_group() || g.items.size() != size) return fail_at(g, std::string("expected groups ") + shape);
  }
  return {};
}

// One {itemId,count} group.
Result<ItemCount> item_group(const NotationValue& g) {
  // Checked again here because groups_of looks only at the top level, while item groups sit nested
  // inside other values.
  if (!g.is_group() || g.items.size() != 2) return fail_at(g, "expected an item group {itemId,count}");
  // Ids start at 1, so the {0,0} group that read_item_list takes as "no cost" is an error here. A
  // count of 0 for a real id is accepted.
  auto id = whole(g.items[0], "an item id", 1, kInt32Max);
  if (!id.ok()) return id.error();
  auto count = whole(g.items[1], "an item count", 0, kInt32Max);
  if (!count.ok()) return count.error();
  return ItemCount{static_cast<int32_t>(*id), static_cast<int32_t>(*count)};
}

}  // namespace

Result<PlaceBand> read_place_band(std::string_view text) {
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  // A place is required, so the empty string fails here, unlike in the list readers below. It
  // holds no value to take a column from, hence the fixed column 1.
  if (n->empty() || n->size() > 2) return Error("expected a place or a band \"first,last\"", SourcePos{"", 1, 1});
  auto first = whole((*n)[0], "a place", 1, kInt32Max);
  if (!first.ok()) return first.error();
  // A single place is a band with equal ends: "4" becomes {4,4}, the same result as "4,4".
  PlaceBand band{static_cast<int32_t>(*first), static_cast<int32_t>(*first)};
  if (n->size() == 2) {
    // The first place serves as the lower bound, so "5,4" fails at the column of the 4.
    auto last = whole((*n)[1], "a place", *first, kInt32Max);
    if (!last.ok()) return last.error();
    band.last = static_cast<int32_t>(*last);
  }
  return band;
}

Result<std::vector<SpanAmount>> read_span_amounts(std::string_view text) {
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  if (auto st = groups_of(*n, 3, "{fromDay,toDay,amount}"); !st.ok()) return st.error();
  std::vector<SpanAmount> out;
  for (const NotationValue& g : *n) {
    // The only start day that leaves neither gap nor overlap. After {1,3,10} it is 4: a span
    // starting on day 5 would skip a day, and one starting on day 3 would count that day twice.
    const int64_t next = out.empty() ? 1 : out.back().to + 1;
    auto from = whole(g.items[0], "a day", 1, kInt32Max);
    if (!from.ok()) return from.error();
    if (*from != next) {
      return fail_at(g.items[0], "a span must start on day " + std::to_string(next) + (out.empty() ? "" : ", the day after the last"));
    }
    // The bound is the span's own first day, so a span of one day such as {4,4,20} is valid.
    auto to = whole(g.items[1], "a span's last day", *from, kInt32Max);
    if (!to.ok()) return to.error();
    auto amount = whole(g.items[2], "an amount", 0, kInt64Max);
    if (!amount.ok()) return amount.error();
    out.push_back({static_cast<int32_t>(*from), static_cast<int32_t>(*to), *amount});
  }
  return out;
}

Result<std::vector<CountReward>> read_count_rewards(std::string_view text) {
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  if (auto st = groups_of(*n, 2, "{n,{itemId,count}}"); !st.ok()) return st.error();
  std::vector<CountReward> out;
  for (const NotationValue& g : *n) {
    auto count = whole(g.items[0], "a count", out.empty() ? 1 : out.back().n + 1, kInt32Max);
    // After the first group the lower bound is the previous count plus one, so a second group with
    // n 3 after n 3 is tested against 4. The message then names the ordering rule instead of that
    // range.
    if (!count.ok()) {
      return out.empty() ? count.error() : fail_at(g.items[0], "counts must rise strictly");
    }
    auto item = item_group(g.items[1]);
    if (!item.ok()) return item.error();
    out.push_back({static_cast<int32_t>(*count), *item});
  }
  return out;
}

Result<std::vector<TargetTier>> read_target_tiers(std::string_view text) {
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  if (auto st = groups_of(*n, 3, "{k,threshold,[items]}"); !st.ok()) return st.error();
  std::vector<TargetTier> out;
  for (const NotationValue& g : *n) {
    const int64_t k_next = static_cast<int64_t>(out.size()) + 1;
    auto k = whole(g.items[0], "a tier", 1, kInt32Max);
    if (!k.ok()) return k.error();
    // Tested apart from the range so that a tier that is no whole number gets its own message.
    // With two tiers read, only k 3 is accepted.
    if (*k != k_next) return fail_at(g.items[0], "tiers count 1, 2, 3 ... without gaps; expected " + std::to_string(k_next));
    auto threshold = whole(g.items[1], "a threshold", 0, kInt64Max);
    if (!threshold.ok()) return threshold.error();
    // The first threshold may be 0; an equal one later is refused, so two tiers are never reached
    // at the same value.
    if (!out.empty() && *threshold <= out.back().threshold) return fail_at(g.items[1], "thresholds must rise strictly");
    // groups_of counted the elements but not their kinds, so a brace group in this position gets
    // through to here.
    if (!g.items[2].is_list()) return fail_at(g.items[2], "a tier's reward is a list [{itemId,count},...]");
    TargetTier tier{static_cast<int32_t>(*k), *threshold, {}};
    // Made anew for each tier: an item may not repeat within one reward but may return in another
    // tier.
    std::set<int32_t> seen;
    for (const NotationValue& i : g.items[2].items) {
      auto item = item_group(i);
      if (!item.ok()) return item.error();
      if (!seen.insert(item->item_id).second) return fail_at(i, "item " + std::to_string(item->item_id) + " twice");
      tier.reward.push_back(*item);
    }
    out.push_back(std::move(tier));
  }
  return out;
}

Result<std::vector<DiscountStep>> read_discount_steps(std::string_view text) {
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  if (auto st = groups_of(*n, 2, "{buyers,percent}"); !st.ok()) return st.error();
  std::vector<DiscountStep> out;
  for (const NotationValue& g : *n) {
    auto buyers = whole(g.items[0], "a buyer count", 0, kInt32Max);
    if (!buyers.ok()) return buyers.error();
    // Starting at 0 means that any buyer count, even before the first purchase, has a step at or
    // below it.
    if (out.empty() && *buyers != 0) return fail_at(g.items[0], "the first step stands at 0 buyers");
    if (!out.empty() && *buyers <= out.back().buyers) return fail_at(g.items[0], "buyer counts must rise strictly");
    auto percent = whole(g.items[1], "a percent", 1, 100);
    if (!percent.ok()) return percent.error();
    // Falling strictly within 1 to 100 also limits the list to 100 steps.
    if (!out.empty() && *percent >= out.back().percent) return fail_at(g.items[1], "percents must fall strictly");
    out.push_back({static_cast<int32_t>(*buyers), static_cast<int32_t>(*percent)});
  }
  return out;
}

Result<std::vector<SetPair>> read_set_pairs(std::string_view text) {
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  if (auto st = groups_of(*n, 2, "{sex,id}"); !st.ok()) return st.error();
  std::vector<SetPair> out;
  for (const NotationValue& g : *n) {
    auto sex = whole(g.items[0], "a sex", 0, 1);
    if (!sex.ok()) return sex.error();
    // Tests whether a pair is present, not its id, so a repeated sex is caught even when the first
    // id was 0. One sex alone is accepted, and the pairs keep their written order.
    if (pair_of_sex(out, static_cast<int32_t>(*sex))) return fail_at(g.items[0], "a sex twice");
    auto id = whole(g.items[1], "an id", 0, kInt32Max);
    if (!id.ok()) return id.error();
    out.push_back({static_cast<int32_t>(*sex), static_cast<int32_t>(*id)});
  }
  return out;
}

std::optional<int32_t> pair_of_sex(const std::vector<SetPair>& pairs, int32_t sex) {
  for (const SetPair& p : pairs) {
    if (p.sex == sex) return p.id;
  }
  return std::nullopt;
}

// Tests every row without stopping early, so thresholds need not be sorted. With thresholds 10, 20
// and 30, a value of 25 gives indexes 0 and 1. Rows granted earlier are included again; the caller
// must keep track of those.
std::vector<size_t> ladder_reached(const std::vector<LadderRow>& rows, int64_t value) {
  std::vector<size_t> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (value >= rows[i].threshold) out.push_back(i);
  }
  return out;
}

// The first matching row wins. The pointer refers into `rows`, so it must not outlive that vector
// or a change to it.
const RankRow* rank_row_of(const std::vector<RankRow>& rows, int32_t place, bool open_last) {
  if (place < 1) return nullptr;
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool last = i + 1 == rows.size();
    // With rows for places 1, 2-3 and 4, place 50 gets the last row when `open_last` is set and
    // null otherwise.
    if (rows[i].places.holds(place) || (last && open_last && place >= rows[i].places.first)) return &rows[i];
  }
  return nullptr;
}

std::vector<int64_t> place_minimums(const std::vector<RankRow>& rows, bool open_last) {
  std::vector<int64_t> out;
  // The emptiness test keeps size() - 1 from wrapping around to a huge count when there are no
  // rows.
  const size_t listed = open_last && !rows.empty() ? rows.size() - 1 : rows.size();
  for (size_t i = 0; i < listed; ++i) {
    for (int32_t p = rows[i].places.first; p <= rows[i].places.last; ++p) {
      // Place p is stored at index p - 1, so bands must start at 1 or higher, as read_place_band
      // ensures. Growing fills places no earlier row listed with this row's limit: after place 1,
      // a band 3-4 with limit 50 gives place 2 a minimum of 50 too.
      if (static_cast<size_t>(p) > out.size()) out.resize(static_cast<size_t>(p), rows[i].limit);
      out[static_cast<size_t>(p) - 1] = rows[i].limit;
    }
  }
  return out;
}

// `bought` excludes the purchase being asked about: with limit 3, a count of 2 passes and 3 does
// not. Limit 0 refuses everything, and limits above kUnlimitedPurchases also count as unlimited.
bool purchase_allowed(int64_t limit, int64_t bought) { return limit >= kUnlimitedPurchases || bought < limit; }

bool festival_day_holds(int32_t field, int32_t day) { return field == kEveryFestivalDay || field == day; }

std::vector<RankPlace> rank_entrants(std::vector<RankEntrant> entrants, const std::vector<int64_t>& minimums) {
  // std::sort is not stable, so the role id as last key is what makes the order of full ties
  // repeatable.
  std::sort(entrants.begin(), entrants.end(), [](const RankEntrant& a, const RankEntrant& b) {
    if (a.value != b.value) return a.value > b.value;
    if (a.reached_at != b.reached_at) return a.reached_at < b.reached_at;
    return a.role_id < b.role_id;
  });
  std::vector<RankPlace> out;
  out.reserve(entrants.size());
  size_t next = 0;  // the first place (0-based) after the last one taken
  for (const RankEntrant& e : entrants) {
    RankPlace p{e.role_id, e.value, std::nullopt};
    // With minimums 100, 50, 0 and values 80, 60, 10: 80 misses place 1 and takes 2, 60 takes 3,
    // and 10 finds no place left. An entrant that meets no minimum leaves `next` alone; those
    // after it have no higher value, so they go unplaced too.
    for (size_t i = next; i < minimums.size(); ++i) {
      if (e.value >= minimums[i]) {
        p.place = static_cast<int32_t>(i + 1);
        next = i + 1;
        break;
      }
    }
    out.push_back(p);
  }
  return out;
}

}  // namespace court::common
