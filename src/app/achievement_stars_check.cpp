// A star step's target against its chapter's star total.
#include "app/achievement_stars_check.h"

#include <string>

#include "modules/achievement/achievement_rules.h"

namespace court::app {

namespace ach = modules::achievement;

void check_star_steps(const common::ConfigTable& table, const std::vector<ach::Achievement>& rows,
                      const modules::dungeon::DungeonData& dungeon, common::CheckReport& report) {
  const auto& b = ach::achievement_base_binding();
  // The index gives the place of an error, so rows has to follow the order of the table it was
  // read from.
  for (size_t i = 0; i < rows.size(); ++i) {
    const ach::Achievement& a = rows[i];
    if (ach::counting_rule(a.group_id) != ach::Counted::chapter_stars) continue;
    // Counted before the name is read, so a step whose name does not read is in the total too.
    report.count("star steps");
    auto step = ach::step_of(a.name);
    if (!step) continue;  // the achievement check reports the name
    const int32_t total = dungeon.chapter_star_total(*step);
    // A total of 0 is blamed on the name cell, which picks the chapter; a wrong count is blamed on
    // its own cell. A count of 28 against a total of 30 is reported, and so is 31.
    if (total == 0) {
      report.add(Error("chapter " + std::to_string(*step) + " has no stars in the dungeon", b.position(table, i, "name")));
    } else if (a.count != total) {
      report.add(Error("count " + std::to_string(a.count) + " must be chapter " + std::to_string(*step) +
                           "'s star total " + std::to_string(total),
                       b.position(table, i, "count")));
    }
  }
}

void check_achievement_stars(common::CheckContext& c, common::CheckReport& report) {
  auto table = c.zh_cn.get(ach::achievement_base_binding().schema().table);
  if (!table.ok()) return;  // the achievement check reports it
  auto rows = ach::achievement_base_binding().read(**table);
  if (!rows.ok()) return;
  auto dungeon = modules::dungeon::DungeonData::load(c.zh_cn);
  if (!dungeon.ok()) return;  // the dungeon check reports it
  check_star_steps(**table, *rows, *dungeon, report);
}

}  // namespace court::app
