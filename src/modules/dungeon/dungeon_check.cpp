// The bond stages' and dream days' rules as check findings.
#include "modules/dungeon/dungeon_check.h"

#include <algorithm>
#include <set>
#include <string>

namespace court::modules::dungeon {

namespace {
// Checks two dungeon tables and puts what it finds into the report instead of stopping at the
// first error. Both checks walk the parsed rows by index, and the binding turns that index and a
// column name into the cell's position, so `rows` must be in the order of `table`. Each row is
// counted, faulty or not.
std::string num(int64_t v) { return std::to_string(v); }
}  // namespace

void check_bond_stages(const common::ConfigTable& table, const std::vector<common::Stage>& rows,
                       common::CheckReport& report) {
  const auto& b = common::stage_binding(common::StageKind::love);
  for (size_t i = 0; i < rows.size(); ++i) {
    const common::Stage& s = rows[i];
    report.count("bond stages");
    // The missing gate is handled first because the hero comparison reads through it.
    if (!s.gate) {
      report.add(Error("a bond stage needs a hero gate {heroId,n}", b.position(table, i, "limit")));
    } else if (s.gate->hero_id != s.show_icon) {
      report.add(Error("the gate's hero " + num(s.gate->hero_id) + " is not the stage's hero (showIcon " +
                           num(s.show_icon) + ")",
                       b.position(table, i, "limit")));
    }
    // Tested whatever the gate's outcome, so one row can give two errors. A front_plot of 1201
    // asks for a behind_plot of 1202.
    if (s.behind_plot != s.front_plot + 1) {
      report.add(Error("behind_plot " + num(s.behind_plot) + " must be front_plot + 1 (" + num(s.front_plot + 1) + ")",
                       b.position(table, i, "behind_plot")));
    }
  }
}

void check_dream_dates(const common::ConfigTable& table, const std::vector<DreamDate>& rows,
                       const common::StageSet& dream, common::CheckReport& report) {
  const auto& b = dungeon_dream_date_binding();
  std::set<int32_t> days;
  const auto chapters = dream.chapters();
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("dream days");
    for (int32_t d : rows[i].date) {
      if (d < 1 || d > DungeonConstants::kWeekdays) {
        report.add(Error("date: dream weekdays run 1 (Monday) to 7 (Sunday), not " + num(d),
                         b.position(table, i, "date")));
      }
      days.insert(d);
    }
    for (int32_t c : rows[i].chapter) {
      // The binary search relies on the chapters being in ascending order.
      if (!std::binary_search(chapters.begin(), chapters.end(), c)) {
        report.add(Error("chapter: " + num(c) + " is no chapter of dungeon_dream_base", b.position(table, i, "chapter")));
      }
    }
  }
  // Runs after all rows, since one row may hold a day that another lacks. No cell is to blame for
  // a missing day, so the error points at the table's start.
  for (int32_t d = 1; d <= DungeonConstants::kWeekdays; ++d) {
    if (!days.count(d)) {
      report.add(Error("no dream chapter is open on weekday " + num(d), SourcePos{table.path(), 1, 1}));
    }
  }
}

}  // namespace court::modules::dungeon
