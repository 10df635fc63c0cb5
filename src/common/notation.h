// The string-notation reader: structured values written in one table cell.
//
// General grammar: the empty string is an empty list; otherwise items joined by
// commas, all of one kind (brace groups, numbers, or quoted texts). A brace group
// "{...}" and a bracket list "[...]" (only inside groups) hold elements joined by
// commas: numbers ("-12", "2.5"), quoted texts (a double quote, anything up to the
// next double quote, a double quote) or further groups and lists, at most four
// deep. Nothing else may appear outside quoted texts: no spaces, no empty element.
//
// read_notation returns the nested values without converting kinds; the typed
// readers below apply one notation's rules on top. Every error names the 1-based
// column (in characters) of the first fault within the string; at_cell() moves it
// to the cell's place in its table file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/random.h"
#include "base/result.h"

namespace court::common {

// ---- General reader ---------------------------------------------------------

struct NotationValue {
  enum class Kind { integer, decimal, text, group, list };  // group "{}", list "[]"

  Kind kind = Kind::integer;
  int64_t integer = 0;            // Kind::integer
  Decimal decimal;                // Kind::decimal, at the scale it was written
  std::string text;               // Kind::text, without its quotes
  std::vector<NotationValue> items;  // Kind::group and Kind::list
  int column = 0;  // 1-based character column where the value starts in its string

  bool is_integer() const { return kind == Kind::integer; }
  bool is_number() const { return kind == Kind::integer || kind == Kind::decimal; }
  bool is_text() const { return kind == Kind::text; }
  bool is_group() const { return kind == Kind::group; }
  bool is_list() const { return kind == Kind::list; }
  // An integer or a decimal as a Decimal.
  Decimal number() const { return kind == Kind::decimal ? decimal : Decimal(integer); }
};

using Notation = std::vector<NotationValue>;

// Groups and lists nest at most this deep.
inline constexpr int kMaxNotationDepth = 4;

// Parses a notation string. Error: message with pos.line 1 and pos.column the
// 1-based character column of the first fault (pos.path empty).
Result<Notation> read_notation(std::string_view text);

// Re-bases a notation error to the cell it came from: `cell` is the position of the
// cell's first character in its file.
Error at_cell(const Error& notation_error, const SourcePos& cell);

// ---- Typed readers ----------------------------------------------------------
// Each returns the empty list (or nullopt) for the empty string.

// Item list {itemId,count}: up to 12 groups, no item twice, counts >= 0, in written
// order. The single group {0,0} means no cost and reads as the empty list.
struct ItemCount {
  int32_t item_id;
  int32_t count;
  friend bool operator==(const ItemCount&, const ItemCount&) = default;
};
inline constexpr size_t kMaxItemListGroups = 12;
Result<std::vector<ItemCount>> read_item_list(std::string_view text);

// Attribute list {attrId,value}: ids 1-14 (whole amounts) or 101-108 (signed change
// of attribute id-100 in per ten thousand), in written order.
struct AttrValue {
  int32_t attr_id;
  int32_t value;
  friend bool operator==(const AttrValue&, const AttrValue&) = default;
};
Result<std::vector<AttrValue>> read_attribute_list(std::string_view text);

// Weighted list {choice,weight}: weights > 0 summing to `total` (10000 in general,
// 100 for the drink making list).
struct WeightedChoice {
  int32_t choice;
  int32_t weight;
  friend bool operator==(const WeightedChoice&, const WeightedChoice&) = default;
};
Result<std::vector<WeightedChoice>> read_weighted_list(std::string_view text,
                                                       int32_t total = 10000);
// One draw: picks a choice with probability weight / sum of weights. An empty list
// has nothing to pick and is an error, never a crash.
Result<int32_t> draw(const std::vector<WeightedChoice>& list, Random& random);

// Id list: plain non-negative integers joined by commas, no braces ("17002" is a
// list of one id), order kept.
Result<std::vector<int32_t>> read_id_list(std::string_view text);

// Screen point {x,y} in pixels; each may carry one decimal place.
struct ScreenPoint {
  Decimal x;
  Decimal y;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};
Result<std::optional<ScreenPoint>> read_screen_point(std::string_view text);

// Min-max pair {min,max}, min <= max, both ends included.
struct MinMax {
  int32_t min;
  int32_t max;
  bool contains(int64_t v) const { return v >= min && v <= max; }
  friend bool operator==(const MinMax&, const MinMax&) = default;
};
Result<std::optional<MinMax>> read_min_max(std::string_view text);

// Star value list {1,a},{2,b},{3,c}: exactly three groups, stars 1, 2, 3 in order.
struct StarValues {
  int32_t values[3];
  // The value for 1..3 stars.
  int32_t for_stars(int stars) const { return values[stars - 1]; }
};
Result<std::optional<StarValues>> read_star_values(std::string_view text);

// Part type list {partType,id}: one id per part type (no part type twice); an id
// of 0 empties that part. Written order is kept.
struct PartTypeId {
  int32_t part_type;
  int32_t id;
  friend bool operator==(const PartTypeId&, const PartTypeId&) = default;
};
Result<std::vector<PartTypeId>> read_part_type_list(std::string_view text);

// Where-to-get list: one to three groups {"label","window id"}, in button order.
struct WhereToGet {
  std::string label;
  std::string window_id;
  friend bool operator==(const WhereToGet&, const WhereToGet&) = default;
};
Result<std::vector<WhereToGet>> read_where_to_get(std::string_view text);

// Progress text: a display text with exactly one counter placeholder "%d" or "%s"
// followed at once by "/" and the target number ("等级达到%d/15").
struct ProgressText {
  std::string before;  // text before the placeholder
  std::string after;   // text after the placeholder, starting with "/target"
  char placeholder;    // 'd' or 's'
  int64_t target;
  // The text with the counter put in place of the placeholder, literally (the text
  // itself is never used as a format string).
  std::string render(int64_t counter) const;
  std::string render(std::string_view counter) const;
};
// The empty string (no text) reads as nullopt.
Result<std::optional<ProgressText>> read_progress_text(std::string_view text);

// Number string: one integer or decimal ("5", "0.86", "14.99").
Result<std::optional<Decimal>> read_number_string(std::string_view text);

// Icon name: a flat frame name without "res/" and ".png"; the frame is
// "res/" + name + ".png". Names that begin "i18n_" carry words (one per region).
struct IconName {
  std::string name;
  bool carries_words() const { return name.rfind("i18n_", 0) == 0; }
  std::string frame() const { return "res/" + name + ".png"; }
};
Result<std::optional<IconName>> read_icon_name(std::string_view text);

// Per-class item list {class,[{itemId,count},...]},...: the classes 1, 2, 3 in that
// order, each once, each with an item list of one group (a hero class's cost).
struct ClassItems {
  int32_t hero_class;
  std::vector<ItemCount> items;
  friend bool operator==(const ClassItems&, const ClassItems&) = default;
};
inline constexpr int32_t kHeroClassCount = 3;
Result<std::vector<ClassItems>> read_per_class_items(std::string_view text);

// Level text list {level,"text"},...: levels 1 to `levels` in order, each text a
// non-empty quoted display text (text markup inside). The empty string is no texts.
struct LevelText {
  int32_t level;
  std::string text;
  friend bool operator==(const LevelText&, const LevelText&) = default;
};
Result<std::vector<LevelText>> read_level_texts(std::string_view text, int32_t levels = 8);

}  // namespace court::common
