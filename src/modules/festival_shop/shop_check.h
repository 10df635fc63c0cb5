// The data checks of the festival fashion shops' tables, each fault at its cell
// (court check runs them over the shipped data; tests over edited copies).
#pragma once

#include "common/data_check.h"

namespace court::modules::festival_shop {

// Cards: discounts 0-100 in steps of 5, `sort` once each. Shown prices one group of
// gold in steps of 20; the sale's price 90 % of its list price (q x 10 = p x 9).
// Sex pair lists: the male garment the female one + 10, the male set the female
// set + 10000; each set in `fashion_sets` with the sex it is given for, and the
// row's piece that set's piece of part type `index` (the sale names no piece: its
// sets must hold one there); pieces in `fashion_base`. The pick-a-piece plain item:
// one item for both sexes, no set.
void check_shops(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::festival_shop
