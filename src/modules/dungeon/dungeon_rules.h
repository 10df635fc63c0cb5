// The rules of the dungeons of this folder: the dream weekday and its open chapters,
// the pet hard extra drop, pet refresh prices and the extra attempts a VIP
// level allows (with `dungeon_buy_count`, the table that says how many).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/random.h"
#include "common/data_check.h"
#include "common/feature_registry.h"
#include "common/notation.h"
#include "common/stage_rules.h"
#include "common/table_binding.h"

namespace court::modules::dungeon {

// ---- Dream and bond -------------------------------------------------------------------

// The dream weekday of a service day (days since 1970-01-01 in the service's zone):
// 1 Monday to 7 Sunday.
int dream_weekday(int64_t service_day);
// The dream weekday of a weekday of the weekly calendar (0 Sunday to 6 Saturday);
// none outside 0-6.
std::optional<int> dream_weekday_of_calendar(int calendar_weekday);

// The chapters open on a dream weekday: those of every row whose `date` holds it, in
// row order. Rows are the records of `dungeon_dream_date` (any record with id lists
// `date` and `chapter`, as the table names them).
template <class Rows>
std::vector<int32_t> dream_open_chapters(const Rows& rows, int weekday) {
  std::vector<int32_t> out;
  for (const auto& row : rows) {
    for (int32_t d : row.date) {
      if (d == weekday) {
        out.insert(out.end(), row.chapter.begin(), row.chapter.end());
        break;
      }
    }
  }
  return out;
}

// Whether a dream chapter is open on a weekday (every difficulty of a place at once).
template <class Rows>
bool dream_chapter_open(const Rows& rows, int32_t chapter, int weekday) {
  for (int32_t c : dream_open_chapters(rows, weekday)) {
    if (c == chapter) return true;
  }
  return false;
}

// ---- Pet dungeons ---------------------------------------------------------------------

// The pet hard extra drop {n,{item,count}}: the item with a chance of n in 10000
// (random.below(10000) < n), drawn after the rare_out group.
std::optional<common::ItemCount> draw_extra(int64_t chance, const common::ItemCount& item, Random& random);

// The price of the next refresh after `made` refreshes this service day: free for the
// first `free_refreshes`, then the paid prices in order, the last of them from then on
// (400, 800, 1600, 1600, ... gold in the shipped row). Empty: free.
std::vector<common::ItemCount> refresh_price(int64_t free_refreshes,
                                             std::span<const std::vector<common::ItemCount>> paid, int64_t made);

// ---- Extra attempts -------------------------------------------------------------------

// One row of `dungeon_buy_count`: the extra attempts a VIP level may buy a service day.
struct BuyCount {
  int32_t lev = 0;
  int32_t memoirist_count = 0;
  int32_t fashion_count = 0;
  int32_t dream_count = 0;
  int line = 0;
};
const common::TableBinding<BuyCount>& dungeon_buy_count_binding();

// What an extra attempt costs: 20 gold.
inline constexpr common::ItemCount kAttemptPrice{10001, 20};

// Whether a dungeon sells extra attempts (biography, fashion, dream).
bool sells_attempts(common::StageKind kind);

// The extra attempts a VIP level may buy in a dungeon a service day: the count of the
// row of that level, above the last row the last row's; none for a dungeon that sells
// none, a level below 0 or no rows.
std::optional<int32_t> attempts_allowed(std::span<const BuyCount> rows, common::StageKind kind, int64_t vip);

// Why an extra attempt is refused; the service answers bad_request, bad_request and
// at_cap.
enum class AttemptRefusal : uint8_t { not_sold, not_spent, at_cap };
// An attempt restores one spent clear of one stage: refused for a dungeon without
// attempts, a stage with a clear left, and once `bought` reaches `allowed`.
std::optional<AttemptRefusal> attempt_refusal(common::StageKind kind, int64_t clears_spent, int64_t allowed,
                                              int64_t bought);

// The checks of `dungeon_buy_count`: levels 0, 1, ... in order, the three counts equal
// in a row and never falling. Each fault at its cell.
void check_buy_counts(const common::ConfigTable& table, std::span<const BuyCount> rows, common::CheckReport& report);

// Declares `dungeon_buy_count` and its check (one line in the dungeon's registration).
void register_buy_count(common::FeatureRegistry& registry);

}  // namespace court::modules::dungeon
