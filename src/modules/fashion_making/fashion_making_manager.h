// FashionMakingManager: the client's side of the fashion-making activity. It finds the
// activity's run that holds now, sends its requests with the player's login (the
// points ladder by operate_claim), keeps the last state and the rankings paid to the
// played role, and plays the activity's story steps from `fashion_making_talk`: the
// opening before the first make, a slot's story after its first make, the last after
// declaring. The service decides points, garments and places.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/result.h"
#include "common/feature_registry.h"
#include "modules/fashion_making/making_cfg.h"
#include "service/game_service.h"

namespace court::modules::fashion_making {

class FashionMakingManager {
 public:
  explicit FashionMakingManager(common::FeatureContext& context);
  ~FashionMakingManager();
  FashionMakingManager(const FashionMakingManager&) = delete;
  FashionMakingManager& operator=(const FashionMakingManager&) = delete;

  // The activity's run holding now, then `then` with its sub_id, or not_running.
  using RunThen = std::function<void(const service::Answer<int32_t>& sub_id)>;
  Status run_of(RunThen then);

  // Without a login in a zone each is an error and nothing is sent; an answer updates
  // the kept state and plays the story step it reached, then reaches `done`.
  Status state(int32_t sub_id, service::Callback<service::MakingState> done);
  Status make(int32_t sub_id, int32_t slot, int32_t tier, service::Callback<service::MakingChange> done);
  Status choose(int32_t sub_id, int32_t slot, int32_t tier, service::Callback<service::MakingChange> done);
  Status declare(int32_t sub_id, std::vector<int32_t> tags, std::vector<int32_t> occasions,
                 service::Callback<service::MakingChange> done);
  // The ladder row of `score`.
  Status claim(int32_t sub_id, int32_t score, service::Callback<service::PrizeChange> done);

  const service::MakingState* kept() const { return kept_ ? &*kept_ : nullptr; }
  const std::vector<service::RankingPaid>& paid() const { return paid_; }
  // The story steps played, in order.
  const std::vector<int32_t>& stories_played() const { return stories_played_; }

 private:
  void on_notice(const service::Notice& notice);
  void play_story(int32_t step);
  service::Callback<service::MakingChange> keeping(service::Callback<service::MakingChange> done);

  common::FeatureContext& context_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int notice_handle_ = -1;
  std::optional<service::MakingState> kept_;
  std::vector<service::RankingPaid> paid_;
  std::vector<int32_t> stories_played_;
  std::optional<MakingTables> tables_;
  bool tables_tried_ = false;
};

// The manager (made by the client) and the `ask` verbs of the activity's requests.
void register_fashion_making_client(common::FeatureRegistry& registry);

}  // namespace court::modules::fashion_making
