// The story dungeon's three screens over `res/ui/story_dungeon`:
//
// - StoryDungeonChapterView: the chapter list, cards `chapter_<id>` in node_chapter;
//   a tap on a card opens the chapter's section map.
// - StoryDungeonSectionView (window argument: the chapter): plates `section_<id>` in
//   Node_6; a finished or current plate plays the sections from itself to the
//   chapter's end, and every section's end tells the service it finished.
// - StoryDungeonChapterRewardView (window argument: the chapter): the popup in one of
//   two states, reward rows `reward_<stars>` or the fashion showcase.
//
// Paths read StoryDungeonSectionView/Node/Node_6/section_1001/txt_name and so on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/feature_registry.h"
#include "common/layout.h"
#include "common/view.h"
#include "engine/widgets.h"
#include "modules/story_dungeon/story_dungeon_cfg.h"
#include "service/game_service.h"

namespace court::modules::story_dungeon {

inline constexpr std::string_view kChapterLayout = "res/ui/story_dungeon/story_dungeon_chapter_view";
inline constexpr std::string_view kChapterItemLayout = "res/ui/story_dungeon/story_dungeon_chapter_item";
inline constexpr std::string_view kSectionLayout = "res/ui/story_dungeon/story_dungeon_section_view";
inline constexpr std::string_view kSectionItemLayout = "res/ui/story_dungeon/story_dungeon_section_node_item";
inline constexpr std::string_view kRewardLayout = "res/ui/story_dungeon/story_dungeon_chapter_reward_view";
inline constexpr std::string_view kRewardItemLayout = "res/ui/story_dungeon/story_dungeon_chapter_reward_title_item";
// The title art of a chapter card: this prefix and the chapter id.
inline constexpr std::string_view kChapterTitlePrefix = "i18n_story_dungeon_chapter_title_";
// The explanation's row of rule_tips.
inline constexpr int32_t kRulesId = 10070;

// The words the screens show outside their layouts.
inline constexpr std::string_view kWordProgress = "story_dungeon.progress";      // "{done}/{all}"
inline constexpr std::string_view kWordLocked = "story_dungeon.locked";          // a later plate tapped
inline constexpr std::string_view kWordRowStars = "story_dungeon.row_stars";     // "{stars}"
inline constexpr std::string_view kWordRowItem = "story_dungeon.row_item";       // "{name}" "{count}"
inline constexpr std::string_view kWordClaimed = "story_dungeon.claimed";
inline constexpr std::string_view kWordCondition = "story_dungeon.condition";    // "{done}" "{all}"

class StoryDungeonChapterView : public common::View {
 public:
  static constexpr std::string_view kClass = "StoryDungeonChapterView";
  StoryDungeonChapterView(common::FeatureContext& context, std::string cls, std::vector<std::string> args);

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  common::FeatureContext& context_;
};

class StoryDungeonSectionView : public common::View {
 public:
  static constexpr std::string_view kClass = "StoryDungeonSectionView";
  StoryDungeonSectionView(common::FeatureContext& context, std::string cls, std::vector<std::string> args);

  // What the service reported last (none before its first answer).
  const std::optional<service::StoryDungeonChapterState>& state() const { return state_; }

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  void refresh();
  void apply(const service::StoryDungeonChapterState& state);
  void play_from(size_t index);
  void show_message(const std::string& words);

  common::FeatureContext& context_;
  int32_t chapter_ = 0;
  const StoryDungeonData* data_ = nullptr;
  std::vector<const Section*> sections_;
  std::vector<engine::Node*> plates_;
  engine::GUIText* count_ = nullptr;
  engine::GUIText* stars_ = nullptr;
  std::optional<service::StoryDungeonChapterState> state_;
};

class StoryDungeonChapterRewardView : public common::View {
 public:
  static constexpr std::string_view kClass = "StoryDungeonChapterRewardView";
  StoryDungeonChapterRewardView(common::FeatureContext& context, std::string cls, std::vector<std::string> args);

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  void refresh();
  void apply(const service::StoryDungeonChapterState& state);
  void apply_rows(const service::StoryDungeonChapterState& state);
  void apply_fashion(const service::StoryDungeonChapterState& state);
  void claimed(const service::Answer<service::StoryDungeonClaimReply>& answer);
  void show_message(const std::string& words);

  common::FeatureContext& context_;
  int32_t chapter_ = 0;
  const Chapter* row_ = nullptr;
  const StoryDungeonData* data_ = nullptr;
  engine::Node* node_title_ = nullptr;
  engine::Node* node_fashion_ = nullptr;
  engine::Node* rows_panel_ = nullptr;
  engine::Node* shape_ = nullptr;
  engine::Node* status_ = nullptr;
  engine::GUIButton* claim_ = nullptr;
  engine::GUIText* condition_ = nullptr;
  engine::Node* pieces_ = nullptr;
  int32_t shown_set_ = -1;
};

}  // namespace court::modules::story_dungeon
