// AdventureManager: the client's side of the encounter. It sends the requests with the
// player's login, keeps the state the service reports, plays the dialogue of an event
// once a start is answered, and sends the picks made when the dialogue closes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "modules/adventure/adventure_data.h"
#include "service/game_service.h"

namespace court::modules::adventure {

class AdventureManager {
 public:
  explicit AdventureManager(common::FeatureContext& context);

  // What the service reported last (none before the first answer).
  const std::optional<service::AdventureState>& state() const { return state_; }
  // The tables (read on first use; null when they do not read).
  const AdventureData* data();

  // Each request carries the player's login; without one in a zone it is an error
  // and nothing is sent.
  Status refresh(service::Callback<service::AdventureState> done);
  // Starts an adventure with an NPC. Once the service answers, the event's dialogue
  // plays, and its close sends the picks made (a skipped dialogue sends the picks so
  // far); an event without dialogue is answered at once. `done` hears the start; the
  // answer that follows reaches `on_result`.
  Status start(int32_t npc, service::Callback<service::AdventureStarted> done);
  Status answer(std::vector<int> picks, service::Callback<service::AdventureResult> done);

  // Where the answer sent after a dialogue goes (besides the kept state).
  void set_on_result(service::Callback<service::AdventureResult> on_result) { on_result_ = std::move(on_result); }

 private:
  void play(const service::OpenAdventure& adventure);
  void answered(const service::Answer<service::AdventureResult>& a);

  common::FeatureContext& context_;
  std::optional<service::AdventureState> state_;
  std::optional<AdventureData> data_;
  bool data_tried_ = false;
  service::Callback<service::AdventureResult> on_result_;
  bool playing_ = false;  // an event's dialogue is on the screen
};

// The `ask` words of the encounter's answers: "ok event 10005 npc 10018 ...".
common::AskOutcome state_outcome(const service::Answer<service::AdventureState>& a);
common::AskOutcome started_outcome(const service::Answer<service::AdventureStarted>& a);
common::AskOutcome result_outcome(const service::Answer<service::AdventureResult>& a);

// The verbs of the run step `ask`: adventure_state, adventure_start NPC,
// adventure_answer [PICK,...].
void register_adventure_ask_verbs(common::AskVerbs& verbs);

// "2,1,3" into picks 1-3; the empty word is no picks.
Result<std::vector<int>> read_picks_word(const std::string& word);

}  // namespace court::modules::adventure
