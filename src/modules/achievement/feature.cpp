// What the achievement feature declares: its two tables and the rules of their rows.
#include "modules/achievement/feature.h"

#include <map>
#include <string>

#include "modules/achievement/achievement_rules.h"

namespace court::modules::achievement {

namespace {

// Runs the achievement data check: the two tables are fetched, read into typed rows and passed to
// a rule function that puts every finding in one shared report. A table that cannot be fetched or
// read adds its own error and its row rules are skipped, while the other table is still checked.
// register_feature declares both tables and hands check_all over as a callback. The rule functions
// stop at no fault, so one run can report several rows.
void check_all(common::CheckContext& c, common::CheckReport& report) {
  auto base = c.zh_cn.get(achievement_base_binding().schema().table);
  if (!base.ok()) {
    report.add(base.error());
  } else if (auto rows = achievement_base_binding().read(**base); !rows.ok()) {
    report.add(rows.error());
  } else {
    check_achievements(**base, *rows, report);
  }
  auto tiers = c.zh_cn.get(achievement_reward_binding().schema().table);
  if (!tiers.ok()) {
    report.add(tiers.error());
  } else if (auto rows = achievement_reward_binding().read(**tiers); !rows.ok()) {
    report.add(rows.error());
  } else {
    check_tiers(**tiers, *rows, report);
  }
}

}  // namespace

void check_achievements(const common::ConfigTable& table, const std::vector<Achievement>& rows,
                        common::CheckReport& report) {
  const auto& b = achievement_base_binding();
  struct Seen {
    std::string name;  // the series name of its first row
    int32_t last_id = 0;
    int32_t last_step = 0;
  };
  // Keyed by group_id, so rows of different series may be interleaved without disturbing each
  // other's order check.
  std::map<int32_t, Seen> seen;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Achievement& a = rows[i];
    report.count("achievements");
    if (!counting_rule(a.group_id)) {
      report.add(Error("series " + std::to_string(a.group_id) + " has no counting rule", b.position(table, i, "group_id")));
    }
    // A row whose name gives no step is left out of the series state, so the next row is compared
    // with the last one that had a step.
    auto step = step_of(a.name);
    if (!step) {
      report.add(Error("name \"" + a.name + "\" must end with its step number", b.position(table, i, "name")));
    } else {
      // try_emplace inserts only for an unknown series, so its first row sets the name, id and
      // step and has nothing to be compared with. Later rows find that entry untouched and are
      // tested against it.
      auto [it, first] = seen.try_emplace(a.group_id, Seen{series_name_of(a.name), a.id, *step});
      if (!first) {
        Seen& s = it->second;
        if (series_name_of(a.name) != s.name) {
          report.add(Error("name \"" + a.name + "\" must be the series name \"" + s.name + "\" and its step",
                           b.position(table, i, "name")));
        }
        // The step is tested only when the id order holds, so a row gets one of these two errors
        // at most. Ids 10, 12, 11 with steps 1, 2, 3 report the id order at 11 and nothing about
        // its step.
        if (a.id < s.last_id) {
          report.add(Error("series " + std::to_string(a.group_id) + " must list its steps in id order",
                           b.position(table, i, "id")));
        } else if (*step <= s.last_step) {
          report.add(Error("step " + std::to_string(*step) + " must rise with id (after step " +
                               std::to_string(s.last_step) + ")",
                           b.position(table, i, "name")));
        }
        // Updated even after an error, so each row is compared with its direct predecessor: steps
        // 1, 3, 2, 3 report only the 2.
        s.last_id = a.id;
        s.last_step = *step;
      }
    }
    if (a.desc.progress && a.desc.progress->target != a.count) {
      report.add(Error("desc: target " + std::to_string(a.desc.progress->target) + " differs from count " +
                           std::to_string(a.count),
                       b.position(table, i, "desc")));
    }
    if (a.count <= 0) report.add(Error("count must be positive", b.position(table, i, "count")));
  }
}

void check_tiers(const common::ConfigTable& table, const std::vector<AchievementTier>& tiers,
                 common::CheckReport& report) {
  const auto& b = achievement_reward_binding();
  for (size_t i = 0; i < tiers.size(); ++i) {
    report.count("achievement tiers");
    if (tiers[i].point <= 0) report.add(Error("point must be positive", b.position(table, i, "point")));
    // Equal points fail too. The comparison is with the previous row and not the highest so far:
    // 100, 50, 60 reports only the 50.
    if (i > 0 && tiers[i].point <= tiers[i - 1].point) {
      report.add(Error("tier points must ascend (" + std::to_string(tiers[i].point) + " after " +
                           std::to_string(tiers[i - 1].point) + ")",
                       b.position(table, i, "point")));
    }
  }
}

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("achievement")
      .table(achievement_base_binding())
      .table(achievement_reward_binding())
      .words({"achievement.tab", "achievement.points", "achievement.claim", "achievement.claimed", "achievement.go",
              "reason.not_reached", "reason.already_claimed", "reason.earlier_step_unclaimed", "reason.unknown_id"})
      .check("achievements", check_all);
}

}  // namespace court::modules::achievement
