// The drinks' bindings, the make and the reward of a drink type.
#include "modules/festival_games/drinks.h"

namespace court::modules::festival_games {

using common::CellForm;

// Binds the three drink tables and holds the rules for making drinks and claiming rewards.
// drink_make turns a material into a drawn drink id, and drink_claim compares the set of drinks
// made so far with what a drink type needs. Recording a made drink or a paid claim is not done
// here: both functions only return results, and the set and the claimed flag come in as arguments.
const common::TableBinding<DrinkRow>& drink_binding() {
  static const auto kBinding = [] {
    common::TableBinding<DrinkRow> b("festival_act_drink");
    b.field<CellForm::integer>("id", &DrinkRow::id)
        .field<CellForm::text>("name", &DrinkRow::name)
        .field<CellForm::integer>("icon_id", &DrinkRow::icon_id)
        .line(&DrinkRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<DrinkMakeRow>& drink_make_binding() {
  static const auto kBinding = [] {
    common::TableBinding<DrinkMakeRow> b("festival_act_drink_make");
    b.field<CellForm::integer>("material", &DrinkMakeRow::material)
        .field<CellForm::weighted_list_100>("drink", &DrinkMakeRow::drink)
        .line(&DrinkMakeRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<DrinkRewardRow>& drink_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<DrinkRewardRow> b("festival_act_drink_reward");
    b.field<CellForm::integer>("drink_type", &DrinkRewardRow::drink_type)
        .field<CellForm::item_list>("reward", &DrinkRewardRow::reward)
        .line(&DrinkRewardRow::line);
    return b;
  }();
  return kBinding;
}

const DrinkRow* drink_of(const std::vector<DrinkRow>& rows, int32_t id) {
  for (const DrinkRow& r : rows) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

// Returns the first row with this material; the pointer is into `rows` and lasts only as long as
// they do.
const DrinkMakeRow* material_of(const std::vector<DrinkMakeRow>& rows, int32_t material) {
  for (const DrinkMakeRow& r : rows) {
    if (r.material == material) return &r;
  }
  return nullptr;
}

const DrinkRewardRow* drink_reward_of(const std::vector<DrinkRewardRow>& rows, int32_t drink_type) {
  for (const DrinkRewardRow& r : rows) {
    if (r.drink_type == drink_type) return &r;
  }
  return nullptr;
}

// Widened to 64 bits before doubling, so a large type cannot overflow.
int64_t drinks_needed(int32_t drink_type) { return 2 * static_cast<int64_t>(drink_type); }

DrinkMake drink_make(const std::vector<DrinkMakeRow>& rows, int32_t material, Random& random) {
  const DrinkMakeRow* row = material_of(rows, material);
  if (!row) return {SmallRefusal::unknown_id, 0};
  auto drink = common::draw(row->drink, random);
  // A draw that fails is refused with the same code as an unknown material, so a caller cannot
  // tell the two apart.
  if (!drink.ok()) return {SmallRefusal::unknown_id, 0};
  return {std::nullopt, *drink};
}

DrinkClaim drink_claim(const std::vector<DrinkRewardRow>& rows, int32_t drink_type, const std::set<int32_t>& made,
                       bool claimed) {
  const DrinkRewardRow* row = drink_reward_of(rows, drink_type);
  if (!row) return {SmallRefusal::unknown_id, {}};
  if (claimed) return {SmallRefusal::already_claimed, {}};
  // The set holds each drink once, so repeats do not help. Type 2 needs four: three different
  // drinks are refused, four are paid.
  if (static_cast<int64_t>(made.size()) < drinks_needed(drink_type)) return {SmallRefusal::not_reached, {}};
  return {std::nullopt, row->reward};
}

}  // namespace court::modules::festival_games
