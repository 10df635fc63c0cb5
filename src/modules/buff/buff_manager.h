// BuffManager: the client's side of the role's timed buffs. It asks the service for
// them, drops each at its expiry on the scheduler clock, and puts the look override
// of the active set into the role state, so figures recompose as a costume starts and
// again as it ends.
#pragma once

#include <memory>
#include <optional>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "engine/scheduler.h"
#include "modules/buff/buff_data.h"
#include "modules/buff/buff_rules.h"
#include "service/game_service.h"

namespace court::modules::buff {

class BuffManager {
 public:
  explicit BuffManager(common::FeatureContext& context);
  ~BuffManager();
  BuffManager(const BuffManager&) = delete;
  BuffManager& operator=(const BuffManager&) = delete;

  // What the service reported last, less what has expired since (none before the
  // first answer).
  const std::optional<service::BuffsState>& state() const { return state_; }
  // Asks the service for the role's buffs; the answer is kept, then reaches `done`.
  // Without a role in a zone it is an error and nothing is sent.
  Status refresh(service::Callback<service::BuffsState> done);
  // Keeps a state: the override goes to the role state, the next expiry is timed.
  void apply(service::BuffsState state);

 private:
  void on_notice(const service::Notice& notice);
  // Drops what has expired at the scheduler's clock, recomputes what the rest shows.
  void expire();
  void arm();
  const BuffData* data();

  common::FeatureContext& context_;
  std::optional<service::BuffsState> state_;
  std::optional<BuffData> data_;
  bool data_tried_ = false;
  engine::TimerId timer_{};
  int notice_handle_ = -1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// `ask buffs`: the role's buffs as "ok buffs ID:LEFTs,... icon NAME look BUFF" (seconds left).
void register_buff_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::buff
