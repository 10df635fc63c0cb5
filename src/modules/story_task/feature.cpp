// What the story-task chain declares: its table (read by the local service) and the
// check that each goal's progress text counts to the row's target.
#include "modules/story_task/feature.h"

#include "modules/story_task/story_task_cfg.h"

namespace court::modules::story_task {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("story_task")
      .table(story_task_binding())
      .check("story tasks", [](common::CheckContext& c, common::CheckReport& report) {
        auto table = c.zh_cn.get(story_task_binding().schema().table);
        if (!table.ok()) return;  // the table check says why
        auto rows = story_task_binding().read(**table);
        if (!rows.ok()) return;
        for (Error& e : story_task_faults(**table, *rows)) report.add(std::move(e));
        report.count("story tasks", rows->size());
      });
}

}  // namespace court::modules::story_task
