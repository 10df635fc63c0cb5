// The dress-up tables read once (catalogue, tags, occasions, makeup part types, style
// points, subjects) with their lookups by id.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"
#include "common/keyed_rows.h"
#include "modules/fashion/fashion_cfg.h"

namespace court::common {
class DataManager;
}

namespace court::modules::fashion {

class FashionData {
 public:
  FashionData() = default;
  // From records already read (tests, benchmarks); rows keep their order.
  FashionData(std::vector<FashionItem> items, std::vector<FashionTag> tags, std::vector<FashionWay> ways,
              std::vector<BoxPartType> box_types, std::vector<FashionPoints> points,
              std::vector<FashionSubject> subjects);

  // Reads the six tables through the loader; the first bad cell fails at its place.
  static Result<FashionData> load(common::DataManager& data);

  // By id, or null.
  const FashionItem* item(int32_t id) const { return items_.find(id); }
  const FashionTag* tag(int32_t id) const { return tags_.find(id); }
  const FashionWay* way(int32_t id) const { return ways_.find(id); }
  const FashionPoints* points(int32_t item_id) const { return points_.find(item_id); }
  const FashionSubject* subject(int32_t id) const { return subjects_.find(id); }

  // Every row, in file order.
  std::span<const FashionItem> items() const { return items_.rows(); }
  std::span<const FashionTag> tags() const { return tags_.rows(); }
  std::span<const FashionWay> ways() const { return ways_.rows(); }
  std::span<const BoxPartType> box_part_types() const { return box_types_; }
  std::span<const FashionPoints> all_points() const { return points_.rows(); }
  std::span<const FashionSubject> subjects() const { return subjects_.rows(); }

 private:
  common::KeyedRows<FashionItem> items_;
  common::KeyedRows<FashionTag> tags_;
  common::KeyedRows<FashionWay> ways_;
  std::vector<BoxPartType> box_types_;
  common::KeyedRows<FashionPoints> points_;
  common::KeyedRows<FashionSubject> subjects_;
};

}  // namespace court::modules::fashion
