// StoryDungeonManager: the client's side of the story dungeon. It sends the story
// dungeon's requests with the player's login and reads the feature's tables once.
#pragma once

#include <cstdint>
#include <optional>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "modules/story_dungeon/story_dungeon_cfg.h"
#include "service/game_service.h"

namespace court::modules::story_dungeon {

class StoryDungeonManager {
 public:
  explicit StoryDungeonManager(common::FeatureContext& context) : context_(context) {}

  // The tables (read on first use; the error of a bad one).
  Result<const StoryDungeonData*> data();

  // Each request carries the player's login; without a role in a zone it is an error
  // and nothing is sent.
  Status chapters(service::Callback<service::StoryDungeonChapters> done);
  Status chapter(int32_t id, service::Callback<service::StoryDungeonChapterState> done);
  Status finish(int32_t section, service::Callback<service::StoryDungeonFinishReply> done);
  Status claim(int32_t chapter, int32_t stars, service::Callback<service::StoryDungeonClaimReply> done);
  Status claim_fashion(int32_t chapter, service::Callback<service::StoryDungeonClaimReply> done);

 private:
  Result<service::StoryDungeonRequest> request(int32_t id);

  common::FeatureContext& context_;
  std::optional<StoryDungeonData> data_;
};

// The verbs of the run step `ask`: story_dungeon_chapters, story_dungeon_chapter ID,
// story_dungeon_finish SECTION, story_dungeon_claim CHAPTER STARS,
// story_dungeon_claim_fashion CHAPTER.
void register_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::story_dungeon
