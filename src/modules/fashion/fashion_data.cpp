// Reading the dress-up tables once and indexing them by id.
#include "modules/fashion/fashion_data.h"

#include <utility>

#include "common/data_manager.h"

namespace court::modules::fashion {

namespace {

template <class R, class Key>
void index_rows(const std::vector<R>& rows, Key key, std::unordered_map<int32_t, size_t>& index) {
  index.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) index.emplace(rows[i].*key, i);
}

}  // namespace

FashionData::FashionData(std::vector<FashionItem> items, std::vector<FashionTag> tags, std::vector<FashionWay> ways,
                         std::vector<BoxPartType> box_types, std::vector<FashionPoints> points,
                         std::vector<FashionSubject> subjects)
    : items_(std::move(items)),
      tags_(std::move(tags)),
      ways_(std::move(ways)),
      box_types_(std::move(box_types)),
      points_(std::move(points)),
      subjects_(std::move(subjects)) {
  index_rows(items_, &FashionItem::id, item_index_);
  index_rows(tags_, &FashionTag::id, tag_index_);
  index_rows(ways_, &FashionWay::id, way_index_);
  index_rows(points_, &FashionPoints::id, points_index_);
  index_rows(subjects_, &FashionSubject::subject_id, subject_index_);
}

Result<FashionData> FashionData::load(common::DataManager& data) {
  auto items = fashion_base_binding().load(data);
  if (!items.ok()) return items.error();
  auto tags = fashion_features_binding().load(data);
  if (!tags.ok()) return tags.error();
  auto ways = fashion_ways_binding().load(data);
  if (!ways.ok()) return ways.error();
  auto box = box_box_base_binding().load(data);
  if (!box.ok()) return box.error();
  auto points = fashion_base_score_binding().load(data);
  if (!points.ok()) return points.error();
  auto subjects = fashion_score_score_base_binding().load(data);
  if (!subjects.ok()) return subjects.error();
  return FashionData(std::move(*items), std::move(*tags), std::move(*ways), std::move(*box), std::move(*points),
                     std::move(*subjects));
}

}  // namespace court::modules::fashion
