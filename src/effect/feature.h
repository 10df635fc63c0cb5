// The effects' registration: the catalogue, the hints and their checks; and the
// declaration by which a feature marks a field of its table as holding effect ids.
#pragma once

#include <string>

#include "common/feature_registry.h"

namespace court::effect {

void register_effects(common::FeatureRegistry& registry);

// Every value of (table, field) must be a well-formed effect id (or empty).
void effect_id_field(common::FeatureRegistry& registry, std::string table, std::string field);

}  // namespace court::effect
