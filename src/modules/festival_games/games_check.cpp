// The data checks of the four activities' tables.
#include "modules/festival_games/games_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "common/checked_rows.h"
#include "modules/festival_games/card_flip.h"
#include "modules/festival_games/climb.h"

namespace court::modules::festival_games {

namespace {

// Tests rows already read from the tables against fixed rules and adds each breach to a shared
// report at the cell it concerns, without stopping at the first. check_games_tables drives it:
// `over` obtains a table's rows through its binding and hands them to that table's check. The
// checks walk the rows in table order, and the index i is also what turns into a cell position, so
// rows must not be filtered or sorted on the way. A row failing a test that later tests rely on is
// left with `continue`. The one value passed between tables is the mountain's height, from the
// climb base to the milestones.
template <class R>
void fault(common::CheckReport& report, const common::TableBinding<R>& b, const common::ConfigTable& table, size_t i,
           const char* field, const std::string& message) {
  // The field name is used twice, as the message's prefix and to find the cell, so callers pass
  // the table's column name and not the struct member's: a fault in CakeOrder's label is reported
  // under "desc".
  report.add(Error(std::string(field) + ": " + message, b.position(table, i, field)));
}

std::string n(int64_t v) { return std::to_string(v); }

constexpr int32_t kPlaces = 20;
constexpr size_t kPriceRows = kCardsPerBoard;  // one price per card already open, 0-5
constexpr int32_t kGoldPerCoupon = 20;
// One top prize and five others make 500 + 5 x 1900 = 10000, which is kWeightTotal; changing
// either weight alone breaks that sum.
constexpr int32_t kTopPrizeWeight = 500;
constexpr int32_t kOtherPrizeWeight = 1900;
constexpr int32_t kResetStep = 10;
constexpr int32_t kResetCap = 50;
constexpr int32_t kBoostSeconds = 7200;
constexpr int32_t kEffectSteps[] = {1, 3, 5};  // small, middle and large item of a type
constexpr int32_t kClimbTypes = 3;             // the types that climb at once

// The size is tested first, so front() is never called on an empty list.
bool one_group_of(const std::vector<common::ItemCount>& list, int32_t item) {
  return list.size() == 1 && list.front().item_id == item && list.front().count > 0;
}

// Days 1-2, 3-4 and 5-6 share a top prize and `show`; day 7 stands alone.
int32_t day_pair(int32_t day) { return (day + 1) / 2; }

}  // namespace

void check_ladder(const common::ConfigTable& table, const common::TableBinding<LadderStep>& b,
                  const std::vector<LadderStep>& rows, const char* field, common::CheckReport& report) {
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("ladder steps");
    // Each step is compared with the row just before it, not with the highest so far: 10, 30, 20,
    // 25 gives one fault, at 20. Equal thresholds are a fault too.
    if (rows[i].threshold < 1 || (i > 0 && rows[i].threshold <= rows[i - 1].threshold)) {
      fault(report, b, table, i, field, "must be positive and rise from row to row");
    }
  }
}

void check_cake_orders(const common::ConfigTable& table, const std::vector<CakeOrder>& rows,
                       common::CheckReport& report) {
  const auto& b = cake_making_binding();
  std::set<int32_t> ids;
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("cake orders");
    const CakeOrder& o = rows[i];
    // insert reports false for an id already held, so the fault lands on the repeat and the first
    // row with that id stays unmarked.
    if (!ids.insert(o.id).second) fault(report, b, table, i, "id", "order " + n(o.id) + " twice");
    // The size test comes first because all_of is true for an empty list.
    const bool ingredients = o.task_need.size() == 2 && std::all_of(o.task_need.begin(), o.task_need.end(), [](const auto& g) {
                               return g.item_id >= kFirstIngredient && g.item_id <= kLastIngredient && g.count > 0;
                             });
    if (!ingredients) {
      fault(report, b, table, i, "task_need",
            "a cake takes two groups of the ingredients " + n(kFirstIngredient) + "-" + n(kLastIngredient));
    }
    if (o.task_reward.size() != 1 || o.task_reward.front().count < 1) {
      fault(report, b, table, i, "task_reward", "a cake pays one item group");
    }
    // Equal weights pass; only a fall is a fault. The comparison is with the previous row alone,
    // so 500, 300, 400 is faulted once, at 300.
    if (i > 0 && o.label.grams < rows[i - 1].label.grams) {
      fault(report, b, table, i, "desc",
            "the weight " + n(o.label.grams) + " falls below the order before's " + n(rows[i - 1].label.grams));
    }
  }
}

void check_places(const common::ConfigTable& table, const common::TableBinding<PlaceRow>& b,
                  const std::vector<PlaceRow>& rows, common::CheckReport& report) {
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("rank places");
    // One fault at a gap, not one at every place after it.
    const int32_t want = i == 0 ? 1 : rows[i - 1].rank + 1;
    // The expected place follows from the previous row's actual rank: 1, 2, 4, 5 is faulted at 4
    // (expected 3), while 5 passes. A place past the end is tested only when the order holds, so a
    // row gets at most one rank fault here.
    if (rows[i].rank != want) {
      fault(report, b, table, i, "rank", "places run 1 to " + n(kPlaces) + " in order without gap: expected " + n(want));
    } else if (rows[i].rank > kPlaces) {
      fault(report, b, table, i, "rank", "the sheet holds places 1 to " + n(kPlaces) + ", not " + n(rows[i].rank));
    }
    if (rows[i].limit < 0) fault(report, b, table, i, "limit", "a minimum is 0 (none) or more");
    // Better places come first, so going down the sheet a minimum may stay level or drop, as in
    // 500, 500, 300.
    if (i > 0 && rows[i].limit > rows[i - 1].limit) {
      fault(report, b, table, i, "limit",
            "the minimum " + n(rows[i].limit) + " rises above the place before's " + n(rows[i - 1].limit));
    }
  }
  // A short sheet has no cell for the absent places, so the fault goes to the last row. An empty
  // sheet passes, and the empty test also keeps back() and size() - 1 valid.
  if (!rows.empty() && rows.back().rank < kPlaces) {
    fault(report, b, table, rows.size() - 1, "rank", "the sheet stops before place " + n(kPlaces));
  }
}

void check_card_prices(const common::ConfigTable& table, const std::vector<CardPriceRow>& rows,
                       common::CheckReport& report) {
  const auto& b = card_price_binding();
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("flip prices");
    const CardPriceRow& r = rows[i];
    // The row index is itself the expected number of open cards, so the first row must be 0. A row
    // past the sixth is a fault even if its number continues the run.
    if (r.open_card != static_cast<int32_t>(i) || i >= kPriceRows) {
      fault(report, b, table, i, "open_card", "cards open run 0 to 5 in order: expected " + n(static_cast<int64_t>(i)));
    }
    const bool gold = one_group_of(r.gold, kCardGold);
    const bool coupon = one_group_of(r.coupon, kCardCoupon);
    if (!gold) fault(report, b, table, i, "gold", "a price is one group {" + n(kCardGold) + ",n}");
    if (!coupon) fault(report, b, table, i, "coupon", "a price is one group {" + n(kCardCoupon) + ",n}");
    // Both prices must have passed the one-group test before their front() is read. With 3 coupons
    // the gold has to be 60.
    if (gold && coupon && r.gold.front().count != kGoldPerCoupon * r.coupon.front().count) {
      fault(report, b, table, i, "gold",
            "must be " + n(kGoldPerCoupon * static_cast<int64_t>(r.coupon.front().count)) + ", 20 x the coupons");
    }
  }
  if (!rows.empty() && rows.size() < kPriceRows) {
    fault(report, b, table, rows.size() - 1, "open_card", "the prices stop before 5 cards open");
  }
}

void check_card_pool(const common::ConfigTable& table, const std::vector<CardBoardRow>& rows,
                     common::CheckReport& report) {
  const auto& b = card_pool_binding();
  std::set<int32_t> ids;
  std::map<int32_t, int32_t> boards_of_day;
  std::map<int32_t, size_t> first_of_pair;  // day pair -> the first board seen
  std::map<int32_t, size_t> first_at_k;     // k -> the first board seen
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("prize boards");
    const CardBoardRow& r = rows[i];
    if (r.day < 1 || r.day > kFestivalDays) {
      fault(report, b, table, i, "day", "a festival day is 1 to " + n(kFestivalDays));
      continue;
    }
    // Counted before the id and prize tests, so a board that fails those still counts towards its
    // day and does not cause a second fault about the day's total.
    ++boards_of_day[r.day];
    // Takes the board's number within its day out of the id: id 27 on day 3 gives 27 - 10 x 2 = 7.
    // The same id on day 2 would give 17, which is out of range.
    const int32_t k = r.id - kBoardsPerDay * (r.day - 1);
    if (k < 1 || k > kBoardsPerDay) {
      fault(report, b, table, i, "id",
            "board " + n(r.id) + " is not 10 x (day - 1) + k of day " + n(r.day) + " (k 1 to " + n(kBoardsPerDay) + ")");
      continue;
    }
    if (!ids.insert(r.id).second) fault(report, b, table, i, "id", "board " + n(r.id) + " twice");
    const auto& prizes = r.best_item;
    // The tests below read front() and begin() + 1, so a board of another size has to leave here.
    // It is also never stored as a reference board, which means every stored one has six prizes.
    if (prizes.size() != kCardsPerBoard) {
      fault(report, b, table, i, "best_item", "a board holds six prizes, not " + n(static_cast<int64_t>(prizes.size())));
      continue;
    }
    if (prizes.front().count != 1 || prizes.front().weight != kTopPrizeWeight) {
      fault(report, b, table, i, "best_item", "the top prize comes first, count 1 and weight 500");
    }
    if (std::any_of(prizes.begin() + 1, prizes.end(), [](const WeightedItem& p) { return p.weight != kOtherPrizeWeight; })) {
      fault(report, b, table, i, "best_item", "the five prizes after the top prize weigh 1900 each");
    }
    // The first board of a pair that gets this far becomes the reference, and try_emplace leaves
    // it in place for later ones. Days 3 and 4 both give 2, so they share one reference; day 7
    // gives 4 and is compared only with its own boards.
    auto [pair, new_pair] = first_of_pair.try_emplace(day_pair(r.day), i);
    if (!new_pair) {
      const CardBoardRow& first = rows[pair->second];
      if (first.best_item.front().item_id != prizes.front().item_id) {
        fault(report, b, table, i, "best_item",
              "the top prize of day " + n(r.day) + " must be " + n(first.best_item.front().item_id) + ", as on board " +
                  n(first.id));
      }
      if (first.show != r.show) {
        fault(report, b, table, i, "show", "must be " + n(first.show) + ", as on board " + n(first.id));
      }
    }
    auto [at_k, new_k] = first_at_k.try_emplace(k, i);
    // The top prize is skipped because it changes with the day pair. The other five must match in
    // item, count, weight and order. This form of std::equal does not check the second range's
    // length, and relies on the six-prize test above.
    if (!new_k && !std::equal(prizes.begin() + 1, prizes.end(), rows[at_k->second].best_item.begin() + 1)) {
      fault(report, b, table, i, "best_item",
            "the prizes after the top prize must be board " + n(rows[at_k->second].id) + "'s: board " + n(k) +
                " is the same on every day");
    }
  }
  // An empty table passes. Without this return, size() - 1 below would wrap round.
  if (rows.empty()) return;
  for (int32_t day = 1; day <= kFestivalDays; ++day) {
    // operator[] gives 0 for a day no row named, so an absent day is reported as holding 0 boards.
    if (boards_of_day[day] != kBoardsPerDay) {
      fault(report, b, table, rows.size() - 1, "day",
            "day " + n(day) + " holds " + n(boards_of_day[day]) + " boards, not " + n(kBoardsPerDay));
    }
  }
}

void check_card_resets(const common::ConfigTable& table, const std::vector<CardResetRow>& rows,
                       common::CheckReport& report) {
  const auto& b = card_reset_binding();
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("reset prices");
    const int32_t time = static_cast<int32_t>(i) + 1;
    if (rows[i].time != time || time > kMostResets) {
      fault(report, b, table, i, "time", "resets run 1 to " + n(kMostResets) + " in order: expected " + n(time));
      continue;
    }
    // The price grows by 10 until the cap: reset 3 costs 30, reset 5 costs 50, and reset 6 stays
    // at 50 rather than 60.
    const int32_t want = std::min(kResetStep * time, kResetCap);
    if (rows[i].price != want) fault(report, b, table, i, "price", "must be " + n(want) + ", min(10 x time, 50)");
  }
  if (!rows.empty() && rows.size() < static_cast<size_t>(kMostResets)) {
    fault(report, b, table, rows.size() - 1, "time", "the prices stop before reset " + n(kMostResets));
  }
}

void check_climb_base(const common::ConfigTable& table, const std::vector<ClimbBaseRow>& rows,
                      common::CheckReport& report) {
  const auto& b = climb_base_binding();
  report.count("mountains", rows.size());
  if (rows.size() != 1) {
    // An empty table is a fault here, and it has no row to point at, so the position is the start
    // of the file instead of a cell.
    report.add(Error("hight: the table holds one mountain's height, not " + n(static_cast<int64_t>(rows.size())) + " rows",
                     SourcePos{table.path(), 1, 1}));
    return;
  }
  if (rows.front().hight < 1) fault(report, b, table, 0, "hight", "a mountain is 1 metre high or more");
}

void check_climb_items(const common::ConfigTable& table, const std::vector<ClimbItemRow>& rows,
                       common::CheckReport& report) {
  const auto& b = climb_property_binding();
  std::set<int32_t> ids;
  // Indexed by the type itself, so slot 0 stays empty. The type tests in the loop below let only 1
  // to 3 reach it.
  std::vector<std::pair<int32_t, size_t>> of_type[kClimbTypes + 1];  // (id, row) of each climbing type
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("climbing items");
    const ClimbItemRow& r = rows[i];
    if (!ids.insert(r.id).second) fault(report, b, table, i, "id", "item " + n(r.id) + " twice");
    if (r.type < 1 || r.type > kBoostType) {
      fault(report, b, table, i, "type", "an item's type is 1 to 4");
      continue;
    }
    if (r.type == kBoostType) {
      if (r.effect < 1) fault(report, b, table, i, "effect", "a boost is 1 percent or more");
      if (r.time != kBoostSeconds) fault(report, b, table, i, "time", "a type-4 boost holds 7200 seconds");
      continue;
    }
    if (r.time != 0) fault(report, b, table, i, "time", "only a type-4 item holds for a time: must be 0");
    of_type[r.type].emplace_back(r.id, i);
  }
  for (int32_t type = 1; type <= kClimbTypes; ++type) {
    auto& items = of_type[type];
    // Pairs sort by id first, so an item's size follows from its id and not from its place in the
    // table. The row index travels along so that faults still reach the right cell.
    std::sort(items.begin(), items.end());
    for (size_t k = 0; k < items.size(); ++k) {
      const size_t i = items[k].second;
      if (k >= std::size(kEffectSteps)) {
        fault(report, b, table, i, "type", "type " + n(type) + " has three items, small, middle and large");
        continue;
      }
      // For type 2 the three items in id order must have effects 2, 6 and 10.
      const int32_t want = type * kEffectSteps[k];
      if (rows[i].effect != want) {
        fault(report, b, table, i, "effect", "must be " + n(want) + ": type " + n(type) + " x " + n(kEffectSteps[k]));
      }
    }
  }
}

void check_climb_milestones(const common::ConfigTable& table, const std::vector<ClimbMilestoneRow>& rows,
                            int32_t mountain, common::CheckReport& report) {
  const auto& b = climb_reward_binding();
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("climb milestones");
    const ClimbMilestoneRow& r = rows[i];
    if (r.num < 1 || r.num % kMetresPerEffect != 0 || (i > 0 && r.num <= rows[i - 1].num)) {
      fault(report, b, table, i, "num", "a height is a multiple of 10000 metres, rising from row to row");
      continue;
    }
    const bool coloured = milestone_coloured(i);
    // A mountain of 0 means no usable height was read. The text cannot be worked out then, so only
    // this test is skipped and the reward is still checked.
    if (mountain > 0) {
      const std::string want = milestone_text(r.num, mountain, coloured);
      if (r.desc != want) fault(report, b, table, i, "desc", "must read \"" + want + "\" by its height");
    }
    if (coloured) {
      // Row index 5 is the sixth milestone and gives 6 / 6 = 1 badge; index 11 gives 2.
      const int32_t badges = static_cast<int32_t>((i + 1) / 6);
      // One group with exactly this badge count is enough, and other rewards may stand beside it.
      const bool pays = std::any_of(r.reward.begin(), r.reward.end(), [badges](const common::ItemCount& g) {
        return g.item_id == kClimbBadge && g.count == badges;
      });
      if (!pays) fault(report, b, table, i, "reward", "a coloured milestone pays {" + n(kClimbBadge) + "," + n(badges) + "}");
    }
  }
}

namespace {

template <class R, class F>
void over(common::CheckContext& ctx, const common::TableBinding<R>& binding, F check) {
  auto rows = common::checked_rows(ctx, binding);
  // When the rows could not be obtained the check is left out, and the caller goes on to the next
  // table.
  if (rows) check(*rows.table, rows.rows);
}

}  // namespace

void check_games_tables(common::CheckContext& ctx, common::CheckReport& report) {
  using T = const common::ConfigTable&;
  over(ctx, active_reward_binding(), [&](T t, const auto& r) { check_ladder(t, active_reward_binding(), r, "value", report); });
  over(ctx, cake_making_binding(), [&](T t, const auto& r) { check_cake_orders(t, r, report); });
  over(ctx, cake_prog_binding(), [&](T t, const auto& r) { check_ladder(t, cake_prog_binding(), r, "num", report); });
  over(ctx, cake_rank_binding(), [&](T t, const auto& r) { check_places(t, cake_rank_binding(), r, report); });
  over(ctx, card_price_binding(), [&](T t, const auto& r) { check_card_prices(t, r, report); });
  over(ctx, card_pool_binding(), [&](T t, const auto& r) { check_card_pool(t, r, report); });
  over(ctx, card_reset_binding(), [&](T t, const auto& r) { check_card_resets(t, r, report); });
  // Stays 0 unless the base table was read and has exactly one row. The lambda below sets it by
  // reference, so the climb base has to be checked before the milestones.
  int32_t mountain = 0;
  over(ctx, climb_base_binding(), [&](T t, const auto& r) {
    check_climb_base(t, r, report);
    if (r.size() == 1) mountain = r.front().hight;
  });
  over(ctx, climb_property_binding(), [&](T t, const auto& r) { check_climb_items(t, r, report); });
  over(ctx, climb_rank_binding(), [&](T t, const auto& r) { check_places(t, climb_rank_binding(), r, report); });
  over(ctx, climb_reward_binding(), [&](T t, const auto& r) { check_climb_milestones(t, r, mountain, report); });
}

}  // namespace court::modules::festival_games
