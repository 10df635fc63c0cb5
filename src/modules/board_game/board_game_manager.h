// BoardGameManager: the client's side of the board-game climb. It sends the climb's
// requests with the player's login and keeps what the service reports.
#pragma once

#include <optional>

#include "base/result.h"
#include "common/feature_registry.h"
#include "service/game_service.h"

namespace court::modules::board_game {

struct BoardGameAnswers {
  std::optional<service::BoardState> state;
  std::optional<service::BoardFightResult> last_fight;
  std::optional<service::BoardRanking> ranking;
};

class BoardGameManager {
 public:
  explicit BoardGameManager(common::FeatureContext& context) : context_(context) {}

  const BoardGameAnswers& data() const { return data_; }

  // Without a role in a zone each is an error and nothing is sent.
  Status refresh(service::Callback<service::BoardState> done);
  Status fight(service::Callback<service::BoardFightResult> done);
  Status take_buff(int32_t buff_id, service::Callback<service::BoardBuffTaken> done);
  Status ranking(service::Callback<service::BoardRanking> done);

 private:
  common::FeatureContext& context_;
  BoardGameAnswers data_;
};

// The manager and the `ask` verbs board_state, board_fight, board_take_buff,
// board_ranking.
void register_board_game_manager(common::FeatureRegistry& registry);

}  // namespace court::modules::board_game
