// What the shared runtime declares.
#include "common/shared_tables.h"

#include "common/attr.h"

namespace court::common {

void register_shared_tables(FeatureRegistry& registry) {
  registry.feature("attributes").table(fight_ratio_binding()).table(attr_caps_schema());
}

}  // namespace court::common
