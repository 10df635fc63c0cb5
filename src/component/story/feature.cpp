// What the story player declares.
#include "component/story/feature.h"

#include <string>

#include "component/story/script.h"
#include "component/story/story_npc_small_item.h"
#include "component/story/story_view.h"

namespace court::component::story {

namespace {

// Reads the scripts of each registered source in both language data sets and reports those that
// fail. Without registered sources there is nothing to check, and a source that fails to load does
// not stop the rest.
void check_scripts(common::CheckContext& c, common::CheckReport& report) {
  const auto* sources = c.features ? c.features->find_part<DialogueSources>() : nullptr;
  if (!sources) return;
  for (common::DataManager* data : {&c.zh_cn, &c.zh_tw}) {
    for (const auto& source : sources->all()) {
      auto dialogues = source->dialogues(*data);
      if (!dialogues.ok()) {
        report.add(dialogues.error());
        continue;
      }
      for (const auto& d : *dialogues) {
        // Counted before reading, so the total includes scripts that fail.
        report.count("dialogue scripts");
        // Only success or failure matters; the parsed script is dropped.
        auto script = read_script_cell(d.script, d.cell);
        if (!script.ok()) report.add(script.error());
      }
    }
  }
}

}  // namespace

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("story")
      .layout(std::string(StoryView::kModule))
      .layout(std::string(StoryNpcSmallItem::kModule))
      .check("dialogue scripts", check_scripts);
}

}  // namespace court::component::story
