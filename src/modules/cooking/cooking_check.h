// The kitchen's data checks: recipes, series, ingredients, questions and dish raises,
// each fault at its cell.
#pragma once

#include "common/data_check.h"
#include "common/data_manager.h"

namespace court::modules::cooking {

// Every fault of the eight kitchen tables in `data`, added at its position:
// - recipes: ids 10001-40016 in order, series from the id, dishes by the dish rule,
//   icon the grade-1 dish, one main item a cooking; four questions of the recipe's own
//   index in ascending order, or five with the one ending in 5 at the extra position;
//   premises naming other recipes at grades 2-5, no cycle; main items that are
//   ingredients, chosen categories with ingredients and a where-to-get row, counting 3;
//   thresholds in the 2.5 form (lows 3600, highs 9000), the 20/7 form (3150, 9000) or
//   per score (3150, 9900), each low and high between the least and greatest sums the
//   recipe allows; buttons with the labels of the main ingredient's category;
// - ingredients: ascending ids, categories 1-8 with a where-to-get row, each score
//   100-960, the band's sum;
// - questions: one per id a recipe names, ascending; illustrations 10001-10004; answer
//   triples of 500 (800 on an extra question); cookware in the slot ranges; slot
//   scores one per slot, one score each, 500 in slot 1, 500 or 800 in slot 2;
// - dish raises: recipe then grade, on the display pair, floor(V x m(g) / 10) of the
//   grade-5 value V within its attribute's bounds; the display pairs; 77001-77320
//   once each among the recipes' dishes and the raises' items.
// A table that does not read is one fault at its position.
void check_cooking_tables(common::DataManager& data, common::CheckReport& report);

}  // namespace court::modules::cooking
