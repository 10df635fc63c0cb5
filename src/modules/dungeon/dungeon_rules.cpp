// The dream weekday, bond gates, pet drops and refreshes, and the extra attempts.
#include "modules/dungeon/dungeon_rules.h"

#include <string>
#include <vector>

#include "common/stage_check.h"

namespace court::modules::dungeon {

// Holds the rules for the dream weekday, the extra drop, refresh prices and extra attempts. Apart
// from a table binding built once, nothing is kept between calls: counts, rows and the random
// source come in as arguments. For an extra attempt, attempts_allowed turns the
// `dungeon_buy_count` rows and a VIP level into a cap, the figure attempt_refusal takes as
// `allowed`. check_buy_counts tests the same rows as data, and register_buy_count declares the
// table together with that check.
int dream_weekday(int64_t service_day) {
  // 1970-01-01 was a Thursday (4).
  int64_t r = (service_day + 3) % 7;
  // The remainder takes the sign of the dividend, so days before 1970 need lifting: day -4 gives
  // -1, then 6, and the result is 7, a Sunday.
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

std::optional<int> dream_weekday_of_calendar(int calendar_weekday) {
  if (calendar_weekday < 0 || calendar_weekday > 6) return std::nullopt;
  // Only Sunday moves, from 0 to 7; Monday to Saturday have the same number in both calendars.
  return calendar_weekday == 0 ? 7 : calendar_weekday;
}

std::optional<common::ItemCount> draw_extra(int64_t chance, const common::ItemCount& item, Random& random) {
  // One number is drawn whatever the chance, even 0, so the random sequence moves on by the same
  // step for each call.
  if (static_cast<int64_t>(random.below(10000)) < chance) return item;
  return std::nullopt;
}

std::vector<common::ItemCount> refresh_price(int64_t free_refreshes,
                                             std::span<const std::vector<common::ItemCount>> paid, int64_t made) {
  // Leaving here on an empty price list also keeps `paid.size() - 1` below from wrapping round.
  if (made < free_refreshes || paid.empty()) return {};
  const int64_t k = made - free_refreshes;
  const size_t last = paid.size() - 1;
  // With one free refresh and prices 400, 800, 1600, `made` 1 gives k 0 and 400, `made` 3 gives k
  // 2 and 1600, and `made` 9 stays at 1600. The comparison is made in 64 bits before k is narrowed
  // to an index.
  return paid[k < static_cast<int64_t>(last) ? static_cast<size_t>(k) : last];
}

const common::TableBinding<BuyCount>& dungeon_buy_count_binding() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const auto kBinding = [] {
    common::TableBinding<BuyCount> b("dungeon_buy_count");
    b.field<common::CellForm::integer>("lev", &BuyCount::lev)
        .field<common::CellForm::integer>("memoirist_count", &BuyCount::memoirist_count)
        .field<common::CellForm::integer>("fashion_count", &BuyCount::fashion_count)
        .field<common::CellForm::integer>("dream_count", &BuyCount::dream_count)
        .line(&BuyCount::line);
    return b;
  }();
  return kBinding;
}

bool sells_attempts(common::StageKind kind) {
  return kind == common::StageKind::memoirist || kind == common::StageKind::fashion ||
         kind == common::StageKind::dream;
}

std::optional<int32_t> attempts_allowed(std::span<const BuyCount> rows, common::StageKind kind, int64_t vip) {
  if (!sells_attempts(kind) || vip < 0 || rows.empty()) return std::nullopt;
  const BuyCount* row = nullptr;
  const BuyCount* top = &rows.front();
  for (const BuyCount& r : rows) {
    // With rows for levels 0, 1 and 3, level 2 finds no row and gets none, while level 5 takes the
    // row of level 3. Should a level appear twice, the later row wins.
    if (r.lev == vip) row = &r;
    if (r.lev > top->lev) top = &r;
  }
  // Levels past the sheet keep its top row; a level missing inside it allows none.
  if (!row && vip > top->lev) row = top;
  if (!row) return std::nullopt;
  switch (kind) {
    case common::StageKind::memoirist: return row->memoirist_count;
    case common::StageKind::fashion: return row->fashion_count;
    case common::StageKind::dream: return row->dream_count;
    default: return std::nullopt;
  }
}

std::optional<AttemptRefusal> attempt_refusal(common::StageKind kind, int64_t clears_spent, int64_t allowed,
                                              int64_t bought) {
  // The order decides which reason is given: a stage with a clear left answers not_spent even when
  // the cap is reached as well.
  if (!sells_attempts(kind)) return AttemptRefusal::not_sold;
  if (clears_spent < 1) return AttemptRefusal::not_spent;
  if (bought >= allowed) return AttemptRefusal::at_cap;
  return std::nullopt;
}

void check_buy_counts(const common::ConfigTable& table, std::span<const BuyCount> rows, common::CheckReport& report) {
  const auto& b = dungeon_buy_count_binding();
  for (size_t i = 0; i < rows.size(); ++i) {
    const BuyCount& r = rows[i];
    report.count("extra attempt rows");
    // The row's index is the level it must hold, so one missing row puts an error on each row
    // after it.
    if (r.lev != static_cast<int32_t>(i)) {
      report.add(Error("row " + std::to_string(i + 1) + " must be VIP level " + std::to_string(i),
                       b.position(table, i, "lev")));
    }
    if (r.memoirist_count < 0) {
      report.add(Error("memoirist_count must not be negative", b.position(table, i, "memoirist_count")));
    }
    if (r.fashion_count != r.memoirist_count) {
      report.add(Error("fashion_count must equal memoirist_count", b.position(table, i, "fashion_count")));
    }
    if (r.dream_count != r.memoirist_count) {
      report.add(Error("dream_count must equal memoirist_count", b.position(table, i, "dream_count")));
    }
    // Comparing memoirist_count alone is enough, since the two checks above hold the other counts
    // equal to it. Equal neighbours pass; only a drop is an error.
    if (i > 0 && r.memoirist_count < rows[i - 1].memoirist_count) {
      report.add(Error("extra attempts must not fall from one VIP level to the next (" +
                           std::to_string(r.memoirist_count) + " after " +
                           std::to_string(rows[i - 1].memoirist_count) + ")",
                       b.position(table, i, "memoirist_count")));
    }
  }
}

namespace {

void check_buy_count_table(common::CheckContext& c, common::CheckReport& report) {
  common::each_region_rows(c, report, dungeon_buy_count_binding(), common::BadRows::report,
                           [&](common::DataManager&, const common::ConfigTable& table,
                               const std::vector<BuyCount>& rows) { check_buy_counts(table, rows, report); });
}

}  // namespace

void register_buy_count(common::FeatureRegistry& registry) {
  registry.table(dungeon_buy_count_binding()).check("extra attempts", check_buy_count_table);
}

}  // namespace court::modules::dungeon
