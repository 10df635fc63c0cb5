// FeastManager: the client's side of the feasts. It sends the feast requests with the
// player's login and keeps what the service reports in FeastData (answers and the
// visit and end notices about the played role), and the visits heard whose row (NPC
// and line) the client's tables hold, for the feast screen to show. The service decides every result: the client sends a kind,
// a host's name, an action, a hand, a choice, a text or an id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/feature_registry.h"
#include "modules/feast/feast_client_data.h"
#include "modules/feast/feast_helper.h"
#include "service/game_service.h"

namespace court::modules::feast {

class FeastManager {
 public:
  explicit FeastManager(common::FeatureContext& context);
  ~FeastManager();
  FeastManager(const FeastManager&) = delete;
  FeastManager& operator=(const FeastManager&) = delete;

  const FeastData& data() const { return data_; }
  FeastHelper& helper() { return helper_; }
  // The visits heard whose row the tables hold, in order: the lines the screen shows.
  const std::vector<int32_t>& visits_played() const { return visits_played_; }

  // Each request carries the player's login; without one in a zone it is an error
  // and nothing is sent. The answer updates FeastData, then reaches `done`.
  Status hold(int32_t kind, service::Callback<service::FeastState> done);
  Status list(service::Callback<service::FeastListing> done);
  Status join(std::string host_name, service::Callback<service::FeastState> done);
  Status refresh(service::Callback<service::FeastState> done);
  Status act(int32_t action, service::Callback<service::FeastChange> done);
  Status rps(int32_t hand, service::Callback<service::FeastRpsResult> done);
  Status question(service::Callback<service::FeastQuestion> done);
  Status answer(int32_t choice, service::Callback<service::FeastAnswered> done);
  Status message(std::string text, service::Callback<service::FeastChange> done);
  Status flower(int32_t id, service::Callback<service::FeastChange> done);
  Status gift(int32_t id, service::Callback<service::FeastChange> done);
  Status prize(int32_t item_id, int64_t count, service::Callback<service::FeastChange> done);
  Status sugar_box(service::Callback<service::FeastChange> done);

 private:
  void on_notice(const service::Notice& notice);
  // The change an action made, kept; the state asked again on the next refresh.
  void keep(const service::FeastChange& change);

  common::FeatureContext& context_;
  FeastHelper helper_;
  FeastData data_;
  std::vector<int32_t> visits_played_;
  int notice_handle_ = -1;
};

// The manager (made once the client's runtime is up) and the `ask` verbs of every
// feast request.
void register_feast_client(common::FeatureRegistry& registry);

}  // namespace court::modules::feast
