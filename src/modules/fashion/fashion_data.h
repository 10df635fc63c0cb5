// The dress-up tables read once (catalogue, tags, occasions, makeup part types, style
// points, subjects) with their lookups by id.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/result.h"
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
  const FashionItem* item(int32_t id) const { return find(items_, item_index_, id); }
  const FashionTag* tag(int32_t id) const { return find(tags_, tag_index_, id); }
  const FashionWay* way(int32_t id) const { return find(ways_, way_index_, id); }
  const FashionPoints* points(int32_t item_id) const { return find(points_, points_index_, item_id); }
  const FashionSubject* subject(int32_t id) const { return find(subjects_, subject_index_, id); }

  // Every row, in file order.
  std::span<const FashionItem> items() const { return items_; }
  std::span<const FashionTag> tags() const { return tags_; }
  std::span<const FashionWay> ways() const { return ways_; }
  std::span<const BoxPartType> box_part_types() const { return box_types_; }
  std::span<const FashionPoints> all_points() const { return points_; }
  std::span<const FashionSubject> subjects() const { return subjects_; }

 private:
  using Index = std::unordered_map<int32_t, size_t>;
  template <class R>
  static const R* find(const std::vector<R>& rows, const Index& index, int32_t id) {
    auto it = index.find(id);
    return it == index.end() ? nullptr : &rows[it->second];
  }

  std::vector<FashionItem> items_;
  std::vector<FashionTag> tags_;
  std::vector<FashionWay> ways_;
  std::vector<BoxPartType> box_types_;
  std::vector<FashionPoints> points_;
  std::vector<FashionSubject> subjects_;
  Index item_index_, tag_index_, way_index_, points_index_, subject_index_;
};

}  // namespace court::modules::fashion
