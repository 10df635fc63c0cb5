// Fashion-stage coin, the order of the dungeon rankings and their rank sheets.
#include "modules/biography/biography_rules.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/stage_check.h"

namespace court::modules::biography {

// Works out fashion coin, orders a dungeon ranking and checks the two sheets that pay its places.
// A ranking goes through rank_order() first, and place_of() then reads a place from the position
// in that ordered list. The place leads to a row through day_reward() or max_reward(), which
// search by `rank_id`. The table checks hold both sheets to one row per place and to rewards that
// do not rise further down; register_rank_sheets() ties tables and checks to the registry.
int64_t fashion_coin(const std::optional<common::StarValues>& coin, int stars, const common::LuckyFacts& lucky) {
  if (!coin || stars < 1 || stars > 3) return 0;
  const int64_t value = coin->for_stars(stars);
  // Multiplied before it is divided, so only the final half is dropped: 101 gives 303 / 2 = 151,
  // where 101 * (3 / 2) would stay at 101.
  return lucky.fashion_day ? value * 3 / 2 : value;
}

std::vector<RankEntry> rank_order(std::vector<RankEntry> entries) {
  // Roles without points are removed before sorting, so they take no place and place_of() finds
  // none for them.
  std::erase_if(entries, [](const RankEntry& e) { return e.score <= 0; });
  std::sort(entries.begin(), entries.end(), [](const RankEntry& a, const RankEntry& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.reached != b.reached) return a.reached < b.reached;
    // The role id settles full ties. std::sort does not keep the order of equal elements, so
    // without this line two roles with the same score and moment could swap places between runs.
    return a.role_id < b.role_id;
  });
  return entries;
}

// Trusts the order it is given: on a list that did not come from rank_order() the result is just a
// position. The third element is place 3.
std::optional<int> place_of(std::span<const RankEntry> ordered, int64_t role_id) {
  for (size_t i = 0; i < ordered.size(); ++i) {
    if (ordered[i].role_id == role_id) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

const common::TableBinding<DayReward>& dungeon_day_rewards_binding() {
  // One binding is built on first use and shared by the registration and the checks, which also
  // ask it for cell positions.
  static const auto kBinding = [] {
    common::TableBinding<DayReward> b("dungeon_day_rewards");
    b.field<common::CellForm::integer>("rank_id", &DayReward::rank_id)
        .field<common::CellForm::item_list>("rewards", &DayReward::rewards)
        .field<common::CellForm::integer>("charisma", &DayReward::charisma)
        .line(&DayReward::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<MaxReward>& dungeon_max_rewards_binding() {
  static const auto kBinding = [] {
    common::TableBinding<MaxReward> b("dungeon_max_rewards");
    b.field<common::CellForm::integer>("rank_id", &MaxReward::rank_id)
        .field<common::CellForm::integer>("gold", &MaxReward::gold)
        .line(&MaxReward::line);
    return b;
  }();
  return kBinding;
}

namespace {

// Compares `rank_id` instead of indexing by place, so a sheet with a gap or in another order still
// gives the right row or null, never a neighbour's. The first match wins.
template <class Row>
const Row* row_of(std::span<const Row> rows, int64_t place) {
  if (place < 1 || place > kRankedPlaces) return nullptr;
  for (const Row& r : rows) {
    if (r.rank_id == place) return &r;
  }
  return nullptr;
}

// The coin a day row pays (its one group of item 10000), 0 for none.
int64_t coin_of(const DayReward& r) {
  int64_t coin = 0;
  for (const auto& g : r.rewards) {
    // Groups of other items are ignored and several coin groups are added up, so the comparison of
    // places still has a number for a row whose form is wrong.
    if (g.item_id == 10000) coin += g.count;
  }
  return coin;
}

// Places 1, 2, ... in order, up to the last ranked place; every place once.
template <class Row, class Binding>
void check_places(const common::ConfigTable& table, std::span<const Row> rows, const Binding& b,
                  common::CheckReport& report) {
  // The place wanted comes from the position, which catches gaps, repeats and wrong order in one
  // test. If place 3 is absent, the row holding 4 is told it must be 3, and the rows after it are
  // reported too.
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto want = static_cast<int32_t>(i) + 1;
    if (rows[i].rank_id != want) {
      report.add(Error("row " + std::to_string(i + 1) + " must be place " + std::to_string(want),
                       b.position(table, i, "rank_id")));
    }
  }
  // A sheet cut short has every row in its right position, so only the count shows it. There is no
  // cell to blame, hence the position at the top of the file.
  if (rows.size() != static_cast<size_t>(kRankedPlaces)) {
    report.add(Error(std::string(b.schema().table) + " holds " + std::to_string(rows.size()) + " places; it pays 1 to " +
                         std::to_string(kRankedPlaces),
                     SourcePos{table.path(), 1, 1}));
  }
}

// Runs one sheet check on the rows of each region. The vector handed in here turns into the span
// the checks take, so both sheets can share this wrapper.
template <class R, class Check>
void check_sheet(common::CheckContext& c, common::CheckReport& report, const common::TableBinding<R>& binding,
                 Check check) {
  common::each_region_rows(c, report, binding, common::BadRows::report,
                           [&](common::DataManager&, const common::ConfigTable& table, const std::vector<R>& rows) {
                             check(table, rows, report);
                           });
}

}  // namespace

const DayReward* day_reward(std::span<const DayReward> rows, int64_t place) { return row_of(rows, place); }
const MaxReward* max_reward(std::span<const MaxReward> rows, int64_t place) { return row_of(rows, place); }

void check_day_rewards(const common::ConfigTable& table, std::span<const DayReward> rows,
                       common::CheckReport& report) {
  const auto& b = dungeon_day_rewards_binding();
  check_places(table, rows, b, report);
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("day rank rows");
    const DayReward& r = rows[i];
    // The size is tested first, so `rewards[0]` is not read from an empty list.
    if (r.rewards.size() != 1 || r.rewards[0].item_id != 10000) {
      report.add(Error("rewards must be one group of coin (item 10000)", b.position(table, i, "rewards")));
    }
    // The first row has nothing before it to compare with, but its reward form was already checked
    // above.
    if (i == 0) continue;
    const DayReward& before = rows[i - 1];
    // Equal coin is allowed. A row without coin counts as 0, so 500, none, 400 gives two reports:
    // the form of the second row, and a rise of 400 after 0 on the third.
    if (coin_of(r) > coin_of(before)) {
      report.add(Error("coin must not rise from one place to the next (" + std::to_string(coin_of(r)) + " after " +
                           std::to_string(coin_of(before)) + ")",
                       b.position(table, i, "rewards")));
    }
    if (r.charisma > before.charisma) {
      report.add(Error("charisma must not rise from one place to the next (" + std::to_string(r.charisma) +
                           " after " + std::to_string(before.charisma) + ")",
                       b.position(table, i, "charisma")));
    }
  }
}

void check_max_rewards(const common::ConfigTable& table, std::span<const MaxReward> rows,
                       common::CheckReport& report) {
  const auto& b = dungeon_max_rewards_binding();
  check_places(table, rows, b, report);
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("best rank rows");
    // With the rule below, the gold of the last place is the smallest a well-formed sheet holds,
    // and it too must be at least 1.
    if (rows[i].gold < 1) {
      report.add(Error("gold must be at least 1", b.position(table, i, "gold")));
    }
    if (i > 0 && rows[i].gold > rows[i - 1].gold) {
      report.add(Error("gold must not rise from one place to the next (" + std::to_string(rows[i].gold) + " after " +
                           std::to_string(rows[i - 1].gold) + ")",
                       b.position(table, i, "gold")));
    }
  }
}

// The checks are only declared here; each lambda fetches its binding and goes over the rows when
// the registry's check is run.
void register_rank_sheets(common::FeatureRegistry& registry) {
  registry.table(dungeon_day_rewards_binding())
      .table(dungeon_max_rewards_binding())
      .check("day rank sheet",
             [](common::CheckContext& c, common::CheckReport& report) {
               check_sheet(c, report, dungeon_day_rewards_binding(), check_day_rewards);
             })
      .check("best rank sheet", [](common::CheckContext& c, common::CheckReport& report) {
        check_sheet(c, report, dungeon_max_rewards_binding(), check_max_rewards);
      });
}

}  // namespace court::modules::biography
