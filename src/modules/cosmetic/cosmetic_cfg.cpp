// Reading the cosmetic box's tables: the cell notations and the bindings.
#include "modules/cosmetic/cosmetic_cfg.h"

#include <limits>
#include <string>

#include "common/notation.h"

namespace court::modules::cosmetic {

using common::CellForm;
using common::NotationValue;

namespace {

// Turns the text of table cells into typed values and ties each table's columns to the fields of
// its record. A cell with its own notation is first split by `common::read_notation`; the reader
// then tests its shape, and only after that its numbers, through `int_of`. The first fault ends
// the reading and comes back as an error carrying its column in the cell, so a caller gets a whole
// value or none. The bindings hand these readers to the `ids` and `open_cond` columns, and each is
// built once and shared.
Error fail(int column, std::string message) { return Error(std::move(message), SourcePos{"", 1, column}); }

// Both ends are tested on the wider value before the cast, so the cast can't change it: 2147483647
// passes, 2147483648 is out of range. 0 passes too; a caller that needs more than 0 has to test
// for it. `what` names the number in the message.
Result<int32_t> int_of(const NotationValue& v, const char* what) {
  if (!v.is_integer()) return fail(v.column, std::string(what) + " must be a whole number");
  if (v.integer < 0 || v.integer > std::numeric_limits<int32_t>::max()) {
    return fail(v.column, std::string(what) + " out of range");
  }
  return static_cast<int32_t>(v.integer);
}

}  // namespace

// Gives one entry per group in the order of the text: "{0,[7,8]},{1,[]}" gives sex 0 with 7 and 8,
// then sex 1 with no ids. A sex left out is not an error here; `check_box` is what asks for both.
Result<std::vector<SexIdArray>> read_sex_id_arrays(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  std::vector<SexIdArray> out;
  bool seen[2] = {false, false};
  for (const NotationValue& g : *n) {
    // The count of items is tested before `items[1]` is touched, so a group of one item is refused
    // instead of read past its end.
    if (!g.is_group() || g.items.size() != 2 || !g.items[1].is_list()) {
      return fail(g.column, "expected a group {sex,[id,...]}");
    }
    auto sex = int_of(g.items[0], "sex");
    if (!sex.ok()) return sex.error();
    // Has to come before `seen[*sex]`, which holds two entries; `int_of` has already refused
    // negatives.
    if (*sex > 1) return fail(g.items[0].column, "sex must be 0 or 1");
    if (seen[*sex]) return fail(g.items[0].column, "sex " + std::to_string(*sex) + " given twice");
    seen[*sex] = true;
    SexIdArray a;
    a.sex = *sex;
    for (const NotationValue& v : g.items[1].items) {
      auto id = int_of(v, "id");
      if (!id.ok()) return id.error();
      // `int_of` lets 0 through, so the ids' lower bound is kept here.
      if (*id == 0) return fail(v.column, "id must be above 0");
      a.ids.push_back(*id);
    }
    out.push_back(std::move(a));
  }
  return out;
}

// Has three outcomes: an error, success without a condition, and success with one. "{4,[56001,1]}"
// gives type 4, item 56001, count 1.
Result<std::optional<UnlockCondition>> read_unlock_condition(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  // Comes before `front()`, which must not be called on an empty list.
  if (n->empty()) return std::optional<UnlockCondition>();
  const NotationValue& g = n->front();
  // The tests run from the outside in, each making the next access valid. A second group is
  // refused as well, and the error then points at the first group's column.
  if (n->size() != 1 || !g.is_group() || g.items.size() != 2 || !g.items[1].is_list() || g.items[1].items.size() != 2) {
    return fail(g.column, "expected one group {type,[itemId,count]}");
  }
  auto type = int_of(g.items[0], "type");
  if (!type.ok()) return type.error();
  // Other types are refused rather than kept, so code that holds a condition can take it for an
  // item and a count.
  if (*type != kItemCondition) return fail(g.items[0].column, "condition type " + std::to_string(*type) + " is not 4");
  auto item = int_of(g.items[1].items[0], "item id");
  if (!item.ok()) return item.error();
  auto count = int_of(g.items[1].items[1], "count");
  if (!count.ok()) return count.error();
  // A 0 in either place is reported at the inner list's column, since one message covers both
  // numbers.
  if (*item == 0 || *count == 0) return fail(g.items[1].column, "an item condition needs an item and a count above 0");
  return std::optional<UnlockCondition>(UnlockCondition{*type, *item, *count});
}

// The lambda runs on the first call only, and later calls return the same object, so the reference
// stays good for as long as the program runs. The other bindings below work alike.
const common::TableBinding<BoxLevel>& box_box_up_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BoxLevel> b("box_box_up");
    b.field<CellForm::integer>("lev", &BoxLevel::lev)
        .field<CellForm::integer>("need_exp", &BoxLevel::need_exp)
        .field("ids", "per-sex id arrays", &read_sex_id_arrays, &BoxLevel::ids)
        .line(&BoxLevel::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<BoxAttr>& box_box_attr_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BoxAttr> b("box_box_attr");
    b.field<CellForm::integer>("lev", &BoxAttr::lev)
        .field<CellForm::integer>("atk", &BoxAttr::atk)
        .field<CellForm::integer>("def", &BoxAttr::def)
        .field<CellForm::integer>("hp_max", &BoxAttr::hp_max)
        .field<CellForm::integer>("critrate", &BoxAttr::critrate)
        .field<CellForm::integer>("tenacity", &BoxAttr::tenacity)
        .field<CellForm::integer>("hitrate", &BoxAttr::hitrate)
        .field<CellForm::integer>("evasion", &BoxAttr::evasion)
        .line(&BoxAttr::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<BoxExpItem>& box_item_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BoxExpItem> b("box_item");
    b.field<CellForm::integer>("id", &BoxExpItem::id).field<CellForm::integer>("exp", &BoxExpItem::exp).line(&BoxExpItem::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<FaceSlot>& box_diy_makeup_binding() {
  static const auto kBinding = [] {
    common::TableBinding<FaceSlot> b("box_diy_makeup");
    b.field<CellForm::integer>("id", &FaceSlot::id)
        .field<CellForm::integer>("need_vip", &FaceSlot::need_vip)
        .field<CellForm::integer>("need_gold", &FaceSlot::need_gold)
        .line(&FaceSlot::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<MakeupUnlock>& box_fashion_activate_binding() {
  static const auto kBinding = [] {
    // `open_cond` is the one column here with its own notation. An empty cell leaves the field
    // without a value, which `check_box` reads as unlocked by box level.
    common::TableBinding<MakeupUnlock> b("box_fashion_activate");
    b.field<CellForm::integer>("id", &MakeupUnlock::id)
        .field<CellForm::integer>("sex", &MakeupUnlock::sex)
        .field<CellForm::integer>("type", &MakeupUnlock::type)
        .field<CellForm::integer>("box_lev", &MakeupUnlock::box_lev)
        .field("open_cond", "typed condition", &read_unlock_condition, &MakeupUnlock::open_cond)
        .field<CellForm::integer>("start_time", &MakeupUnlock::start_time)
        .field<CellForm::integer>("end_time", &MakeupUnlock::end_time)
        .line(&MakeupUnlock::line);
    return b;
  }();
  return kBinding;
}

}  // namespace court::modules::cosmetic
