// The data checks of the fashion-making activity's tables, each fault at its cell
// (court check runs them over the shipped data; tests over edited copies).
#pragma once

#include "common/data_check.h"

namespace court::modules::fashion_making {

// Tiers: slots 1-5 of part types 4, 1, 2, 3, 5, tiers 1, 2, ... in order; the
// garments those of the custom set's options of the slot's part type in order (70056
// female, 80056 male); `is_origin` 1 on tier 1 only; `mun` two groups, the slot's two
// materials. Declaration rows: the type-1 pairs each within one style dimension,
// the rows covering dimensions 1-4 in order; the type-2 row's occasions in
// `fashion_ways`; type 3 the first tag of each type-1 row, type 4 the first `num`
// occasions of the type-2 row. Ladder: scores rising, `desc` "材料积分达" + score + "分",
// `color` 1 exactly on multiples of 400. Stories: `story` = 40003 + `id`.
void check_making(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::fashion_making
