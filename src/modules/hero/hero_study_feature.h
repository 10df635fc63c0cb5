// The study map's and the fate chart's declarations, made under the hero feature.
#pragma once

#include "common/data_check.h"
#include "common/feature_registry.h"

namespace court::modules::hero {

// Declares the study and fate tables, their screens and checks on the feature being
// registered (call it inside the hero feature's entry).
void register_study_and_fate(common::FeatureRegistry& registry);

// Study links agree both ways (every successor lists its predecessor, every
// `post_point_id` names the lowest successor), every route runs along links from a
// page's root to its last node, and the routes hold every node and link.
void check_study(common::CheckContext& ctx, common::CheckReport& report);
// Every star names a listed fate or is the mark, the mark alone costs "{0}", costs
// are item 21006 in distinct counts rising with `id`, totals never fall within a fate.
void check_fates(common::CheckContext& ctx, common::CheckReport& report);

}  // namespace court::modules::hero
