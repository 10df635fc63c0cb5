// The data checks of the task lists' tables, each fault at its cell (court check runs
// them over the shipped data; tests over edited copies).
#pragma once

#include "common/data_check.h"

namespace court::modules::operate_tasks {

// Progress-text targets equal the target fields (task 40002 a warning naming its
// row), returning-player targets read from the text; festival days 1-7 or 9999;
// calendar dates real, each once, February 29 kept; pass levels 0-50 once per run,
// `exp` 0 only at 50; ids by rule (returning and set-word tasks kind x 10000 + step,
// cooking series without gaps, packs' `index` and `base` in step with `id`); series
// targets rising; a day's packs: one free against 100, one half price, one VIP pack
// at its name's level.
void check_operate_tasks(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::operate_tasks
