// The rules of the bond stages and the dream days, as `court check` findings.
#pragma once

#include <vector>

#include "common/data_check.h"
#include "common/stage_model.h"
#include "modules/dungeon/dungeon_data.h"

namespace court::modules::dungeon {

// Each bond stage: a gate of its chapter's hero (`limit`'s hero is `showIcon`),
// `behind_plot` = `front_plot` + 1. One error per fault at its cell.
void check_bond_stages(const common::ConfigTable& table, const std::vector<common::Stage>& rows,
                       common::CheckReport& report);

// The dream days: weekdays 1 to 7 only, each of 1 to 7 held by some row, and every
// chapter named a chapter of `dream`.
void check_dream_dates(const common::ConfigTable& table, const std::vector<DreamDate>& rows,
                       const common::StageSet& dream, common::CheckReport& report);

}  // namespace court::modules::dungeon
