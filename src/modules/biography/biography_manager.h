// BiographyManager: the client's side of the fashion dungeon's dressing and its two
// rankings. It plays the stage subject's `talk_id` as the dressing goes out, then
// `success_id` (a star or more) or `failure_id` once the talk has closed; it keeps
// what the service reports. Rank names are the players' own: plain text.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "base/result.h"
#include "common/feature_registry.h"
#include "common/stage_model.h"
#include "service/game_service.h"

namespace court::modules::biography {

// The dialogues of one dress-up subject.
struct SubjectTalk {
  int32_t subject_id = 0;
  int32_t talk_id = 0;
  int32_t success_id = 0;
  int32_t failure_id = 0;
};

class BiographyManager {
 public:
  explicit BiographyManager(common::FeatureContext& context) : context_(context) {}

  const std::optional<service::DungeonDressResult>& last_dress() const { return last_dress_; }
  const std::optional<service::DungeonRanking>& ranking(bool best) const { return best ? best_ : day_; }
  // The dialogues played, in order.
  const std::vector<int32_t>& played() const { return played_; }

  // Each request carries the player's login; without one in a zone it is an error and
  // nothing is sent. The answer updates the kept data, then reaches `done`.
  Status dress(int32_t stage, std::vector<int32_t> items, service::Callback<service::DungeonDressResult> done);
  Status rank(bool best, service::Callback<service::DungeonRanking> done);

 private:
  const SubjectTalk* talk_of_stage(int32_t stage);
  void play(int32_t dialogue_id, std::function<void()> then);

  common::FeatureContext& context_;
  std::optional<service::DungeonDressResult> last_dress_;
  std::optional<service::DungeonRanking> day_, best_;
  std::optional<common::StageSet> stages_;
  std::map<int32_t, SubjectTalk> talks_;
  bool tried_ = false;
  bool playing_ = false;
  std::function<void()> after_playing_;
  std::vector<int32_t> played_;
};

// The manager (made once the client's runtime is up) and the `ask` verbs
// dungeon_dress and dungeon_rank.
void register_biography_manager(common::FeatureRegistry& registry);

}  // namespace court::modules::biography
