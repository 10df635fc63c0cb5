// What the daily-activity feature declares: its five tables and the rules of their rows.
#include "modules/activity/feature.h"

#include <string>

#include "common/layout_frames.h"
#include "modules/activity/activity_apply_view.h"
#include "modules/activity/activity_limit_view.h"
#include "modules/activity/activity_rules.h"
#include "modules/activity/exp_get_view.h"

namespace court::modules::activity {

namespace {

// Reads one table and returns its rows together with the table, because the checks need the table
// to turn a row index into a cell position. A failure of either step comes back as the error.
template <class R>
Result<std::pair<const common::ConfigTable*, std::vector<R>>> read(common::DataManager& data,
                                                                    const common::TableBinding<R>& b) {
  auto table = data.get(b.schema().table);
  if (!table.ok()) return table.error();
  auto rows = b.read(**table);
  if (!rows.ok()) return rows.error();
  return std::make_pair(*table, std::move(*rows));
}

// The five tables are read independently, so one run reports every table that fails to read and
// not just the first. A row check runs when its own table was read; the icon check needs all five.
void check_all(common::CheckContext& c, common::CheckReport& report) {
  common::DataManager& data = c.zh_cn;  // no table of the feature has a regional variant
  auto tasks = read(data, activity_base_binding());
  auto chests = read(data, activity_reward_binding());
  auto sources = read(data, activity_exp_get_binding());
  auto entries = read(data, activity_limit_binding());
  auto prompts = read(data, activity_apply_binding());
  bool all = true;
  // The five results have different types, so each is reduced to a Status to let one loop report
  // them. Entries and prompts have no row check of their own below, and reading them here is what
  // brings out their errors.
  for (const Status& st : {tasks.ok() ? Status() : Status(tasks.error()), chests.ok() ? Status() : Status(chests.error()),
                           sources.ok() ? Status() : Status(sources.error()),
                           entries.ok() ? Status() : Status(entries.error()),
                           prompts.ok() ? Status() : Status(prompts.error())}) {
    if (!st.ok()) {
      report.add(st.error());
      all = false;
    }
  }
  if (tasks.ok()) check_tasks(*tasks->first, tasks->second, report);
  if (chests.ok()) check_chests(*chests->first, chests->second, report);
  if (sources.ok()) check_sources(*sources->first, sources->second, report);
  // `ActivityTables` is filled from the rows of all five tables, so one that failed to read rules
  // out the icon check, even if it has no icons to check.
  if (!all) return;
  auto frames = common::load_sprite_frames(c.base_dir);
  if (!frames.ok()) {
    report.add(frames.error());
    return;
  }
  ActivityTables t{tasks->second, chests->second, sources->second, entries->second, prompts->second};
  check_icons(t, *tasks->first, *sources->first, *entries->first, *frames, report);
}

}  // namespace

// Evaluates the three reward formulas of each task at every level from the lowest to the highest,
// so a formula that only goes wrong at some level is found before a player gets there. The index
// `i` serves for both the rows and the table, so `tasks` must be the rows of `table` in their
// order.
void check_tasks(const common::ConfigTable& table, const std::vector<ActivityTask>& tasks, common::CheckReport& report) {
  const auto& b = activity_base_binding();
  for (size_t i = 0; i < tasks.size(); ++i) {
    report.count("activity tasks");
    const ActivityTask& task = tasks[i];
    struct One {
      const char* field;
      const LevelFormula* formula;
    };
    for (const One& one : {One{"experience", &task.experience}, One{"lead", &task.lead}, One{"support", &task.support}}) {
      const SourcePos cell = b.position(table, i, one.field);
      for (int32_t lev = ActivityConstants::kMinLevel; lev <= ActivityConstants::kMaxLevel; ++lev) {
        auto v = evaluate(*one.formula, lev);
        if (!v.ok()) {
          // The evaluator's own position is passed on along with the cell, and the message names
          // the column and the level.
          report.add(common::at_cell(Error(std::string(one.field) + ": " + v.error().message + " at level " +
                                               std::to_string(lev),
                                           v.error().pos),
                                     cell));
          // One error per formula is enough: one that fails from level 40 on is reported at 40 and
          // not again for each level above. The task's other formulas are still tried.
          break;
        }
        // Zero passes. A formula such as 10 - lev would pass up to level 10 and be reported at 11,
        // where it gives -1.
        if (v->num < 0) {
          report.add(Error(std::string(one.field) + ": \"" + one.formula->text + "\" gives " + v->decimal() +
                               " at level " + std::to_string(lev) + "; a reward is 0 or more",
                           cell));
          break;
        }
      }
    }
  }
}

// A chest opens once the day's points reach its value, so a value of 0 or less would need no
// points at all. The two tests are separate, and a row can get both errors.
void check_chests(const common::ConfigTable& table, const std::vector<ActivityChest>& chests,
                  common::CheckReport& report) {
  const auto& b = activity_reward_binding();
  for (size_t i = 0; i < chests.size(); ++i) {
    report.count("activity chests");
    const ActivityChest& chest = chests[i];
    if (chest.value <= 0) report.add(Error("value must be positive", b.position(table, i, "value")));
    // The reward is optional, so its presence is tested before `units()` is called; a missing
    // reward and one of 0 get the same error.
    if (!chest.reward || chest.reward->units() <= 0) {
      report.add(Error("reward must be a positive number", b.position(table, i, "reward")));
    }
  }
}

// Keeps the rule that exactly one source is recommended: 0 and 1 are the values allowed, and 1 has
// to occur once. The guide marks every row with 1 and relies on this check for there being a
// single mark.
void check_sources(const common::ConfigTable& table, const std::vector<ExpSource>& sources,
                   common::CheckReport& report) {
  const auto& b = activity_exp_get_binding();
  size_t recommended = 0;
  for (size_t i = 0; i < sources.size(); ++i) {
    report.count("experience sources");
    if (sources[i].recommand == 1) {
      // Comparing with 2 reports the surplus once: with 1 in three rows, the second gets the error
      // and the third adds none.
      if (++recommended == 2) report.add(Error("a second source with recommand 1", b.position(table, i, "recommand")));
    } else if (sources[i].recommand != 0) {
      report.add(Error("recommand must be 0 or 1", b.position(table, i, "recommand")));
    }
  }
  if (recommended == 0) {
    // No row is at fault when none is recommended, so the error points to the start of the table.
    report.add(Error("no source has recommand 1; one must", SourcePos{table.path(), 1, 1}));
  }
}

// Each of the three tables must be the one its rows in `t` were read from, since the row index is
// used to find the cell. Tasks, sources and entries are checked; chests and prompts are not.
void check_icons(const ActivityTables& t, const common::ConfigTable& base, const common::ConfigTable& exp_get,
                 const common::ConfigTable& limit, const engine::SpriteFrameRegistry& frames,
                 common::CheckReport& report) {
  auto one = [&](const std::optional<common::IconName>& icon, SourcePos at) {
    // An icon may be left out: the daily tab and the guide then draw the row without an image.
    // Such rows are not counted either.
    if (!icon) return;
    report.count("activity icons");
    if (!frames.contains(icon->name)) report.add(Error("icon: no frame \"" + icon->name + "\" in res/frames", at));
  };
  for (size_t i = 0; i < t.tasks.size(); ++i) one(t.tasks[i].icon, activity_base_binding().position(base, i, "icon"));
  for (size_t i = 0; i < t.sources.size(); ++i) {
    one(t.sources[i].icon, activity_exp_get_binding().position(exp_get, i, "icon"));
  }
  for (size_t i = 0; i < t.entries.size(); ++i) {
    one(t.entries[i].icon, activity_limit_binding().position(limit, i, "icon"));
  }
}

// Ties the feature to the registry: the tables, a factory for each view under its class name, the
// word keys and the data check. A factory makes a new view at each call and ignores the string
// passed before the arguments. The daily tab looks up its titles by these word keys, so a key
// renamed here has to be renamed there too.
void register_feature(common::FeatureRegistry& registry) {
  registry.feature("activity")
      .table(activity_base_binding())
      .table(activity_reward_binding())
      .table(activity_exp_get_binding())
      .table(activity_limit_binding())
      .table(activity_apply_binding())
      .view(std::string(ExpGetView::kClass),
            [](common::FeatureContext& context, const std::string&, const std::vector<std::string>& args) {
              return std::make_unique<ExpGetView>(context, args);
            })
      .view(std::string(ActivityLimitView::kClass),
            [](common::FeatureContext& context, const std::string&, const std::vector<std::string>& args) {
              return std::make_unique<ActivityLimitView>(context, args);
            })
      .view(std::string(ActivityApplyView::kClass),
            [](common::FeatureContext& context, const std::string&, const std::vector<std::string>& args) {
              return std::make_unique<ActivityApplyView>(context, args);
            })
      .words({"activity.go", "activity.claim", "activity.claimed", "activity.points", "activity.tab_daily",
              "reason.not_reached", "reason.already_claimed", "reason.unknown_id"})
      .check("activity", check_all);
}

}  // namespace court::modules::activity
