// FashionBattleManager: the client's side of the night banquet. It sends the banquet
// requests with the player's login, keeps what the service reports
// (FashionBattleData), and plays the subject's dialogues: `talk_id` once a subject is
// drawn, `success_id` (one star or more) or `failure_id` after the challenge.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "modules/fashion_battle/fashion_battle_cfg.h"
#include "service/game_service.h"

namespace court::modules::fashion_battle {

// The dialogues of one dress-up subject, as the banquet plays them.
struct SubjectDialogues {
  int32_t subject_id = 0;
  int32_t talk_id = 0;
  int32_t success_id = 0;
  int32_t failure_id = 0;
};

// What the service reported last.
struct FashionBattleData {
  std::optional<service::BanquetState> state;
  std::optional<service::BanquetResult> last_result;
};

class FashionBattleManager {
 public:
  explicit FashionBattleManager(common::FeatureContext& context);

  const FashionBattleData& data() const { return data_; }
  // The banquet's tables and the subjects' dialogues (read on first use; null when
  // they do not read).
  const BanquetTables* tables();

  // Each request carries the player's login; without one in a zone it is an error and
  // nothing is sent. The answer updates the kept data, then reaches `done`.
  Status refresh(service::Callback<service::BanquetState> done);
  // Draws (or shows again) the pending subject; a newly drawn one plays its `talk_id`.
  Status draw(service::Callback<service::BanquetState> done);
  // Challenges the pending subject in the worn outfit, then plays the result's dialogue.
  Status challenge(service::Callback<service::BanquetResult> done);
  Status buy(service::Callback<service::BanquetBought> done);

 private:
  void play(int32_t dialogue_id);
  const SubjectDialogues* dialogues_of(int32_t subject);

  common::FeatureContext& context_;
  FashionBattleData data_;
  std::optional<BanquetTables> tables_;
  std::map<int32_t, SubjectDialogues> dialogues_;
  bool tried_ = false;
};

// The `ask` verbs: banquet_state, banquet_subject, banquet_challenge, banquet_buy.
void register_banquet_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::fashion_battle
