// DungeonManager: the client's side of the stage dungeons. It sends the dungeon
// requests with the player's login and keeps what the service reports; a bond stage
// plays its `front_plot` as the fight goes out and its `behind_plot` after a clear
// (once the first has closed, played or skipped); a claimed chest opens the item
// popup. The service decides every result.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/feature_registry.h"
#include "common/stage_model.h"
#include "service/game_service.h"

namespace court::modules::dungeon {

class DungeonManager {
 public:
  explicit DungeonManager(common::FeatureContext& context) : context_(context) {}

  // What the service reported last of a dungeon (none before the first answer).
  const service::DungeonState* state(service::DungeonKind kind) const;
  const std::optional<service::DungeonFightResult>& last_fight() const { return last_fight_; }
  // The dialogues played, in order (for a screen or a test to follow).
  const std::vector<int32_t>& plots_played() const { return plots_played_; }

  // Each request carries the player's login; without one in a zone it is an error
  // and nothing is sent. The answer updates the kept data, then reaches `done`.
  Status refresh(service::DungeonKind kind, service::Callback<service::DungeonState> done);
  Status fight(service::DungeonKind kind, int32_t stage, std::vector<int32_t> heroes,
               service::Callback<service::DungeonFightResult> done);
  Status chest(service::DungeonKind kind, std::string key, service::Callback<service::DungeonChestReply> done);
  Status buy(service::DungeonKind kind, int32_t stage, service::Callback<service::DungeonBought> done);
  Status pet_refresh(service::Callback<service::DungeonRefreshed> done);

 private:
  const common::StageSet* bond_stages();
  // Plays a bond plot; `then` runs when it closes (played or skipped), or at once when
  // nothing can play.
  void play(int32_t dialogue_id, std::function<void()> then);

  common::FeatureContext& context_;
  std::map<service::DungeonKind, service::DungeonState> states_;
  std::optional<service::DungeonFightResult> last_fight_;
  std::optional<common::StageSet> bond_;
  bool bond_tried_ = false;
  bool playing_ = false;
  std::function<void()> after_playing_;  // the behind plot waiting for the front one
  std::vector<int32_t> plots_played_;
};

// The manager (made once the client's runtime is up) and the `ask` verbs dungeon,
// dungeon_fight, dungeon_chest, dungeon_buy, dungeon_refresh.
void register_dungeon_manager(common::FeatureRegistry& registry);

// Reads a dungeon word ("normal" ... "pet_hard"); an error naming it otherwise.
Result<service::DungeonKind> dungeon_kind_word(const std::string& word);

}  // namespace court::modules::dungeon
