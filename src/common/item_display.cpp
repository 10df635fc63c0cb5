// The stand-in item look.
#include "common/item_display.h"

namespace court::common {

ItemLook ItemDisplay::look(int32_t item_id) const {
  return {"item_" + std::to_string(item_id), std::to_string(item_id)};
}

}  // namespace court::common
