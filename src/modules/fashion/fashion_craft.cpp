// The craft rules and the recipe table's reading.
#include "modules/fashion/fashion_craft.h"

#include "common/wearable_id.h"

namespace court::modules::fashion {

using common::CellForm;

namespace {
Error fail(int column, std::string message) { return Error(std::move(message), SourcePos{"", 1, column}); }
}  // namespace

// Reads one pair, so "{1,5}" gives kind vip with value 5. The shape is tested first, because the
// lines after it index the group and its two items directly.
Result<CraftLimit> read_craft_limit(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  if (n->size() != 1 || !(*n)[0].is_group() || (*n)[0].items.size() != 2) {
    return fail(1, "expected one group {kind,value}");
  }
  const auto& kind = (*n)[0].items[0];
  const auto& value = (*n)[0].items[1];
  // is_integer() is tested before the integer is read, and only 1 and 2 pass, so the cast to
  // LimitKind below always lands on a named enumerator.
  if (!kind.is_integer() || (kind.integer != 1 && kind.integer != 2)) {
    return fail(kind.column, "kind must be 1 (VIP level) or 2 (official grade)");
  }
  // The upper bound also keeps the narrowing to int32_t from losing anything.
  if (!value.is_integer() || value.integer < 0 || value.integer > 999) {
    return fail(value.column, "value must be a whole number from 0 to 999");
  }
  return CraftLimit{static_cast<LimitKind>(kind.integer), static_cast<int32_t>(value.integer)};
}

// Built on the first call and kept in a function-local static, so the returned reference stays
// valid. The limit cell goes through read_craft_limit, the others through the stock cell forms.
const common::TableBinding<Recipe>& fashion_produce_binding() {
  static const auto kBinding = [] {
    common::TableBinding<Recipe> b("fashion_produce");
    b.field<CellForm::integer>("id", &Recipe::id)
        .field("limit", "craft limit pair", &read_craft_limit, &Recipe::limit)
        .field<CellForm::item_list>("cost", &Recipe::cost)
        .field<CellForm::item_list>("material", &Recipe::material)
        .field<CellForm::integer>("start_time", &Recipe::start_time)
        .field<CellForm::integer>("end_time", &Recipe::end_time)
        .line(&Recipe::line);
    return b;
  }();
  return kBinding;
}

CraftTables::CraftTables(std::vector<Recipe> recipes) : recipes_(std::move(recipes)) {
  // The index holds positions, not pointers, so it stays right when the tables are copied or
  // moved. emplace keeps the first row when an id repeats, while recipes() still shows both.
  for (size_t i = 0; i < recipes_.size(); ++i) index_.emplace(recipes_[i].id, i);
}

Result<CraftTables> CraftTables::load(common::DataManager& data) {
  auto rows = fashion_produce_binding().load(data);
  if (!rows.ok()) return rows.error();
  return CraftTables(std::move(*rows));
}

// The pointer leads into recipes_, so it must not outlive the tables.
const Recipe* CraftTables::recipe(int32_t fashion_id) const {
  auto it = index_.find(fashion_id);
  return it == index_.end() ? nullptr : &recipes_[it->second];
}

bool recipe_offered(const Recipe& recipe, int64_t now) {
  // Only both times at 0 mean always. With start 100 and end 0 the test below can never hold, and
  // with start 0 and end 200 the last second on offer is 199.
  if (recipe.start_time == 0 && recipe.end_time == 0) return true;
  return recipe.start_time <= now && now < recipe.end_time;
}

// The pointers refer to rows inside the tables, which must outlive the returned list.
std::vector<const Recipe*> recipes_offered(const CraftTables& tables, int64_t now) {
  std::vector<const Recipe*> out;
  for (const Recipe& r : tables.recipes()) {
    if (recipe_offered(r, now)) out.push_back(&r);
  }
  return out;
}

bool limit_met(const CraftLimit& limit, int vip, int grade) {
  return (limit.kind == LimitKind::vip ? vip : grade) >= limit.value;
}

// The two lists are joined, not merged: an item named in both keeps two entries.
std::vector<common::ItemCount> craft_price(const Recipe& recipe) {
  std::vector<common::ItemCount> out = recipe.cost;
  out.insert(out.end(), recipe.material.begin(), recipe.material.end());
  return out;
}

Refusal craft_verdict(const CraftTables& tables, int32_t fashion_id, const CraftRole& role, int64_t now,
                      const OwnsItem& owns, const Goods& goods) {
  const Recipe* r = tables.recipe(fashion_id);
  auto code = common::decode_wearable(fashion_id);
  // The null tests come first because the rest of the line reads through r and code.
  if (!r || !code || code->sex != role.sex || !recipe_offered(*r, now)) return Refusal::not_offered;
  if (!limit_met(r->limit, role.vip, role.grade)) return Refusal::limit_not_met;
  // Asked before the goods, so an owner who is also short of goods gets already_owned.
  if (owns(fashion_id)) return Refusal::already_owned;
  if (!holds(goods, craft_price(*r))) return Refusal::short_of_goods;
  return Refusal::none;
}

}  // namespace court::modules::fashion
