// What the story dungeon declares once: its three tables, six layouts, three views,
// the check of its content, the words its screens show, its manager and `ask` verbs.
#include "modules/story_dungeon/feature.h"

#include <memory>

#include "common/ask_verbs.h"
#include "common/layout_frames.h"
#include "modules/story_dungeon/story_dungeon_cfg.h"
#include "modules/story_dungeon/story_dungeon_check.h"
#include "modules/story_dungeon/story_dungeon_manager.h"
#include "modules/story_dungeon/story_dungeon_views.h"

namespace court::modules::story_dungeon {

namespace {

// Connects the story dungeon to the shared registry, so that the rest of the program reaches it
// only through what is registered here. The content check fetches the three tables, wraps the
// sprite frames and the fashion sets in two lookups, and hands all of it to story_dungeon_faults.
// Views are built on demand through one factory template. The manager is built by a client part
// and provided in the context, where the `ask` verbs look it up by type.
void check_content(common::CheckContext& c, common::CheckReport& report) {
  auto chapters = c.zh_cn.get(chapter_binding().schema().table);
  auto sections = c.zh_cn.get(section_binding().schema().table);
  auto rewards = c.zh_cn.get(reward_binding().schema().table);
  if (!chapters.ok() || !sections.ok() || !rewards.ok()) return;  // the table check says why
  auto frames = common::load_sprite_frames(c.base_dir);
  // Without the frame list no title frame can be judged, so one error is reported in place of a
  // fault for each chapter.
  if (!frames.ok()) {
    report.add(frames.error());
    return;
  }
  auto sets = c.zh_cn.get("fashion_sets");
  // Both lookups capture locals by reference and the tables are held as references, so `in` must
  // not be kept beyond this call.
  CheckInputs in{**chapters, **sections, **rewards,
                 [&](std::string_view frame) { return frames->contains(frame); },
                 [&](int32_t id) -> std::optional<int> {
                   // An unreadable fashion_sets table answers none for each id, so a chapter's
                   // sets are then reported as missing from it.
                   if (!sets.ok()) return std::nullopt;
                   const common::ConfigRow* row = (*sets)->find(id);
                   const auto sex = (*sets)->column("sex");
                   if (!row || !sex) return std::nullopt;
                   return row->int_at(*sex);
                 }};
  for (Error& e : story_dungeon_faults(in)) report.add(std::move(e));
  // The row counts are reported even when faults were found.
  report.count("story-dungeon chapters", (*chapters)->size());
  report.count("story-dungeon sections", (*sections)->size());
}

template <class V>
common::FeatureViewFactory factory() {
  // The lambda captures nothing, so V needs a constructor that takes exactly the context, the
  // class name and the arguments.
  return [](common::FeatureContext& context, const std::string& cls, const std::vector<std::string>& args) {
    return std::make_unique<V>(context, cls, args);
  };
}

}  // namespace

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("story_dungeon")
      .table(chapter_binding())
      .table(section_binding())
      .table(reward_binding())
      .layout(std::string(kChapterLayout))
      .layout(std::string(kChapterItemLayout))
      .layout(std::string(kSectionLayout))
      .layout(std::string(kSectionItemLayout))
      .layout(std::string(kRewardLayout))
      .layout(std::string(kRewardItemLayout))
      .view(std::string(StoryDungeonChapterView::kClass), factory<StoryDungeonChapterView>())
      .view(std::string(StoryDungeonSectionView::kClass), factory<StoryDungeonSectionView>())
      .view(std::string(StoryDungeonChapterRewardView::kClass), factory<StoryDungeonChapterRewardView>())
      .reference("story_dungeon_section", "chapter", "story_dungeon_chapter", "id")
      .reference("story_dungeon_reward", "chapter", "story_dungeon_chapter", "id")
      .check("story dungeon", check_content)
      .words({kWordProgress, kWordLocked, kWordRowStars, kWordRowItem, kWordClaimed, kWordCondition});
  // The part is returned as shared_ptr<void>, which still destroys a StoryDungeonManager correctly
  // because make_shared recorded the real type.
  registry.part<common::ClientParts>().add([](common::FeatureContext& c) -> std::shared_ptr<void> {
    auto m = std::make_shared<StoryDungeonManager>(c);
    c.provide<StoryDungeonManager>(*m);
    return m;
  });
  register_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::story_dungeon
