// The arena tables' bindings and the checks that let the rules index them directly.
#include "modules/arena/arena_cfg.h"

#include <string>
#include <utility>

#include "common/table_read.h"

namespace court::modules::arena {

using common::CellForm;

// Built on the first call and kept to the end of the program, so the returned reference may be
// held. The column names given here are the ones the checks below pass to `position`, so a renamed
// column must change in both places. The other two bindings work alike.
const common::TableBinding<ArenaRankReward>& arena_arena_rank_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ArenaRankReward> b("arena_arena_rank_reward");
    b.field<CellForm::integer>("rank_id", &ArenaRankReward::rank_id)
        .field<CellForm::integer>("score_arena", &ArenaRankReward::score_arena)
        .field<CellForm::integer>("gold", &ArenaRankReward::gold)
        .line(&ArenaRankReward::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ArenaServerRankReward>& arena_server_rank_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ArenaServerRankReward> b("arena_server_rank_reward");
    b.field<CellForm::integer>("rank_id", &ArenaServerRankReward::rank_id)
        .field<CellForm::integer>("score_arena", &ArenaServerRankReward::score_arena)
        .line(&ArenaServerRankReward::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ArenaCostAndCold>& arena_cost_and_cold_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ArenaCostAndCold> b("arena_cost_and_cold");
    b.field<CellForm::integer>("count", &ArenaCostAndCold::count)
        .field<CellForm::item_list>("cost", &ArenaCostAndCold::cost)
        .field<CellForm::integer>("cold", &ArenaCostAndCold::cold)
        .line(&ArenaCostAndCold::line);
    return b;
  }();
  return kBinding;
}

namespace {

inline constexpr int32_t kPaidStep = 200;  // gold per use, times (count + 1)
inline constexpr int32_t kPaidCold = 3600;

// The rows together with the tables they came from, which the checks need to turn a row index into
// a cell position. The pointers do not own the tables.
struct Read {
  ArenaData rows;
  const common::ConfigTable* zone = nullptr;
  const common::ConfigTable* cross = nullptr;
  const common::ConfigTable* paid = nullptr;
};

// Stops at the first table that does not read. The pointers are set only when all three have read,
// so `faults` can follow them without a null test.
Result<Read> read_all(common::DataManager& data) {
  Read r;
  auto zone = common::read_bound_table(data, arena_arena_rank_reward_binding(), r.rows.zone);
  if (!zone.ok()) return zone.error();
  auto cross = common::read_bound_table(data, arena_server_rank_reward_binding(), r.rows.cross);
  if (!cross.ok()) return cross.error();
  auto paid = common::read_bound_table(data, arena_cost_and_cold_binding(), r.rows.paid);
  if (!paid.ok()) return paid.error();
  r.zone = *zone;
  r.cross = *cross;
  r.paid = *paid;
  return r;
}

// A rank sheet holds ranks 1-501 in order; a row out of place is reported once, at
// its rank, and the sheet's later rows are compared with their predecessors anyway.
template <class R>
void check_ranks(const common::ConfigTable& table, const common::TableBinding<R>& b, const std::vector<R>& rows,
                 common::CheckReport& report) {
  // A wrong row count belongs to no single cell, so it is placed at the top of the file. The check
  // goes on, and the rows that are there are still compared.
  if (rows.size() != static_cast<size_t>(kArenaSheetRows)) {
    report.add(Error(table.name() + ": a rank sheet holds " + std::to_string(kArenaSheetRows) + " rows (ranks 1-" +
                         std::to_string(kArenaSheetRows) + "), not " + std::to_string(rows.size()),
                     SourcePos{table.path(), 1, 1}));
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    // Row index i must hold rank i + 1: index 0 is rank 1. This is what lets a rank be used as an
    // index.
    if (rows[i].rank_id != static_cast<int32_t>(i + 1)) {
      report.add(Error("rank_id: row " + std::to_string(i + 1) + " holds rank " + std::to_string(rows[i].rank_id) +
                           " (ranks run 1-" + std::to_string(kArenaSheetRows) + " in order)",
                       b.position(table, i, "rank_id")));
    }
    // Scores may stay level from one rank to the next but not rise; the first row has nothing
    // before it to compare with.
    if (i > 0 && rows[i].score_arena > rows[i - 1].score_arena) {
      report.add(Error("score_arena: " + std::to_string(rows[i].score_arena) + " rises above the rank before (" +
                           std::to_string(rows[i - 1].score_arena) + ")",
                       b.position(table, i, "score_arena")));
    }
  }
}

// Collects every fault rather than stopping at the first, so one pass shows all that is wrong.
void faults(const Read& r, common::CheckReport& report) {
  const ArenaData& d = r.rows;
  check_ranks(*r.zone, arena_arena_rank_reward_binding(), d.zone, report);
  check_ranks(*r.cross, arena_server_rank_reward_binding(), d.cross, report);
  // Gold is a column of the zone sheet alone, so this rule stands outside `check_ranks`, which
  // both sheets share. Equal amounts pass here too.
  for (size_t i = 1; i < d.zone.size(); ++i) {
    if (d.zone[i].gold > d.zone[i - 1].gold) {
      report.add(Error("gold: " + std::to_string(d.zone[i].gold) + " rises above the rank before (" +
                           std::to_string(d.zone[i - 1].gold) + ")",
                       arena_arena_rank_reward_binding().position(*r.zone, i, "gold")));
    }
  }
  // Bounded by the shorter sheet: a wrong length is already reported, and the loop must not index
  // past either one.
  for (size_t i = 0; i < d.cross.size() && i < d.zone.size(); ++i) {
    // Widened before doubling, so a large score cannot overflow. A zone score of 300 asks for 600
    // in the same row of the cross sheet.
    const int64_t want = 2 * static_cast<int64_t>(d.zone[i].score_arena);
    if (d.cross[i].score_arena != want) {
      report.add(Error("score_arena: " + std::to_string(d.cross[i].score_arena) + " is not twice the zone's " +
                           std::to_string(d.zone[i].score_arena) + " (" + std::to_string(want) + ")",
                       arena_server_rank_reward_binding().position(*r.cross, i, "score_arena")));
    }
  }
  const auto& pb = arena_cost_and_cold_binding();
  if (d.paid.size() != static_cast<size_t>(kArenaPaidRows)) {
    report.add(Error(r.paid->name() + ": the paid action holds " + std::to_string(kArenaPaidRows) +
                         " rows (counts 0-9), not " + std::to_string(d.paid.size()),
                     SourcePos{r.paid->path(), 1, 1}));
  }
  for (size_t i = 0; i < d.paid.size(); ++i) {
    const ArenaCostAndCold& p = d.paid[i];
    // The count expected comes from the row's place, not from its cell, so a misplaced row is
    // judged by where it stands and can show a count fault and a cost fault together.
    const int32_t count = static_cast<int32_t>(i);
    if (p.count != count) {
      report.add(Error("count: row " + std::to_string(i + 1) + " holds count " + std::to_string(p.count) +
                           " (counts run 0-9 in order)",
                       pb.position(*r.paid, i, "count")));
    }
    // The first row, count 0, costs 200 x 1 = 200 gold and the last, count 9, costs 200 x 10 =
    // 2000. The whole list is compared, so a second item or another item id is a fault even when
    // the amount is right.
    const std::vector<common::ItemCount> want = {{kGoldItemId, kPaidStep * (count + 1)}};
    if (p.cost != want) {
      report.add(Error("cost: count " + std::to_string(count) + " costs {" + std::to_string(kGoldItemId) + "," +
                           std::to_string(kPaidStep * (count + 1)) + "}",
                       pb.position(*r.paid, i, "cost")));
    }
    if (p.cold != kPaidCold) {
      report.add(Error("cold: the cool-down is " + std::to_string(kPaidCold) + " seconds, not " +
                           std::to_string(p.cold),
                       pb.position(*r.paid, i, "cold")));
    }
  }
}

}  // namespace

// Data with any fault is refused, so whoever holds an ArenaData can count on full sheets with the
// rows in order: rank r at index r - 1 and count c at index c. All checks run, but only the first
// fault is returned.
Result<ArenaData> ArenaData::load(common::DataManager& data) {
  auto r = read_all(data);
  if (!r.ok()) return r.error();
  common::CheckReport report;
  faults(*r, report);
  if (!report.ok()) return report.errors().front();
  // Moved explicitly, since returning a member by name would copy the three row lists. The table
  // pointers are dropped with `r`.
  return std::move(r->rows);
}

// Unlike `load`, this passes on every fault found. A table that does not read ends it with that
// one error, as there are no complete rows to compare.
void check_arena_tables(common::DataManager& data, common::CheckReport& report) {
  auto r = read_all(data);
  if (!r.ok()) {
    report.add(r.error());
    return;
  }
  faults(*r, report);
  // The counts are the rows actually read, given even when faults were found; the two rank sheets
  // are added together.
  report.count("arena rank places", r->rows.zone.size() + r->rows.cross.size());
  report.count("arena paid steps", r->rows.paid.size());
}

}  // namespace court::modules::arena
