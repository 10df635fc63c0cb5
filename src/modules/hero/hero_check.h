// The data checks of the hero tables that the schemas alone cannot see.
#pragma once

#include "common/data_check.h"

namespace court::modules::hero {

// awake_description holds exactly the heroes whose souls give 160 art experience,
// ascending; every art item is a hero soul or 20900/20901; awake_data's attr_sum is
// each row's running total and its class items and counts follow their rule; each art
// level row gives the art's own attribute; every roster hero has a distinct name.
void check_heroes(common::CheckContext& ctx, common::CheckReport& report);

}  // namespace court::modules::hero
