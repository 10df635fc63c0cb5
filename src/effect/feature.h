// The effects' registration: the catalogue, the hints and their checks; and the
// declaration by which a feature marks a field of its table as holding effect ids.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

#include "common/feature_registry.h"

namespace court::effect {

void register_effects(common::FeatureRegistry& registry);

// Every value of (table, field) must be a well-formed effect id (or empty).
void effect_id_field(common::FeatureRegistry& registry, std::string table, std::string field);

// The same for a field whose cells hold effect ids inside a notation of the feature's
// own: `ids_of` reads a cell into the ids it names (its error column within the cell).
using EffectIdsOf = std::function<Result<std::vector<std::string>>(std::string_view cell)>;
void effect_id_field(common::FeatureRegistry& registry, std::string table, std::string field, EffectIdsOf ids_of);

}  // namespace court::effect
