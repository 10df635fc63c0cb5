// The encounter's tables as records: the NPCs of the scene, the events of each pool,
// the events, the dialogues they play (a dialogue source) and what each NPC yields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"
#include "component/story/dialogue_table.h"
#include "component/story/script.h"
#include "modules/adventure/adventure_helper.h"

namespace court::modules::adventure {

// adventure_npc_info: keyed on npc_id, 0 standing for no NPC.
struct AdventureNpc {
  int32_t npc_id = 0;
  std::optional<common::ScreenPoint> pos;  // none: no place of its own in the scene
  int32_t adv_id = 0;                      // the NPC's event pool
  std::string talk;                        // its one-line offer
  int line = 0;
};

// adventure_adventure_base: one event in one pool, in pool order.
struct AdventureEntry {
  int32_t base_id = 0;
  std::string condition;
  int32_t eid = 0;
  int line = 0;
};

// Event kinds.
inline constexpr int32_t kDialogueEvent = 1;
inline constexpr int32_t kQuietEvent = 5;  // no dialogue

// adventure_event_base: keyed on eid.
struct AdventureEvent {
  int32_t eid = 0;
  int32_t type = 0;
  int32_t talk_id = 0;  // 0: none
  AnswerPath answer;
  int32_t fight_id = 0;
  int32_t fashion = 0;
  int32_t official = 0;
  int line = 0;
};

// adventure_talk: the dialogues of the dialogue events by dialogue id.
using AdventureTalk = component::story::DialogueRow;

// adventure_npc_yield: the materials an NPC's adventures yield, one drawn an adventure.
struct AdventureYield {
  int32_t npc_id = 0;
  std::vector<int32_t> items;
  int line = 0;
};

const common::TableBinding<AdventureNpc>& adventure_npc_info_binding();
const common::TableBinding<AdventureEntry>& adventure_adventure_base_binding();
const common::TableBinding<AdventureEvent>& adventure_event_base_binding();
const common::TableBinding<AdventureTalk>& adventure_talk_binding();
const common::TableBinding<AdventureYield>& adventure_npc_yield_binding();

// The dialogue source "adventure" (adventure_talk).
class AdventureTalkSource final : public component::story::DialogueSource {
 public:
  static constexpr std::string_view kName = "adventure";
  std::string_view name() const override { return kName; }
  Result<std::vector<component::story::Dialogue>> dialogues(common::DataManager& data) const override;
};

}  // namespace court::modules::adventure
