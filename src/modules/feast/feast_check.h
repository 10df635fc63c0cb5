// The rules the feast's tables keep, each fault at its cell: ids by rule; per reward
// set ten rising ladder steps, places 1-10, ten end rows and three rising visits;
// flower types and prices; action kinds 1-6; quiz answers 1-4; the festival NPCs'
// names as npc_name gives them.
#pragma once

#include <vector>

#include "base/result.h"
#include "common/data_check.h"
#include "common/data_manager.h"
#include "modules/feast/feast_cfg.h"

namespace court::modules::feast {

// Every fault of the read tables at its position (`data` is what they were read
// from). load_feast_tables refuses tables with a fault, so the rules may rely on them.
std::vector<Error> feast_faults(common::DataManager& data, const FeastTables& tables);

// court check: the faults above in both regions, and the festival NPCs' names.
void check_feast_tables(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::feast
