// The tables the shared runtime itself reads (attributes and combat power), declared
// like a feature's.
#pragma once

#include "common/feature_registry.h"

namespace court::common {

void register_shared_tables(FeatureRegistry& registry);

}  // namespace court::common
