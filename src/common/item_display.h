// How a screen shows an item by its id: its icon frame and its name. Features that
// describe items provide their own; the stand-in serves every id meanwhile.
#pragma once

#include <cstdint>
#include <string>

namespace court::common {

struct ItemLook {
  std::string icon;  // flat frame name
  std::string name;
};

class ItemDisplay {
 public:
  virtual ~ItemDisplay() = default;
  // The stand-in look: frame "item_<id>", the id as the name (for ids no feature
  // describes yet).
  virtual ItemLook look(int32_t item_id) const;
};

}  // namespace court::common
