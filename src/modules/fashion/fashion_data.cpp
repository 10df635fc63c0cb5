// Reading the dress-up tables once and indexing them by id.
#include "modules/fashion/fashion_data.h"

#include <utility>

#include "common/data_manager.h"

namespace court::modules::fashion {

// Each keyed table is given the member that serves as its key. The makeup part types stay a plain
// vector because they are only listed, never looked up by id.
FashionData::FashionData(std::vector<FashionItem> items, std::vector<FashionTag> tags, std::vector<FashionWay> ways,
                         std::vector<BoxPartType> box_types, std::vector<FashionPoints> points,
                         std::vector<FashionSubject> subjects)
    : items_(std::move(items), &FashionItem::id),
      tags_(std::move(tags), &FashionTag::id),
      ways_(std::move(ways), &FashionWay::id),
      box_types_(std::move(box_types)),
      points_(std::move(points), &FashionPoints::id),
      subjects_(std::move(subjects), &FashionSubject::subject_id) {}

// Reads the tables one after another and stops at the first that fails, so a caller gets either a
// full FashionData or an error, never a half-filled one.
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
  // The rows are moved out only here, after all six reads have succeeded.
  return FashionData(std::move(*items), std::move(*tags), std::move(*ways), std::move(*box), std::move(*points),
                     std::move(*subjects));
}

}  // namespace court::modules::fashion
