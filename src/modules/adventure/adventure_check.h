// The encounter's data checks: pools, events, their dialogues and answer paths, and
// what each NPC yields, each fault at its cell.
#pragma once

#include "common/data_check.h"
#include "common/data_manager.h"

namespace court::modules::adventure {

// Every fault of the encounter's tables in `data`, added at its position: an event
// whose first digit is not its kind, a dialogue event whose dialogue is not eid +
// 10000 or asks another number of questions than its path answers, an event without
// dialogue that names one, a path outside the thirteen (or one of them unused), a
// condition, a yield item not of its NPC's kind. A table that does not read is one
// fault at its position.
void check_adventure_tables(common::DataManager& data, common::CheckReport& report);

}  // namespace court::modules::adventure
