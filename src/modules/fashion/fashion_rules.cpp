// The dress-up rules.
#include "modules/fashion/fashion_rules.h"

#include <algorithm>

#include "common/feature_registry.h"
#include "common/wearable_id.h"

namespace court::modules::fashion {

// Answers how items, part types and tags are labelled, and grades an outfit against a subject.
// grade_outfit is the main path: it admits each item through wearable_for, has count_points
// multiply the item's points by the subject's weights, adds the item's bonus, and turns the sum
// into a score, stars and a dialogue id. The functions keep no state and work from their arguments
// alone. The small lookups answer a missing entry with zero or an empty value, while grading an
// unfit item is an error.
std::string icon_frame(const FashionItem& item) { return item.icon_id ? item.icon_id->frame() : std::string(); }

// Makeup types take their name from the box table and garment types from the word list, so makeup
// has to be tested first. A type that neither side knows gives an empty label.
std::string part_type_label(const FashionData& data, const common::WordSource& words, int part_type) {
  if (common::is_makeup_part_type(part_type)) {
    for (const BoxPartType& t : data.box_part_types()) {
      if (t.type == part_type) return t.name;
    }
    return "";
  }
  if (!common::valid_part_type(part_type)) return "";
  return words.word("fashion.part_type." + std::to_string(part_type));
}

// Builds the same keys that part_type_label asks for with garment types, so a change to the key's
// form must be made in both places.
std::vector<std::string> part_type_word_keys() {
  std::vector<std::string> keys;
  for (int t = common::kFirstPartType; t <= common::kLastGarmentPartType; ++t) {
    keys.push_back("fashion.part_type." + std::to_string(t));
  }
  return keys;
}

const std::string& tag_name(const FashionTag& tag, int sex) {
  return sex == common::kSexMale ? tag.male_name : tag.female_name;
}

// Generation 1 is ordered by its sort column and other generations by id; the stable sort keeps
// table order between equals. The pointers lead into data's tags.
std::vector<const FashionTag*> tags_of(const FashionData& data, int dimension, int generation) {
  std::vector<const FashionTag*> out;
  for (const FashionTag& t : data.tags()) {
    if (t.dimension == dimension && t.generation == generation) out.push_back(&t);
  }
  std::stable_sort(out.begin(), out.end(), [generation](const FashionTag* a, const FashionTag* b) {
    return generation == 1 ? a->sort < b->sort : a->id < b->id;
  });
  return out;
}

namespace {

// The first entry with the id counts, and a missing one is worth 0, the same as an entry with no
// points.
int32_t points_in(const std::vector<IdPoints>& list, int32_t id) {
  for (const IdPoints& p : list) {
    if (p.id == id) return p.points;
  }
  return 0;
}

Decimal weight_in(const std::vector<IdWeight>& list, int32_t id) {
  for (const IdWeight& w : list) {
    if (w.id == id) return w.weight;
  }
  return Decimal(0);
}

}  // namespace

int32_t tag_points(const FashionData& data, int32_t item_id, int32_t tag_id) {
  const FashionPoints* p = data.points(item_id);
  return p ? points_in(p->init_features, tag_id) : 0;
}

int32_t occasion_points(const FashionData& data, int32_t item_id, int32_t occasion_id) {
  const FashionPoints* p = data.points(item_id);
  return p ? points_in(p->init_ways, occasion_id) : 0;
}

Decimal tag_weight(const FashionSubject& subject, int32_t tag_id) { return weight_in(subject.feature, tag_id); }

Decimal occasion_weight(const FashionSubject& subject, int32_t occasion_id) {
  return weight_in(subject.ways, occasion_id);
}

int32_t item_bonus(const FashionSubject& subject, int32_t item_id) {
  for (const ItemBonus& b : subject.hide_add) {
    if (b.item_id == item_id) return b.bonus;
  }
  return 0;
}

std::vector<int32_t> recommendation(const FashionSubject& subject, int sex) {
  for (const SexIds& s : subject.recommend) {
    if (s.sex == sex) return s.ids;
  }
  return {};
}

// Each threshold is tried and the highest one reached wins: with 100, 200 and 300, a score of 250
// gives 2 stars. A subject without thresholds gives 0, which grade_outfit treats as a failure.
int star_count(const FashionSubject& subject, int64_t score) {
  if (!subject.score_star) return 0;
  int stars = 0;
  for (int s = 1; s <= 3; ++s) {
    if (score >= subject.score_star->for_stars(s)) stars = s;
  }
  return stars;
}

namespace {

// The item as an outfit may hold it, or why not.
Result<const FashionItem*> wearable_for(const FashionData& data, int32_t id, int sex) {
  const std::string name = "item " + std::to_string(id);
  auto group = common::wearable_group(id);
  // Tested before decoding so that a shape-only id gets its own message.
  if (group == common::WearableGroup::shape_only) return Error(name + " is a shape-only id, not a catalogue item");
  if (!common::decode_wearable(id)) return Error(name + " is no wearable item id");
  const FashionItem* item = data.item(id);
  if (!item) return Error(name + " has no catalogue row");
  if (item->sex != sex) {
    return Error(name + " is worn by sex " + std::to_string(item->sex) + ", not " + std::to_string(sex));
  }
  return item;
}

// Walks the item's points and looks up the subject's weight for each. A zero or missing weight is
// passed over, so grade.counted lists only weighted entries: 120 points at weight 1.5 add 180.
void count_points(const std::vector<IdPoints>& points, const std::vector<IdWeight>& weights, KeyKind kind,
                  Grade& grade) {
  for (const IdPoints& p : points) {
    Decimal w = weight_in(weights, p.id);
    if (w == Decimal(0)) continue;
    Decimal value = Decimal(p.points) * w;
    grade.counted.push_back({kind, p.id, p.points, w, value});
    grade.sum = grade.sum + value;
  }
}

}  // namespace

// The first unfit item ends the grading with an error and no partial grade. An empty outfit is
// accepted and sums to 0.
Result<Grade> grade_outfit(const FashionData& data, const FashionSubject& subject, int sex,
                           std::span<const int32_t> items) {
  if (!common::valid_sex(sex)) return Error("sex must be 0 or 1, not " + std::to_string(sex));
  Grade grade;
  grade.items.reserve(items.size());
  grade.counted.reserve(items.size() * 6);
  // Holds the item id worn at each part type, with 0 for a free place. The part type is validated
  // before it is used as an index, and a second item of one type is refused with both ids named.
  int32_t worn_by_type[common::kLastPartType + 1] = {};
  for (int32_t id : items) {
    auto item = wearable_for(data, id, sex);
    if (!item.ok()) return item.error();
    int type = (*item)->type;
    if (!common::valid_part_type(type)) return Error("item " + std::to_string(id) + " has no part type");
    if (int32_t other = worn_by_type[type]) {
      return Error("item " + std::to_string(id) + " is a second item of part type " + std::to_string(type) +
                   " (after " + std::to_string(other) + ")");
    }
    worn_by_type[type] = id;
    // Records where this item's entries begin in grade.counted; the count is filled in once they
    // are added. With 5 entries already there and 3 more from this item, first is 5 and count is
    // 3.
    GradedItem g{id, type, grade.counted.size(), 0, item_bonus(subject, id)};
    if (const FashionPoints* p = data.points(id)) {
      count_points(p->init_features, subject.feature, KeyKind::tag, grade);
      count_points(p->init_ways, subject.ways, KeyKind::occasion, grade);
    }
    g.count = grade.counted.size() - g.first;
    // The bonus is added whether or not the item has a points row.
    grade.sum = grade.sum + Decimal(g.bonus);
    grade.items.push_back(g);
  }
  // Fractions are kept through the whole sum and dropped once here, so two items worth 10.5 each
  // score 21, not 20. The stars are judged on this whole number.
  grade.score = grade.sum.to_integer(Rounding::toward_zero);
  grade.stars = star_count(subject, grade.score);
  grade.success = grade.stars >= 1;
  grade.dialogue_id = grade.success ? subject.success_id : subject.failure_id;
  return grade;
}

}  // namespace court::modules::fashion
