// `court check`'s look at the contest tables beyond their schemas: rater lines,
// the lists each sex shares, emoticons, the raters' NPC names and figures, and the
// places of each ranking.
#pragma once

#include <string>
#include <string_view>

#include "common/data_check.h"

namespace court::modules::fashion_contest {

// What is wrong with one rater line, or "" when nothing: emoticons only of the form
// {faceanim,/aNN} with NN among 02, 08, 12, 13, 15, 22, 23, at most two, and only at
// the line's end; no other markup, no ASCII punctuation but in an emoticon.
std::string line_fault(std::string_view line);

void check_raters(common::CheckContext& context, common::CheckReport& report);
void check_rank_places(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::fashion_contest
