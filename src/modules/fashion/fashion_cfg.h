// Typed records of the dress-up tables (catalogue, style tags, occasions, makeup part
// types, style points, subjects), the notations of their cells and their bindings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::modules::fashion {

// ---- Notations of the cells ------------------------------------------------------------
// Each reader returns the empty list for the empty string; errors carry the column
// within the text. They hold a cell to its shape; the invariants between values
// (dimensions, generations, scales) are the data checks'.

// {id,points}: a tag point list (init_features) or an occasion point list (init_ways):
// whole points, no id twice.
struct IdPoints {
  int32_t id = 0;
  int32_t points = 0;
  friend bool operator==(const IdPoints&, const IdPoints&) = default;
};
Result<std::vector<IdPoints>> read_point_list(std::string_view text);

// {id,weight}: a tag weight list (feature) or an occasion weight list (ways); weights
// are exact decimals above 0, no id twice.
struct IdWeight {
  int32_t id = 0;
  Decimal weight;
  friend bool operator==(const IdWeight&, const IdWeight&) = default;
};
Result<std::vector<IdWeight>> read_weight_list(std::string_view text);

// {itemId,bonus}: a garment bonus list (hide_add); whole bonuses, no item twice.
struct ItemBonus {
  int32_t item_id = 0;
  int32_t bonus = 0;
  friend bool operator==(const ItemBonus&, const ItemBonus&) = default;
};
Result<std::vector<ItemBonus>> read_bonus_list(std::string_view text);

// {sex,id,id,...}: per-sex id groups (recommend); a sex 0 or 1, at least one id, no
// sex twice.
struct SexIds {
  int sex = 0;
  std::vector<int32_t> ids;
  friend bool operator==(const SexIds&, const SexIds&) = default;
};
Result<std::vector<SexIds>> read_sex_ids(std::string_view text);

// {kind,id}: a score key list (score_key); kind 1 names a style tag, 2 an occasion.
enum class KeyKind : int { tag = 1, occasion = 2 };
struct ScoreKey {
  KeyKind kind = KeyKind::tag;
  int32_t id = 0;
  friend bool operator==(const ScoreKey&, const ScoreKey&) = default;
};
Result<std::vector<ScoreKey>> read_score_keys(std::string_view text);

// A colour as six hexadecimal digits without a sign ("6dabce").
Result<std::string> read_hex_colour(std::string_view text);

// ---- Records ----------------------------------------------------------------------------

// fashion_base: one wearable item of the catalogue.
struct FashionItem {
  int32_t id = 0;
  std::string name;
  int type = 0;  // part type 1-16
  int sex = 0;
  int quality = 0;  // 0-5 when obtained
  std::string desc;
  std::optional<common::IconName> icon_id;
  int32_t rule_id = 0;  // attribute rule (0: none)
  std::vector<common::WhereToGet> output_way;
  // Offered, read by no rule yet.
  int32_t photo_show = 0, pose = 0, suit_id = 0, custom = 0, set_num = 0;
  int line = 0;
};

// fashion_features: one style tag.
struct FashionTag {
  int32_t id = 0;
  int generation = 0;  // `type`: 1 or 2
  std::string male_name;
  std::string female_name;
  std::string txt_color;  // the colour of its dimension
  int dimension = 0;      // `sel_type`: 1-4
  int sort = 0;           // display position of a generation-1 tag; 0 in generation 2
  int line = 0;
};

// fashion_ways: one occasion.
struct FashionWay {
  int32_t id = 0;
  std::string name;
  int line = 0;
};

// box_box_base: one makeup part type; row d is the part type of slot digit d.
struct BoxPartType {
  int type = 0;
  std::string name;
  int open_lev = 0;
  int line = 0;
};

// fashion_base_score: the style points of one item.
struct FashionPoints {
  int32_t id = 0;
  std::vector<IdPoints> init_ways;      // per occasion
  std::vector<IdPoints> init_features;  // per style tag
  // Offered, read by no rule.
  std::optional<Decimal> init_star;
  int32_t custom = 0;
  std::vector<IdPoints> custom_init_ways;
  int line = 0;
};

// fashion_score_score_base: one dress-up subject.
struct FashionSubject {
  int32_t subject_id = 0;
  int32_t talk_id = 0;     // dialogue when presented
  int32_t success_id = 0;  // dialogue after a success
  int32_t failure_id = 0;  // dialogue after a failure
  std::vector<IdWeight> feature;  // tag weights
  std::vector<IdWeight> ways;     // occasion weights
  std::vector<ItemBonus> hide_add;
  std::vector<SexIds> recommend;
  std::optional<common::StarValues> score_star;
  std::vector<ScoreKey> score_key;
  // Offered, read by no rule (ways_df is written twice; the later cell is the value).
  std::string feature_df, ways_df, subject;
  std::vector<common::ItemCount> cost;
  int line = 0;
};

const common::TableBinding<FashionItem>& fashion_base_binding();
const common::TableBinding<FashionTag>& fashion_features_binding();
const common::TableBinding<FashionWay>& fashion_ways_binding();
const common::TableBinding<BoxPartType>& box_box_base_binding();
const common::TableBinding<FashionPoints>& fashion_base_score_binding();
const common::TableBinding<FashionSubject>& fashion_score_score_base_binding();

}  // namespace court::modules::fashion
