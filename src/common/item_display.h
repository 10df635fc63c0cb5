// How a screen shows an item by its id: its icon frame and its name. Features that
// describe items add a source for their ids (wearables: the catalogue); the
// stand-in serves every id no source describes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace court::common {

struct ItemLook {
  std::string icon;  // flat frame name
  std::string name;
};

class ItemDisplay {
 public:
  // The look of the ids a feature describes; none for the others.
  using Source = std::function<std::optional<ItemLook>(int32_t item_id)>;

  virtual ~ItemDisplay() = default;
  // The first source that describes the id, else the stand-in look: frame
  // "item_<id>", the id as the name.
  virtual ItemLook look(int32_t item_id) const;

  // Sources are asked in the order they were added.
  void add_source(Source source) { sources_.push_back(std::move(source)); }

 private:
  std::vector<Source> sources_;
};

}  // namespace court::common
