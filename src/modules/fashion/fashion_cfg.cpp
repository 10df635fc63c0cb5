// Reading the dress-up tables into typed records: the cell notations and the bindings.
#include "modules/fashion/fashion_cfg.h"

#include <limits>
#include <set>

#include "common/figure_composition.h"

namespace court::modules::fashion {

using common::CellForm;
using common::NotationValue;

namespace {

Error fail(int column, std::string message) { return Error(std::move(message), SourcePos{"", 1, column}); }

// The groups of a notation, each checked to hold at least `min` elements.
Result<common::Notation> read_groups(std::string_view text, size_t min, size_t max, const char* shape) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  // The upper bound is enforced too. The readers below index items[0] and items[1] without a test
  // of their own, so they rely on a minimum of 2 being passed here: a group such as {3} is refused
  // at its own column. A notation without groups passes and gives an empty list.
  for (const NotationValue& g : *n) {
    if (!g.is_group() || g.items.size() < min || g.items.size() > max) {
      return fail(g.column, std::string("expected a group ") + shape);
    }
  }
  return n;
}

// An element as a signed 32-bit integer.
Result<int32_t> int_of(const NotationValue& v, const char* what) {
  if (!v.is_integer()) return fail(v.column, std::string(what) + " must be a whole number");
  // The range is tested before the cast, which would otherwise turn a value such as 3000000000
  // into a different number without any error.
  if (v.integer < std::numeric_limits<int32_t>::min() || v.integer > std::numeric_limits<int32_t>::max()) {
    return fail(v.column, std::string(what) + " out of range");
  }
  return static_cast<int32_t>(v.integer);
}

// Ids of the first element must not repeat: a later group would silently hide.
Status once(std::set<int32_t>& seen, int32_t id, const NotationValue& at, const char* what) {
  // The insert reports whether the id was new, so test and record are one step. Each reader starts
  // with its own empty set, which makes ids unique within a cell, not across cells or rows.
  if (!seen.insert(id).second) return fail(at.column, std::string(what) + " " + std::to_string(id) + " given twice");
  return {};
}

}  // namespace

// The group {3,50} becomes id 3 with 50 points. Points may be zero or negative, since only the
// 32-bit range is checked. Groups keep the order of the cell.
Result<std::vector<IdPoints>> read_point_list(std::string_view text) {
  auto groups = read_groups(text, 2, 2, "{id,points}");
  if (!groups.ok()) return groups.error();
  std::vector<IdPoints> out;
  std::set<int32_t> seen;
  for (const NotationValue& g : *groups) {
    auto id = int_of(g.items[0], "id");
    if (!id.ok()) return id.error();
    auto points = int_of(g.items[1], "points");
    if (!points.ok()) return points.error();
    // The repeat is tested after both elements have been read, so a malformed value in a repeated
    // group is reported as malformed rather than as a repeat.
    if (auto st = once(seen, *id, g.items[0], "id"); !st.ok()) return st.error();
    out.push_back({*id, *points});
  }
  return out;
}

// Like read_point_list, but the second element stays a Decimal instead of passing through int_of,
// so a weight need not be whole.
Result<std::vector<IdWeight>> read_weight_list(std::string_view text) {
  auto groups = read_groups(text, 2, 2, "{id,weight}");
  if (!groups.ok()) return groups.error();
  std::vector<IdWeight> out;
  std::set<int32_t> seen;
  for (const NotationValue& g : *groups) {
    auto id = int_of(g.items[0], "id");
    if (!id.ok()) return id.error();
    const NotationValue& w = g.items[1];
    // The kind of element is tested before number() is called on it below.
    if (!w.is_number()) return fail(w.column, "weight must be a number");
    // Zero is refused along with negative weights, so an entry that should not count must be left
    // out of the cell.
    if (w.number() <= Decimal(0)) return fail(w.column, "weight must be above 0");
    if (auto st = once(seen, *id, g.items[0], "id"); !st.ok()) return st.error();
    out.push_back({*id, w.number()});
  }
  return out;
}

Result<std::vector<ItemBonus>> read_bonus_list(std::string_view text) {
  auto groups = read_groups(text, 2, 2, "{itemId,bonus}");
  if (!groups.ok()) return groups.error();
  std::vector<ItemBonus> out;
  std::set<int32_t> seen;
  for (const NotationValue& g : *groups) {
    auto id = int_of(g.items[0], "item id");
    if (!id.ok()) return id.error();
    auto bonus = int_of(g.items[1], "bonus");
    if (!bonus.ok()) return bonus.error();
    // Unlike a weight, a bonus of 0 is accepted. The error points at the second element, not at
    // the start of the group.
    if (*bonus < 0) return fail(g.items[1].column, "bonus must not be negative");
    if (auto st = once(seen, *id, g.items[0], "item"); !st.ok()) return st.error();
    out.push_back({*id, *bonus});
  }
  return out;
}

Result<std::vector<SexIds>> read_sex_ids(std::string_view text) {
  // There is no upper limit because a group holds as many ids as it needs; the minimum of 2 means
  // a sex is never given without at least one id.
  auto groups = read_groups(text, 2, std::numeric_limits<size_t>::max(), "{sex,id,...}");
  if (!groups.ok()) return groups.error();
  std::vector<SexIds> out;
  std::set<int32_t> seen;
  for (const NotationValue& g : *groups) {
    auto sex = int_of(g.items[0], "sex");
    if (!sex.ok()) return sex.error();
    if (!common::valid_sex(*sex)) return fail(g.items[0].column, "sex must be 0 or 1");
    // Only the sex is kept unique, so a cell holds at most one group for each. The ids inside a
    // group are not compared with each other.
    if (auto st = once(seen, *sex, g.items[0], "sex"); !st.ok()) return st.error();
    SexIds s{*sex, {}};
    // Element 0 is the sex, so the ids start at 1: {0,101,102} gives sex 0 with the ids 101 and
    // 102, in that order.
    for (size_t i = 1; i < g.items.size(); ++i) {
      auto id = int_of(g.items[i], "id");
      if (!id.ok()) return id.error();
      s.ids.push_back(*id);
    }
    out.push_back(std::move(s));
  }
  return out;
}

// Keys keep their order and may repeat, as there is no set of seen ids here. The group {2,7}
// becomes the occasion with id 7.
Result<std::vector<ScoreKey>> read_score_keys(std::string_view text) {
  auto groups = read_groups(text, 2, 2, "{kind,id}");
  if (!groups.ok()) return groups.error();
  std::vector<ScoreKey> out;
  for (const NotationValue& g : *groups) {
    auto kind = int_of(g.items[0], "kind");
    if (!kind.ok()) return kind.error();
    // This must come before the cast to KeyKind below, which would accept any number and yield a
    // value that names no kind.
    if (*kind != 1 && *kind != 2) return fail(g.items[0].column, "kind must be 1 (tag) or 2 (occasion)");
    auto id = int_of(g.items[1], "id");
    if (!id.ok()) return id.error();
    out.push_back({static_cast<KeyKind>(*kind), *id});
  }
  return out;
}

Result<std::string> read_hex_colour(std::string_view text) {
  // The length is exact, so a leading # or a short three-digit form is refused, and the error is
  // placed at column 1.
  if (text.size() != 6) return fail(1, "expected six hexadecimal digits");
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    // Columns count from 1 and indexes from 0: a G at index 2 is reported at column 3.
    if (!hex) return fail(static_cast<int>(i) + 1, "not a hexadecimal digit");
  }
  // The digits are returned as written, with upper and lower case left alone, so two spellings of
  // one colour differ as strings.
  return std::string(text);
}

const common::TableBinding<FashionItem>& fashion_base_binding() {
  // The lambda runs once, on the first call, and the static lives until the program ends, so
  // callers may hold on to the reference. The other bindings below are built the same way.
  static const auto kBinding = [] {
    common::TableBinding<FashionItem> b("fashion_base");
    b.field<CellForm::integer>("id", &FashionItem::id)
        .field<CellForm::text>("name", &FashionItem::name)
        .field<CellForm::integer>("type", &FashionItem::type)
        .field<CellForm::integer>("sex", &FashionItem::sex)
        .field<CellForm::integer>("quality", &FashionItem::quality)
        .field<CellForm::text>("desc", &FashionItem::desc)
        .field<CellForm::icon_name>("icon_id", &FashionItem::icon_id)
        .field<CellForm::integer>("rule_id", &FashionItem::rule_id)
        .field<CellForm::where_to_get>("output_way", &FashionItem::output_way)
        .field<CellForm::integer>("photo_show", &FashionItem::photo_show)
        .field<CellForm::integer>("pose", &FashionItem::pose)
        .field<CellForm::integer>("suit_id", &FashionItem::suit_id)
        .field<CellForm::integer>("custom", &FashionItem::custom)
        .field<CellForm::integer>("set_num", &FashionItem::set_num)
        .line(&FashionItem::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FashionTag>& fashion_features_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FashionTag> b("fashion_features");
    // Two members are named differently from their columns: `type` is stored in `generation` and
    // `sel_type` in `dimension`. The quoted names belong to the table and must stay as they are
    // when a member is renamed.
    b.field<CellForm::integer>("id", &FashionTag::id)
        .field<CellForm::integer>("type", &FashionTag::generation)
        .field<CellForm::text>("male_name", &FashionTag::male_name)
        .field<CellForm::text>("female_name", &FashionTag::female_name)
        .field("txt_color", "hex colour", &read_hex_colour, &FashionTag::txt_color)
        .field<CellForm::integer>("sel_type", &FashionTag::dimension)
        .field<CellForm::integer>("sort", &FashionTag::sort)
        .line(&FashionTag::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FashionWay>& fashion_ways_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FashionWay> b("fashion_ways");
    b.field<CellForm::integer>("id", &FashionWay::id)
        .field<CellForm::text>("name", &FashionWay::name)
        .line(&FashionWay::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<BoxPartType>& box_box_base_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BoxPartType> b("box_box_base");
    b.field<CellForm::integer>("type", &BoxPartType::type)
        .field<CellForm::text>("name", &BoxPartType::name)
        .field<CellForm::integer>("open_lev", &BoxPartType::open_lev)
        .line(&BoxPartType::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FashionPoints>& fashion_base_score_binding() {
  static const auto kBinding = [] {
    // The three point lists share one reader but are read cell by cell, so an id may stand in both
    // init_ways and custom_init_ways, though not twice in either.
    common::TableBinding<FashionPoints> b("fashion_base_score");
    b.field<CellForm::integer>("id", &FashionPoints::id)
        .field("init_ways", "occasion point list", &read_point_list, &FashionPoints::init_ways)
        .field("init_features", "tag point list", &read_point_list, &FashionPoints::init_features)
        .field<CellForm::number_string>("init_star", &FashionPoints::init_star)
        .field<CellForm::integer>("custom", &FashionPoints::custom)
        .field("custom_init_ways", "occasion point list", &read_point_list, &FashionPoints::custom_init_ways)
        .line(&FashionPoints::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FashionSubject>& fashion_score_score_base_binding() {
  static const auto kBinding = [] {
    // The tag and occasion weights must be above 0, while hide_add takes whole bonuses from 0 up.
    // feature_df and ways_df are bound as plain text, so the list rules of this file do not apply
    // to them.
    common::TableBinding<FashionSubject> b("fashion_score_score_base");
    b.field<CellForm::integer>("subject_id", &FashionSubject::subject_id)
        .field<CellForm::integer>("talk_id", &FashionSubject::talk_id)
        .field<CellForm::integer>("success_id", &FashionSubject::success_id)
        .field<CellForm::integer>("failure_id", &FashionSubject::failure_id)
        .field("feature", "tag weight list", &read_weight_list, &FashionSubject::feature)
        .field("ways", "occasion weight list", &read_weight_list, &FashionSubject::ways)
        .field("hide_add", "garment bonus list", &read_bonus_list, &FashionSubject::hide_add)
        .field<CellForm::text>("feature_df", &FashionSubject::feature_df)
        .field<CellForm::text>("ways_df", &FashionSubject::ways_df)
        .field("recommend", "per-sex id groups", &read_sex_ids, &FashionSubject::recommend)
        .field<CellForm::item_list>("cost", &FashionSubject::cost)
        .field<CellForm::star_values>("score_star", &FashionSubject::score_star)
        .field("score_key", "score key list", &read_score_keys, &FashionSubject::score_key)
        .field<CellForm::text>("subject", &FashionSubject::subject)
        .line(&FashionSubject::line);
    return b;
  }();
  return kBinding;
}

}  // namespace court::modules::fashion
