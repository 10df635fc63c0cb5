// ActivateOperateFestivalDungeonFashion: the client's side of the festival fashion
// dungeon. It finds the run that holds now, sends the dungeon's requests with the
// player's login, and keeps the last state the service answered and the rankings paid
// to the played role. The service grades every play: the client sends a stage and the
// ids of the items worn, never a result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/result.h"
#include "common/feature_registry.h"
#include "service/game_service.h"

namespace court::modules::festival_dungeon {

class ActivateOperateFestivalDungeonFashion {
 public:
  explicit ActivateOperateFestivalDungeonFashion(common::FeatureContext& context);
  ~ActivateOperateFestivalDungeonFashion();
  ActivateOperateFestivalDungeonFashion(const ActivateOperateFestivalDungeonFashion&) = delete;
  ActivateOperateFestivalDungeonFashion& operator=(const ActivateOperateFestivalDungeonFashion&) = delete;

  // The dungeon's run holding now (asked of the service), then `then` with its
  // sub_id, or the refusal not_running when none holds.
  using RunThen = std::function<void(const service::Answer<int32_t>& sub_id)>;
  Status run_of(RunThen then);

  // Without a login in a zone each is an error and nothing is sent; an answer updates
  // the kept state, then reaches `done`.
  Status state(int32_t sub_id, service::Callback<service::FestivalDungeonState> done);
  Status play(int32_t sub_id, int32_t stage, std::vector<int32_t> outfit,
              service::Callback<service::FestivalPlayResult> done);
  Status claim(int32_t sub_id, int32_t goal, service::Callback<service::FestivalClaimed> done);

  const service::FestivalDungeonState* kept() const { return kept_ ? &*kept_ : nullptr; }
  // The dungeon rankings paid to the played role, as heard.
  const std::vector<service::RankingPaid>& paid() const { return paid_; }

 private:
  void on_notice(const service::Notice& notice);

  common::FeatureContext& context_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int notice_handle_ = -1;
  std::optional<service::FestivalDungeonState> kept_;
  std::vector<service::RankingPaid> paid_;
};

// The manager (made by the client) and the `ask` verbs of the dungeon's requests.
void register_festival_dungeon_client(common::FeatureRegistry& registry);

}  // namespace court::modules::festival_dungeon
