// The rules every stage table and chest table keeps, as `court check` findings: ids
// by their kind's rule, places 1..n once each, chests by their id rule with rising
// thresholds ending at three stars a stage.
#pragma once

#include <set>
#include <vector>

#include "common/data_check.h"
#include "common/data_manager.h"
#include "common/stage_model.h"
#include "common/table_binding.h"

namespace court::common {

// A stage table's rows as read (closing row included) against its kind's rules:
// each id fits the rule and names its row's `chapter` (the normal dungeon's one
// closing row of id 0 stands last); a dream row's `diffculty` is its chapter's;
// a chapter's places run 1..n once each, with one `chapter_name` (per storyline in
// the normal dungeon, whose two storylines hold the same ids). One error per fault
// at its cell.
void check_stage_rows(const ConfigTable& table, StageKind kind, const std::vector<Stage>& rows,
                      CheckReport& report);

// A chest table against the stages of its dungeon: each chest's chapter has
// stages, its id is chest k's by the kind's rule (k its place in the chapter, in
// file order), `need_star` rises within a chapter and the last equals three stars
// a stage.
void check_chest_rows(const ConfigTable& table, StageKind kind, const std::vector<StarChest>& chests,
                      const StageSet& stages, CheckReport& report);

// The ids a drop list may name, from the tables that own them.
struct DropTargets {
  std::set<int32_t> heroes;  // hero souls: the item id is the hero id
  std::set<int32_t> pieces;  // forge pieces (equipment ids of tiers 11-15, index 0-9)
};
// Every `rare_out` item that reads as a hero soul (20001-20999) names a hero, and
// every forge-piece id (tier x 10000 + index, tiers 11-15, index 0-9) a piece.
void check_stage_drops(const ConfigTable& table, StageKind kind, const std::vector<Stage>& rows,
                       const DropTargets& targets, CheckReport& report);
// The targets from the shipped `hero_roster` and `eqm_base_attr`.
Result<DropTargets> load_drop_targets(DataManager& data);

// What a walk over both regions does with rows that do not read: report them, or
// leave them to the schema check, which reports the bad cell.
enum class BadRows { report, leave };

// Calls `f(data, table, rows)` with a table's rows in each region (zh_cn, then zh_tw).
// A table that does not load is reported; rows that do not read are reported or left
// as `bad_rows` says. Either way that region is skipped.
template <class R, class F>
void each_region_rows(CheckContext& c, CheckReport& report, const TableBinding<R>& binding, BadRows bad_rows, F f) {
  for (DataManager* data : {&c.zh_cn, &c.zh_tw}) {
    auto table = data->get(binding.schema().table);
    if (!table.ok()) {
      report.add(table.error());
      continue;
    }
    auto rows = binding.read(**table);
    if (!rows.ok()) {
      if (bad_rows == BadRows::report) report.add(rows.error());
      continue;
    }
    f(*data, **table, *rows);
  }
}

// The checks above over the shipped tables of the given kinds in both regions.
void check_stage_tables(CheckContext& context, const std::vector<StageKind>& kinds, CheckReport& report);

}  // namespace court::common
