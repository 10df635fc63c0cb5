// The dungeon feature's registration: its tables and their checks.
#pragma once

#include <vector>

#include "common/feature_registry.h"
#include "modules/dungeon/dungeon_data.h"

namespace court::modules::dungeon {

void register_feature(common::FeatureRegistry& registry);

// The rules every chest row keeps: chest id = 10000 + 1000 x (c - 1) + k, four chests
// for each chapter 1 to 15 in chapter and chest order, `need_star` rising within a
// chapter. One error per fault, at the row's cell.
void check_star_chests(const common::ConfigTable& table, const std::vector<StarChest>& chests,
                       common::CheckReport& report);

}  // namespace court::modules::dungeon
