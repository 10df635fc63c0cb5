// What `court check` holds of the artifact tables beyond their cell forms.
#pragma once

#include <string>

#include "common/data_check.h"

namespace court::modules::hired_ware {

// Grades: keys 1-30, names and previews by rule, running totals, an empty top row,
// unlocks naming artifact_skill and artifact_skin rows, previews' prefixes by skill
// type. Skills: unlock texts by rule (a skin skill's names its skin). Skill levels:
// 1-30 per type, empty only at 30. Wash: levels 1-2000, each slot opening once, in
// ascending levels; weights of every slot summing to 10000, the normal wash without
// 4, 9, 10; three bands per weighted attribute that touch and lie inside the caps.
// Every fault at its cell.
void check_hired_ware(common::CheckContext& ctx, common::CheckReport& report);

// 1-99 in Chinese numerals as the grade names write them (十, 十一, 二十, 二十一).
std::string grade_numeral(int n);

}  // namespace court::modules::hired_ware
