// ShakeTreeManager: the client's side of the money tree. It asks the service for the
// tree's state, shakes it and makes exchanges, and keeps what ShakeTreeMainView shows:
// the next shake and its price (or none), the tokens held and the exchanges offered.
#pragma once

#include <optional>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "service/game_service.h"

namespace court::modules::cash_cow {

class ShakeTreeManager {
 public:
  explicit ShakeTreeManager(common::FeatureContext& context) : context_(context) {}

  const std::optional<service::TreeState>& state() const { return state_; }
  // Whether the shake button is offered (a state is known and a shake is left).
  bool can_shake() const { return state_ && state_->next_shake != 0; }

  // Without a login in a zone each is an error and nothing is sent; answers update
  // the kept state, then reach `done`.
  Status refresh(service::Callback<service::TreeState> done);
  Status shake(service::Callback<service::TreeChange> done);
  Status exchange(int32_t id, int64_t times, service::Callback<service::TreeChange> done);

 private:
  common::FeatureContext& context_;
  std::optional<service::TreeState> state_;
};

// The verbs of the run step `ask`: tree, shake, exchange ID [TIMES].
void register_tree_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::cash_cow
