// The buff tables' records and the buff effect code notation.
#include "modules/buff/buff_data.h"

#include <algorithm>

namespace court::modules::buff {

// Turns the four buff tables into records and answers lookups over them. Each binding ties a
// table's columns to record fields, and buff_base reads its effect column through
// read_buff_effect, which consults code_takes_parameter. BuffData::load runs the bindings in turn,
// gives up at the first error and otherwise hands the rows to BuffData::from, which keeps them and
// indexes buffs by id. Lookups return null when nothing matches, and otherwise pointers into the
// BuffData object, which must outlive them.
std::optional<bool> code_takes_parameter(int32_t code) {
  switch (code) {
    case kCodeWorldChat:
    case kCodeFace:
    case kCodePalaceChat: return false;
    case kCodeHeadIcon:
    case kCodeStrengthen:
    case kCodeHeadIconToo: return true;
    default: return std::nullopt;
  }
}

Result<std::optional<BuffEffect>> read_buff_effect(std::string_view text) {
  // Empty text is a success that holds no effect, which callers must tell apart from an error.
  if (text.empty()) return std::optional<BuffEffect>{};
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  if (n->size() != 1 || !(*n)[0].is_group()) {
    return Error("a buff effect is one group {code} or {code,parameter}", SourcePos{"", 1, 1});
  }
  const common::NotationValue& g = (*n)[0];
  if (g.items.empty() || g.items.size() > 2) {
    return Error("a buff effect is {code} or {code,parameter}", SourcePos{"", 1, g.column});
  }
  for (const common::NotationValue& v : g.items) {
    // The upper bound protects the narrowing casts to int32_t further down; negative numbers are
    // refused for code and parameter alike.
    if (!v.is_integer() || v.integer < 0 || v.integer > INT32_MAX) {
      return Error("a buff effect holds whole numbers from 0", SourcePos{"", 1, v.column});
    }
  }
  BuffEffect e;
  e.code = static_cast<int32_t>(g.items[0].integer);
  auto takes = code_takes_parameter(e.code);
  // An unknown code has to be turned away before `*takes` is read, since the optional is empty
  // then.
  if (!takes) return Error("unknown buff effect code " + std::to_string(e.code), SourcePos{"", 1, g.items[0].column});
  // One comparison catches both mismatches: {3} lacks its parameter, and {1,5} has one that code 1
  // does not take. {3,12} passes.
  if (*takes != (g.items.size() == 2)) {
    return Error("code " + std::to_string(e.code) + (*takes ? " takes a parameter" : " takes no parameter"),
                 SourcePos{"", 1, g.column});
  }
  if (g.items.size() == 2) e.parameter = static_cast<int32_t>(g.items[1].integer);
  return std::optional<BuffEffect>{e};
}

const common::TableBinding<BuffRow>& buff_base_binding() {
  // The function-local static is built on the first call and kept for the rest of the program, so
  // the returned reference stays valid. The other bindings here follow the same pattern.
  static const auto kBinding = [] {
    using F = common::CellForm;
    common::TableBinding<BuffRow> b("buff_base");
    b.field<F::integer>("id", &BuffRow::id)
        .field<F::text>("name", &BuffRow::name)
        .field<F::integer>("trickery_type", &BuffRow::trickery_type)
        .field<F::integer>("type", &BuffRow::type)
        .field<F::integer>("time_mod", &BuffRow::time_mod)
        .field<F::integer>("time_val", &BuffRow::time_val)
        .field("effect", "buff effect code", &read_buff_effect, &BuffRow::effect)
        .field<F::attribute_list>("attr", &BuffRow::attr)
        .field<F::attribute_list>("partner_attr", &BuffRow::partner_attr)
        .field<F::text>("source", &BuffRow::source)
        .field<F::text>("desc", &BuffRow::desc)
        .field<F::icon_name>("buff_icon", &BuffRow::buff_icon)
        .line(&BuffRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<BuffTypeRow>& buff_type_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BuffTypeRow> b("buff_type");
    b.field<common::CellForm::integer>("type", &BuffTypeRow::type)
        .field<common::CellForm::text>("name", &BuffTypeRow::name)
        .line(&BuffTypeRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<BuffGroupRow>& buff_replace_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BuffGroupRow> b("buff_replace");
    // One row is a whole group: its single id cell holds the list of member buffs.
    b.field<common::CellForm::id_list>("id", &BuffGroupRow::id).line(&BuffGroupRow::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<BuffLookRow>& buff_fashion_replace_binding() {
  static const auto kBinding = [] {
    common::TableBinding<BuffLookRow> b("buff_fashion_replace");
    b.field<common::CellForm::integer>("buff_id", &BuffLookRow::buff_id)
        .field<common::CellForm::integer>("sex", &BuffLookRow::sex)
        .field<common::CellForm::part_types>("look", &BuffLookRow::look)
        .line(&BuffLookRow::line);
    return b;
  }();
  return kBinding;
}

Result<BuffData> BuffData::load(common::DataManager& data) {
  auto buffs = buff_base_binding().load(data);
  if (!buffs.ok()) return buffs.error();
  auto types = buff_type_binding().load(data);
  if (!types.ok()) return types.error();
  auto groups = buff_replace_binding().load(data);
  if (!groups.ok()) return groups.error();
  auto looks = buff_fashion_replace_binding().load(data);
  if (!looks.ok()) return looks.error();
  // Reached only when all four loads succeeded, so a BuffData is never built from part of the
  // tables.
  return from(std::move(*buffs), std::move(*types), std::move(*groups), std::move(*looks));
}

// Takes the rows as given and checks nothing; rules such as unique ids are tested in check_buffs.
BuffData BuffData::from(std::vector<BuffRow> buffs, std::vector<BuffTypeRow> types, std::vector<BuffGroupRow> groups,
                        std::vector<BuffLookRow> looks) {
  BuffData d;
  d.buffs_ = std::move(buffs);
  d.types_ = std::move(types);
  d.groups_ = std::move(groups);
  d.looks_ = std::move(looks);
  // The index stores positions, not pointers, so it stays right when the BuffData is copied or
  // moved. emplace keeps the first row if an id repeats. Code that reorders or removes buffs must
  // rebuild it.
  for (size_t i = 0; i < d.buffs_.size(); ++i) d.index_.emplace(d.buffs_[i].id, i);
  return d;
}

const BuffRow* BuffData::buff(int32_t id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &buffs_[it->second];
}

const std::string* BuffData::category_name(int32_t type) const {
  for (const BuffTypeRow& t : types_) {
    if (t.type == type) return &t.name;
  }
  return nullptr;
}

const std::vector<int32_t>* BuffData::group_of(int32_t id) const {
  for (const BuffGroupRow& g : groups_) {
    // Groups are scanned in table order, so a buff listed in two of them gets the earlier one. The
    // returned list includes the buff asked about.
    if (std::find(g.id.begin(), g.id.end(), id) != g.id.end()) return &g.id;
  }
  return nullptr;
}

const std::vector<common::PartTypeId>* BuffData::look(int32_t id, int32_t sex) const {
  for (const BuffLookRow& l : looks_) {
    // Both buff and sex must match; there is no fallback to the other sex. An override whose look
    // list is empty still returns a non-null pointer.
    if (l.buff_id == id && l.sex == sex) return &l.look;
  }
  return nullptr;
}

}  // namespace court::modules::buff
