// The dress-up rules as plain functions: catalogue display, tag names and lists,
// style points, subject weights and bonuses, stars, and the grading of an outfit.
//
// Grading is one pure function of the tables, a sex and the worn item ids, so the
// local service decides a challenge with the very code the client shows it with.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/result.h"
#include "modules/fashion/fashion_data.h"

namespace court::common {
class WordSource;
}

namespace court::modules::fashion {

// ---- Catalogue ----------------------------------------------------------------------

// The icon frame of an item: "res/" + icon_id + ".png" ("" without an icon).
std::string icon_frame(const FashionItem& item);

// The label of a part type: 9-16 the makeup box's names, 1-8 the words
// `fashion.part_type.N` (no table names them); "" for a type that is neither.
std::string part_type_label(const FashionData& data, const common::WordSource& words, int part_type);

// The word keys of the garment part-type labels, for the feature's registration.
std::vector<std::string> part_type_word_keys();

// ---- Tags and occasions -------------------------------------------------------------

// The name a player of `sex` sees: male_name for sex 1, female_name for sex 0.
const std::string& tag_name(const FashionTag& tag, int sex);

// The tags of one dimension and generation in display order: generation 1 by
// `sort`, generation 2 (no display position) by id.
std::vector<const FashionTag*> tags_of(const FashionData& data, int dimension, int generation);

// ---- Style points --------------------------------------------------------------------

// The points of an item for a style tag (init_features) or an occasion (init_ways);
// 0 when not listed or when the item has no row. The field fixes the id space.
int32_t tag_points(const FashionData& data, int32_t item_id, int32_t tag_id);
int32_t occasion_points(const FashionData& data, int32_t item_id, int32_t occasion_id);

// ---- Subjects ------------------------------------------------------------------------

// A subject's weight of a tag or an occasion, exact; 0 when not listed.
Decimal tag_weight(const FashionSubject& subject, int32_t tag_id);
Decimal occasion_weight(const FashionSubject& subject, int32_t occasion_id);
// The bonus of a worn item; 0 when hide_add does not list it.
int32_t item_bonus(const FashionSubject& subject, int32_t item_id);
// The recommended outfit for a sex, in order (empty when the row gives none).
std::vector<int32_t> recommendation(const FashionSubject& subject, int sex);
// Stars of a score: the number of thresholds it reaches (an equal score reaches);
// 0 without thresholds.
int star_count(const FashionSubject& subject, int64_t score);

// ---- Grading -------------------------------------------------------------------------

// One tag or occasion that counted for one worn item.
struct CountedPoints {
  KeyKind kind = KeyKind::tag;
  int32_t id = 0;
  int32_t points = 0;
  Decimal weight;
  Decimal value;  // points x weight, exact
};

struct GradedItem {
  int32_t id = 0;
  int part_type = 0;
  size_t first = 0, count = 0;  // its lines in Grade::counted
  int32_t bonus = 0;
};

struct Grade {
  std::vector<GradedItem> items;      // in worn order
  std::vector<CountedPoints> counted;  // every item's lines, item after item
  Decimal sum;          // exact sum of the values and bonuses
  int64_t score = 0;    // the whole part of the sum
  int stars = 0;        // 0-3
  bool success = false;  // one star or more
  int32_t dialogue_id = 0;  // success_id or failure_id
};

// Grades an outfit against a subject for a player of `sex`: the whole part of the
// exact sum, over the worn items, of points x weight for every tag and occasion the
// subject weights, plus the bonus of each listed item worn. An outfit holds at most
// one item per part type, each a catalogue item of that sex; otherwise the error
// names the item and nothing is graded.
Result<Grade> grade_outfit(const FashionData& data, const FashionSubject& subject, int sex,
                           std::span<const int32_t> items);

}  // namespace court::modules::fashion
