// The prize draws' and score games' notations, bindings and lookups.
#include "modules/prize_draws/prize_draws_cfg.h"

#include <limits>

#include "base/utf8.h"
#include "common/data_manager.h"

namespace court::modules::prize_draws {

using common::CellForm;
using common::NotationValue;

namespace {

// Held as int64_t to match the 64-bit bounds of whole, which compares the value with them before
// it narrows to int32_t.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

Error fail_at(int column, std::string msg) { return Error(std::move(msg), SourcePos{"", 1, column}); }
Error fail_at(const NotationValue& v, std::string msg) { return fail_at(v.column, std::move(msg)); }

// Reads one integer of a group and checks it against inclusive bounds. The text in `what` starts
// the error message, so a flag of 2 read with bounds 0 and 1 gives "a flag must be 0 to 1", placed
// at the value's own column.
Result<int32_t> whole(const NotationValue& v, const char* what, int64_t least, int64_t most) {
  if (!v.is_integer()) return fail_at(v, std::string(what) + " must be a whole number");
  if (v.integer < least || v.integer > most) {
    return fail_at(v, std::string(what) + " must be " + std::to_string(least) + " to " + std::to_string(most));
  }
  // The narrowing loses nothing because the range check has already passed and the callers' bounds
  // all lie within 0 to kInt32Max. A caller with a wider upper bound would break that.
  return static_cast<int32_t>(v.integer);
}

}  // namespace

// ---- Notations ----------------------------------------------------------------------

Result<std::vector<WeightedPrize>> read_weighted_prizes(std::string_view text) {
  // Stops at the first bad group and returns its error, so a caller gets either all the prizes or
  // none. Empty text yields no groups, the loop does not run and the result is an empty vector,
  // not an error.
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<WeightedPrize> out;
  for (const NotationValue& g : *n) {
    // The size test must come before the reads of items[0] to items[3] below, which rely on there
    // being exactly four.
    if (!g.is_group() || g.items.size() != 4) return fail_at(g, "expected groups {itemId,count,weight,flag}");
    auto item = whole(g.items[0], "an item id", 1, kInt32Max);
    if (!item.ok()) return item.error();
    auto count = whole(g.items[1], "a prize count", 1, kInt32Max);
    if (!count.ok()) return count.error();
    auto weight = whole(g.items[2], "a weight", 1, kInt32Max);
    if (!weight.ok()) return weight.error();
    auto flag = whole(g.items[3], "a flag", 0, 1);
    if (!flag.ok()) return flag.error();
    // The braces fill WeightedPrize by position, so this order must follow the order of the
    // struct's members. All four are int32_t, and a swapped pair would still compile.
    out.push_back({*item, *count, *weight, *flag});
  }
  return out;
}

// Splits the text on colons by hand, then checks the three parts from left to right. For
// "3:Gold:pick" the parts are "3", "Gold" and "pick", with starts 1, 3 and 8, and the result is
// quality 3 with that name and rule.
Result<std::optional<TierLabel>> read_tier_label(std::string_view text) {
  // An empty text is a success that holds nullopt, so a row without a label still loads. Callers
  // must tell this apart from an error and test the optional before they use it.
  if (text.empty()) return std::optional<TierLabel>{};
  // Columns count characters, so each part's start is found by its character offset.
  std::vector<std::string_view> parts;
  // Runs parallel to `parts`: starts[i] is the 1-based column where parts[i] begins, kept only for
  // error messages.
  std::vector<int> starts;
  size_t from = 0;
  // Each pass stores one part, even an empty one, so a text with k colons gives k + 1 parts.
  // "3::x" therefore has the right number of parts and fails later on its empty name. After a
  // trailing colon `from` equals the text's size, which substr accepts, and the last part is
  // empty.
  while (true) {
    const size_t at = text.find(':', from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    // Measures the prefix in characters while `from` counts bytes. In "3:é:x" the last part begins
    // at byte offset 5, as é takes two bytes, but only four characters precede it, so its column
    // is 5 and not 6.
    starts.push_back(static_cast<int>(utf8::length(text.substr(0, from))) + 1);
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  if (parts.size() != 3) {
    // With too many parts the error points at the third colon, the first one that does not belong:
    // in "1:a:b:c" starts[3] is 7, so the column is 6. With too few it points just past the end,
    // where the text should go on: column 4 for "1:a".
    const int col = parts.size() > 3 ? starts[3] - 1 : static_cast<int>(utf8::length(text)) + 1;
    return fail_at(col, "a tier label is three parts \"quality:name:rule\"");
  }
  const std::string_view q = parts[0];
  int64_t quality = 0;
  // The limit of nine digits keeps the largest quality at 999999999, which fits the int32_t it is
  // cast to at the end. Signs, spaces and an empty part also leave `digits` false, since only the
  // characters 0 to 9 pass the loop.
  bool digits = !q.empty() && q.size() <= 9;
  for (char c : q) {
    if (c < '0' || c > '9') digits = false;
  }
  if (digits) {
    // Builds the number digit by digit: "12" goes from 0 to 1 and then to 1 * 10 + 2 = 12. It runs
    // only once the digits and the length are known to be good, so it cannot overflow.
    for (char c : q) quality = quality * 10 + (c - '0');
  }
  // A quality has just one accepted spelling: "0" fails because it is below 1, and "03" fails
  // because of its leading zero.
  if (!digits || quality < 1 || (q.size() > 1 && q[0] == '0')) {
    return fail_at(1, "a tier label's quality must be a whole number from 1");
  }
  // An empty part still has a start, so the column shows where the name belongs: 3 for "3::x".
  if (parts[1].empty()) return fail_at(starts[1], "a tier label's name must not be empty");
  if (parts[2].empty()) return fail_at(starts[2], "a tier label's rule must not be empty");
  // The parts are views into the caller's text, so the name and rule are copied into strings that
  // can outlive it.
  return std::optional<TierLabel>(TierLabel{static_cast<int32_t>(quality), std::string(parts[1]), std::string(parts[2])});
}

// Accepts one outer group that holds an item id and a list of bands, and checks each band in turn.
// For example {7,[{1,5,60,0},{6,10,40,1}]} gives item 7 with two bands, kept in written order.
Result<std::optional<BandedAmount>> read_banded_amount(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  // Must come before the (*n)[0] below, which needs at least one value.
  if (n->empty()) return std::optional<BandedAmount>{};
  const NotationValue& g = (*n)[0];
  // The order of these tests matters: the value must be a group before its items are counted, and
  // there must be two items before the second is asked whether it is a list.
  if (n->size() != 1 || !g.is_group() || g.items.size() != 2 || !g.items[1].is_list()) {
    // The text is known not to be empty here, so a size other than 1 means at least two values and
    // (*n)[1] exists. The error then points at the first extra value, otherwise at the malformed
    // group itself.
    return fail_at(n->size() != 1 ? (*n)[1] : g, "expected one group {item,[{min,max,weight,flag},...]}");
  }
  BandedAmount out;
  auto item = whole(g.items[0], "an item id", 1, kInt32Max);
  if (!item.ok()) return item.error();
  out.item_id = *item;
  const NotationValue& list = g.items[1];
  // An empty list would pass the loop below untouched and give an amount with nothing to draw
  // from, so it is refused here.
  if (list.items.empty()) return fail_at(list, "a banded amount needs at least one band");
  for (const NotationValue& b : list.items) {
    if (!b.is_group() || b.items.size() != 4) return fail_at(b, "expected bands {min,max,weight,flag}");
    auto min = whole(b.items[0], "a band's least amount", 0, kInt32Max);
    if (!min.ok()) return min.error();
    // The band's own minimum is the lower bound for its maximum, so {5,5,...} is a valid band of
    // one amount, while {5,3,...} fails with "must be 5 to 2147483647" at the second number.
    auto max = whole(b.items[1], "a band's most amount", *min, kInt32Max);
    if (!max.ok()) return max.error();
    auto weight = whole(b.items[2], "a band's weight", 1, kInt32Max);
    if (!weight.ok()) return weight.error();
    auto flag = whole(b.items[3], "a band's flag", 0, 1);
    if (!flag.ok()) return flag.error();
    out.bands.push_back({*min, *max, *weight, *flag});
  }
  return std::optional<BandedAmount>(std::move(out));
}

// Unlike the other readers here it has no empty result: an empty text holds no two places and is
// an error. "4,10" gives places 4 to 10, and "5,3" fails at column 3, because the last place may
// not come before the first.
Result<common::PlaceBand> read_rank_band(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  if (n->size() != 2) {
    // With too many places the error points at the third value. With none or one there is no such
    // value to index, so it falls back to column 1.
    return fail_at(n->size() > 2 ? (*n)[2].column : 1, "a rank band is two places \"first,last\"");
  }
  auto first = whole((*n)[0], "a place", 1, kInt32Max);
  if (!first.ok()) return first.error();
  auto last = whole((*n)[1], "a band's last place", *first, kInt32Max);
  if (!last.ok()) return last.error();
  return common::PlaceBand{*first, *last};
}

// ---- Bindings -------------------------------------------------------------------------

namespace {

// Builds the binding for a price table. The national and palace tables have the same two columns
// and differ only in the table name, so both give DrawCostRow records. The `line` member is set
// through its own call because it is not a column of the table.
common::TableBinding<DrawCostRow> draw_cost(const char* table) {
  common::TableBinding<DrawCostRow> b(table);
  b.field<CellForm::integer>("type", &DrawCostRow::type)
      .field<CellForm::item_list>("cost", &DrawCostRow::cost)
      .line(&DrawCostRow::line);
  return b;
}

// Brings threshold tables whose columns are named differently into one record: "num" or "target"
// goes into LadderStep::num, and "reward", "rewards" or "target_rewards" into LadderStep::reward.
// Code that walks a ladder then needs no knowledge of the table's column names.
common::TableBinding<LadderStep> ladder(const char* table, const char* count, const char* reward) {
  common::TableBinding<LadderStep> b(table);
  b.field<CellForm::integer>(count, &LadderStep::num)
      .field<CellForm::item_list>(reward, &LadderStep::reward)
      .line(&LadderStep::line);
  return b;
}

// For shops whose price is an item list. ShopGoods::points is not bound here and stays nullopt,
// while the lantern shop, priced by a number, has a binding of its own below.
common::TableBinding<ShopGoods> item_shop(const char* table) {
  common::TableBinding<ShopGoods> b(table);
  b.field<CellForm::integer>("id", &ShopGoods::id)
      .field<CellForm::item_list>("reward", &ShopGoods::reward)
      .field<CellForm::integer>("lim_num", &ShopGoods::lim_num)
      .field<CellForm::item_list>("cost", &ShopGoods::cost)
      .line(&ShopGoods::line);
  return b;
}

// Shared by the figure board's and the pet match's prop tables, which have the same three columns.
common::TableBinding<PropRow> props(const char* table) {
  common::TableBinding<PropRow> b(table);
  b.field<CellForm::integer>("item", &PropRow::item)
      .field<CellForm::text>("effect", &PropRow::effect)
      .field<CellForm::integer>("use", &PropRow::use)
      .line(&PropRow::line);
  return b;
}

// Serves rank tables with a single ranking: no `type` column is bound, so PlaceRankRow::type keeps
// its 0. The fields are declared in the table's own order, which is why the branch below swaps the
// last two. It compares through string_view because == on two plain char pointers would compare
// addresses, not text.
common::TableBinding<PlaceRankRow> place_rank(const char* table, const char* limit, const char* reward) {
  common::TableBinding<PlaceRankRow> b(table);
  b.field<CellForm::integer>("rank", &PlaceRankRow::rank);
  // The lantern sheet puts its minimum before its reward.
  if (std::string_view(limit) == "min_integral") {
    b.field<CellForm::integer>(limit, &PlaceRankRow::limit).field<CellForm::item_list>(reward, &PlaceRankRow::reward);
  } else {
    b.field<CellForm::item_list>(reward, &PlaceRankRow::reward).field<CellForm::integer>(limit, &PlaceRankRow::limit);
  }
  b.line(&PlaceRankRow::line);
  return b;
}

}  // namespace

// The binding is built on the first call and kept in a function-local static, whose initialisation
// C++ makes thread-safe. The returned reference stays good until the program shuts down, and every
// call gives the same object. The other binding accessors below work the same way.
const common::TableBinding<DrawCostRow>& national_cost_binding() {
  static const auto kBinding = draw_cost("act_sub_national_treasure_cost");
  return kBinding;
}

const common::TableBinding<NationalPrizeRow>& national_reward_binding() {
  // The lambda is called on the spot: it fills a local binding step by step and returns it whole,
  // so the static itself can be const.
  static const auto kBinding = [] {
    common::TableBinding<NationalPrizeRow> b("act_sub_national_treasure_reward");
    // A column in one of this module's own notations passes its reader function and a name for the
    // notation in place of a CellForm. The reader's result type has to suit the member it fills,
    // here a vector of WeightedPrize.
    b.field<CellForm::integer>("type", &NationalPrizeRow::type)
        .field<CellForm::integer>("id", &NationalPrizeRow::id)
        .field("rewards", "weighted prize list", &read_weighted_prizes, &NationalPrizeRow::rewards)
        .field<CellForm::integer>("lim", &NationalPrizeRow::lim)
        .line(&NationalPrizeRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<LadderStep>& national_rank_binding() {
  static const auto kBinding = ladder("act_sub_national_treasure_rank", "num", "rewards");
  return kBinding;
}

const common::TableBinding<PrizeTier>& optional_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<PrizeTier> b("act_sub_optional_reward");
    // Neither `type` nor `label` is bound, so for this table the shared PrizeTier keeps type 0 and
    // no label. Code that handles both kinds of tier can rely on those defaults.
    b.field<CellForm::integer>("quality", &PrizeTier::quality)
        .field<CellForm::integer>("num", &PrizeTier::num)
        .field("rewards", "weighted prize list", &read_weighted_prizes, &PrizeTier::rewards)
        .line(&PrizeTier::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<OptionalDrawRow>& optional_draw_binding() {
  static const auto kBinding = [] {
    common::TableBinding<OptionalDrawRow> b("act_sub_optional_draw");
    b.field<CellForm::integer>("draw_num", &OptionalDrawRow::draw_num)
        .field<CellForm::integer>("gold_cost", &OptionalDrawRow::gold_cost)
        .field<CellForm::integer>("silver_cost", &OptionalDrawRow::silver_cost)
        .field<CellForm::item_list>("target_reward", &OptionalDrawRow::target_reward)
        .line(&OptionalDrawRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<DrawCostRow>& palace_cost_binding() {
  static const auto kBinding = draw_cost("act_sub_palace_treasure_cost");
  return kBinding;
}

const common::TableBinding<PrizeTier>& palace_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<PrizeTier> b("act_sub_palace_treasure_reward");
    // This table fills every column of PrizeTier. The label may be empty, since read_tier_label
    // then gives nullopt, but a malformed one is an error.
    b.field<CellForm::integer>("type", &PrizeTier::type)
        .field<CellForm::integer>("quality", &PrizeTier::quality)
        .field<CellForm::integer>("num", &PrizeTier::num)
        .field("rewards", "weighted prize list", &read_weighted_prizes, &PrizeTier::rewards)
        .field("label", "tier label", &read_tier_label, &PrizeTier::label)
        .line(&PrizeTier::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<LadderStep>& palace_target_binding() {
  static const auto kBinding = ladder("act_sub_palace_treasure_target", "num", "reward");
  return kBinding;
}

const common::TableBinding<PlaceRankRow>& palace_rank_binding() {
  static const auto kBinding = place_rank("act_sub_palace_treasure_rank", "limit", "reward");
  return kBinding;
}

const common::TableBinding<WishRow>& wish_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<WishRow> b("act_sub_wish_reward");
    b.field<CellForm::integer>("id", &WishRow::id)
        .field<CellForm::item_list>("reward", &WishRow::reward)
        .field<CellForm::integer>("lim_num", &WishRow::lim_num)
        .field<CellForm::integer>("max_num", &WishRow::max_num)
        .field<CellForm::integer>("min_num", &WishRow::min_num)
        .field<CellForm::integer>("anno_num", &WishRow::anno_num)
        .field<CellForm::integer>("item_id", &WishRow::item_id)
        .field<CellForm::item_list>("gain", &WishRow::gain)
        .line(&WishRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ShopGoods>& wish_shop_binding() {
  static const auto kBinding = item_shop("act_sub_wish_shop");
  return kBinding;
}

const common::TableBinding<EggRow>& smash_egg_binding() {
  static const auto kBinding = [] {
    common::TableBinding<EggRow> b("act_sub_smash_egg_reward");
    // `reward_range` and `range` both land in optional members, so code that rolls an egg's reward
    // must test that they are set before reading them.
    b.field<CellForm::integer>("egg_id", &EggRow::egg_id)
        .field<CellForm::integer>("egg_type", &EggRow::egg_type)
        .field<CellForm::integer>("ham_type", &EggRow::ham_type)
        .field<CellForm::item_list>("cost", &EggRow::cost)
        .field("reward_range", "banded amount", &read_banded_amount, &EggRow::reward_range)
        .field<CellForm::min_max>("range", &EggRow::range)
        .line(&EggRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<HammerRow>& hammer_binding() {
  static const auto kBinding = [] {
    common::TableBinding<HammerRow> b("act_sub_hammer_type");
    b.field<CellForm::integer>("ham_type", &HammerRow::ham_type)
        .field<CellForm::integer>("ham_lim", &HammerRow::ham_lim)
        .field<CellForm::integer>("crti_num", &HammerRow::crti_num)
        .field<CellForm::item_list>("crti_reward", &HammerRow::crti_reward)
        .line(&HammerRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<EggLadderRow>& egg_ladder_binding() {
  static const auto kBinding = [] {
    common::TableBinding<EggLadderRow> b("act_sub_egg_act_reward");
    // The ladder helper does not fit this table: its `reward` is a number string and not an item
    // list, so it goes into an optional Decimal in a record of its own.
    b.field<CellForm::integer>("value", &EggLadderRow::value)
        .field<CellForm::number_string>("reward", &EggLadderRow::reward)
        .line(&EggLadderRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<GiftLevelRow>& gift_box_binding() {
  static const auto kBinding = [] {
    common::TableBinding<GiftLevelRow> b("act_sub_gift_box");
    b.field<CellForm::integer>("lev", &GiftLevelRow::lev)
        .field<CellForm::text>("gift", &GiftLevelRow::gift)
        .field<CellForm::integer>("type", &GiftLevelRow::type)
        .field<CellForm::text>("desc", &GiftLevelRow::desc)
        .field<CellForm::integer>("point", &GiftLevelRow::point)
        .field<CellForm::item_list>("reward", &GiftLevelRow::reward)
        .line(&GiftLevelRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<PropRow>& gift_item_binding() {
  static const auto kBinding = props("act_sub_gift_item");
  return kBinding;
}

const common::TableBinding<ScoreLevelRow>& gift_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ScoreLevelRow> b("act_sub_gift_reward");
    b.field<CellForm::integer>("lev", &ScoreLevelRow::lev)
        .field<CellForm::item_list>("normal", &ScoreLevelRow::normal)
        .field<CellForm::item_list>("special", &ScoreLevelRow::special)
        .field<CellForm::integer>("point", &ScoreLevelRow::point)
        .line(&ScoreLevelRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<LadderStep>& gift_target_binding() {
  static const auto kBinding = ladder("act_sub_gift_target", "target", "target_rewards");
  return kBinding;
}

const common::TableBinding<GiftRankRow>& gift_rank_binding() {
  static const auto kBinding = [] {
    common::TableBinding<GiftRankRow> b("act_sub_gift_rank");
    // `rank` is a band of places here, read by read_rank_band into a PlaceBand. The other rank
    // tables hold one place a row as an integer, so this one needs its own record.
    b.field<CellForm::integer>("type", &GiftRankRow::type)
        .field<CellForm::integer>("gears", &GiftRankRow::gears)
        .field("rank", "rank band", &read_rank_band, &GiftRankRow::rank)
        .field<CellForm::item_list>("rank_reward", &GiftRankRow::rank_reward)
        .field<CellForm::item_list>("title", &GiftRankRow::title)
        .field<CellForm::integer>("limit", &GiftRankRow::limit)
        .line(&GiftRankRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<LanternKindRow>& lantern_integral_binding() {
  static const auto kBinding = [] {
    common::TableBinding<LanternKindRow> b("act_sub_lantern_integral");
    b.field<CellForm::item_list>("cost", &LanternKindRow::cost)
        .field<CellForm::integer>("integral", &LanternKindRow::integral)
        .field<CellForm::item_list>("rewards", &LanternKindRow::rewards)
        .line(&LanternKindRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<LadderStep>& lantern_target_binding() {
  static const auto kBinding = ladder("act_sub_lantern_target", "target", "target_rewards");
  return kBinding;
}

const common::TableBinding<PlaceRankRow>& lantern_rank_binding() {
  // The name "min_integral" is also what makes place_rank put the minimum before the reward.
  // Renaming the column here without changing that test would switch the field order.
  static const auto kBinding = place_rank("act_sub_lantern_rank", "min_integral", "rank_rewards");
  return kBinding;
}

const common::TableBinding<ShopGoods>& lantern_shop_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ShopGoods> b("act_sub_lantern_shop");
    // The `cost` column goes into ShopGoods::points, and ShopGoods::cost stays empty. Code that
    // charges for goods must look at `points` for this shop, as an empty cost list here does not
    // mean the goods are free.
    b.field<CellForm::integer>("id", &ShopGoods::id)
        .field<CellForm::item_list>("reward", &ShopGoods::reward)
        .field<CellForm::integer>("lim_num", &ShopGoods::lim_num)
        .field<CellForm::number_string>("cost", &ShopGoods::points)
        .line(&ShopGoods::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<PropRow>& pets_item_binding() {
  static const auto kBinding = props("act_sub_pets_item");
  return kBinding;
}

const common::TableBinding<PetsStarRow>& pets_star_binding() {
  static const auto kBinding = [] {
    common::TableBinding<PetsStarRow> b("act_sub_pets_star");
    b.field<CellForm::integer>("point", &PetsStarRow::point)
        .field<CellForm::integer>("star", &PetsStarRow::star)
        .field<CellForm::item_list>("reward", &PetsStarRow::reward)
        .line(&PetsStarRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ScoreLevelRow>& pets_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ScoreLevelRow> b("act_sub_pets_reward");
    // Only the normal track is bound, so ScoreLevelRow::special is an empty list in each of these
    // rows.
    b.field<CellForm::integer>("lev", &ScoreLevelRow::lev)
        .field<CellForm::item_list>("normal", &ScoreLevelRow::normal)
        .field<CellForm::integer>("point", &ScoreLevelRow::point)
        .line(&ScoreLevelRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<PlaceRankRow>& pets_rank_binding() {
  static const auto kBinding = [] {
    common::TableBinding<PlaceRankRow> b("act_sub_pets_rank");
    // Written out in full because this table has a `type` column, which place_rank does not bind.
    // The same place can therefore appear once for each ranking, and a lookup must match type and
    // rank together.
    b.field<CellForm::integer>("type", &PlaceRankRow::type)
        .field<CellForm::integer>("rank", &PlaceRankRow::rank)
        .field<CellForm::item_list>("reward", &PlaceRankRow::reward)
        .field<CellForm::integer>("limit", &PlaceRankRow::limit)
        .line(&PlaceRankRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ShopGoods>& pets_park_binding() {
  static const auto kBinding = item_shop("act_sub_pets_park");
  return kBinding;
}

const common::TableBinding<PetsVipRow>& petsvip_buy_binding() {
  static const auto kBinding = [] {
    common::TableBinding<PetsVipRow> b("act_sub_petsvip_buy");
    b.field<CellForm::integer>("num", &PetsVipRow::num)
        .field<CellForm::integer>("frequency", &PetsVipRow::frequency)
        .line(&PetsVipRow::line);
    return b;
  }();
  return kBinding;
}

// ---- Loading and lookups ------------------------------------------------------------------

namespace {
// Loads one table into its vector, which is replaced only on success and left as it was on an
// error. R ties the binding to the vector, so a table paired with a vector of another record type
// does not compile. Two tables that share a record, such as the LadderStep ones, could still be
// swapped unnoticed.
template <class R>
Status load_into(common::DataManager& data, const common::TableBinding<R>& binding, std::vector<R>& into) {
  auto rows = binding.load(data);
  if (!rows.ok()) return rows.error();
  into = std::move(*rows);
  return {};
}
}  // namespace

// Fills a local config and returns it only when every table has loaded, so a caller never sees one
// that is partly filled. A new table needs an entry in this list besides its member and binding,
// or its vector stays empty without an error.
Result<PrizeDrawsCfg> PrizeDrawsCfg::load(common::DataManager& data) {
  PrizeDrawsCfg c;
  // The braced list is built in full before the loop starts, so all the tables are read, in the
  // order written, even when an early one fails. The loop then looks at the results in that same
  // order.
  for (Status st : {load_into(data, national_cost_binding(), c.national_cost),
                    load_into(data, national_reward_binding(), c.national_reward),
                    load_into(data, national_rank_binding(), c.national_rank),
                    load_into(data, optional_reward_binding(), c.optional_reward),
                    load_into(data, optional_draw_binding(), c.optional_draw),
                    load_into(data, palace_cost_binding(), c.palace_cost),
                    load_into(data, palace_reward_binding(), c.palace_reward),
                    load_into(data, palace_target_binding(), c.palace_target),
                    load_into(data, palace_rank_binding(), c.palace_rank),
                    load_into(data, wish_reward_binding(), c.wish_reward),
                    load_into(data, wish_shop_binding(), c.wish_shop),
                    load_into(data, smash_egg_binding(), c.smash_egg),
                    load_into(data, hammer_binding(), c.hammer),
                    load_into(data, egg_ladder_binding(), c.egg_ladder),
                    load_into(data, gift_box_binding(), c.gift_box),
                    load_into(data, gift_item_binding(), c.gift_item),
                    load_into(data, gift_reward_binding(), c.gift_reward),
                    load_into(data, gift_target_binding(), c.gift_target),
                    load_into(data, gift_rank_binding(), c.gift_rank),
                    load_into(data, lantern_integral_binding(), c.lantern_integral),
                    load_into(data, lantern_target_binding(), c.lantern_target),
                    load_into(data, lantern_rank_binding(), c.lantern_rank),
                    load_into(data, lantern_shop_binding(), c.lantern_shop),
                    load_into(data, pets_item_binding(), c.pets_item),
                    load_into(data, pets_star_binding(), c.pets_star),
                    load_into(data, pets_reward_binding(), c.pets_reward),
                    load_into(data, pets_rank_binding(), c.pets_rank),
                    load_into(data, pets_park_binding(), c.pets_park),
                    load_into(data, petsvip_buy_binding(), c.petsvip_buy)}) {
    if (!st.ok()) return st.error();
  }
  return c;
}

namespace {
// Scans the rows in table order and returns the first whose `key` member equals the value, so a
// later row with the same key is never found. The pointer refers into the vector itself: it is
// valid only while the config lives and its rows are not changed or moved elsewhere.
template <class R, class K>
const R* find_by(const std::vector<R>& rows, K R::*key, int32_t value) {
  for (const R& r : rows) {
    if (r.*key == value) return &r;
  }
  return nullptr;
}
}  // namespace

// Picks the table by sub-activity and then the row by kind: (kPalaceTreasure, kTenDraws) finds the
// palace row of type 2. Null can mean either a sub-activity without a price table or a kind its
// table lacks.
const DrawCostRow* PrizeDrawsCfg::draw_cost(int32_t sub_type, int32_t kind) const {
  if (sub_type == kNationalTreasure) return find_by(national_cost, &DrawCostRow::type, kind);
  if (sub_type == kPalaceTreasure) return find_by(palace_cost, &DrawCostRow::type, kind);
  return nullptr;
}
const WishRow* PrizeDrawsCfg::wish(int32_t id) const { return find_by(wish_reward, &WishRow::id, id); }
const EggRow* PrizeDrawsCfg::egg(int32_t egg_id) const { return find_by(smash_egg, &EggRow::egg_id, egg_id); }
// Named apart from the others because the class already has a data member called `hammer`, and C++
// does not let a member function share that name.
const HammerRow* PrizeDrawsCfg::hammer_of(int32_t ham_type) const {
  return find_by(hammer, &HammerRow::ham_type, ham_type);
}
// The two prop lookups search separate tables, so an item listed for one game is not found as a
// prop of the other.
const PropRow* PrizeDrawsCfg::gift_prop(int32_t item) const { return find_by(gift_item, &PropRow::item, item); }
const PropRow* PrizeDrawsCfg::pets_prop(int32_t item) const { return find_by(pets_item, &PropRow::item, item); }

// Compares with the names held by the bindings themselves, so a table renamed there is matched
// here too. Null means an unknown shop, while a known shop without goods gives a pointer to an
// empty vector. The result points into this config and must not outlive it.
const std::vector<ShopGoods>* PrizeDrawsCfg::shop(std::string_view table) const {
  if (table == wish_shop_binding().schema().table) return &wish_shop;
  if (table == lantern_shop_binding().schema().table) return &lantern_shop;
  if (table == pets_park_binding().schema().table) return &pets_park;
  return nullptr;
}

}  // namespace court::modules::prize_draws
