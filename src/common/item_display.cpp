// The item look: the features' sources, then the stand-in.
#include "common/item_display.h"

namespace court::common {

ItemLook ItemDisplay::look(int32_t item_id) const {
  for (const Source& source : sources_) {
    if (auto look = source(item_id)) return *look;
  }
  return {"item_" + std::to_string(item_id), std::to_string(item_id)};
}

}  // namespace court::common
