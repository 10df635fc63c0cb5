// The check that needs both the heroes and the bond dungeon: a bond stage's gate names
// the awakening level whose text announces the stage.
#pragma once

#include <vector>

#include "common/data_check.h"
#include "common/stage_model.h"
#include "modules/hero/hero_cfg.h"

namespace court::app {

// Each bond stage's gate {hero,n}: the hero has awakening texts, and the text of level
// n - 1 (the level that meets the gate) names the stage as 《name》.
void check_bond_gate_texts(const common::ConfigTable& table, const std::vector<common::Stage>& stages,
                           const std::vector<modules::hero::AwakeDescription>& texts, common::CheckReport& report);

void check_bond_gates(common::CheckContext& c, common::CheckReport& report);

}  // namespace court::app
