// Attribute vocabulary, combat power, caps and percentage changes.
#include "common/attr.h"

#include <array>
#include <utility>

#include "common/data_manager.h"
#include "common/feature_registry.h"

namespace court::common {

namespace {

// The column name of each attribute; index 0 is unused so that the id indexes the
// table. An attribute with a column is one the client names.
constexpr std::array<std::string_view, kAttrLast + 1> kAttrFields = {
    "", "hp_max", "atk", "def", "aspd", "hitrate", "evasion", "critrate", "tenacity", "dmg_ratio", "hurt_ratio",
    "", "", "", "",
};

bool in_range(int id) { return id >= kAttrFirst && id <= kAttrLast; }

}  // namespace

// The range test must come before the lookup, since an id such as -1 or 15 would index outside the
// table.
std::string_view attr_field_name(int attr_id) { return in_range(attr_id) ? kAttrFields[attr_id] : ""; }

std::optional<int> attr_of_field(std::string_view field) {
  // Ids 11-14 have empty names in the table, so without this test an empty field would match id
  // 11.
  if (field.empty()) return std::nullopt;
  for (int id = kAttrFirst; id <= kAttrLast; ++id) {
    if (kAttrFields[id] == field) return id;
  }
  return std::nullopt;
}

std::string attr_name_key(int attr_id) {
  // An id without a column has no word key either: 9 gives "attr.name.9", 11 gives an empty
  // string.
  if (attr_field_name(attr_id).empty()) return {};
  return "attr.name." + std::to_string(attr_id);
}

std::string attr_display_name(const WordSource& words, int attr_id) {
  std::string key = attr_name_key(attr_id);
  return key.empty() ? std::string() : words.word(key);
}

std::string attr_icon(int attr_id) { return "attr_icon_" + std::to_string(attr_id); }

// ---- Combat power ---------------------------------------------------------------

const TableBinding<FightRatioRow>& fight_ratio_binding() {
  // Built once, on the first call, and kept for the life of the program, so callers may hold the
  // returned reference.
  static const auto kBinding = [] {
    TableBinding<FightRatioRow> b("attr_fight_ratio");
    b.field<CellForm::integer>("attr", &FightRatioRow::attr)
        .field<CellForm::number_string>("ratio", &FightRatioRow::ratio);
    return b;
  }();
  return kBinding;
}

Result<FightRatios> FightRatios::load(DataManager& data) {
  auto t = data.get("attr_fight_ratio");
  if (!t.ok()) return t.error();
  const ConfigTable& table = **t;
  auto rows = fight_ratio_binding().read(table);
  if (!rows.ok()) return rows.error();
  std::map<int, Decimal> ratios;
  for (size_t i = 0; i < rows->size(); ++i) {
    const FightRatioRow& row = (*rows)[i];
    if (!row.ratio) {
      return Error("ratio: attribute " + std::to_string(row.attr) + " has no ratio",
                   fight_ratio_binding().position(table, i, "ratio"));
    }
    // Should an attribute appear in two rows, the later ratio holds.
    ratios[row.attr] = *row.ratio;
  }
  return FightRatios(std::move(ratios));
}

std::optional<Decimal> FightRatios::ratio(int attr_id) const {
  auto it = ratios_.find(attr_id);
  if (it == ratios_.end()) return std::nullopt;
  return it->second;
}

// Adds up exact decimal products and stops at the first failure, so no partial sum is returned.
// With ratios 0.5 and 2, values 100 and 30 give 50 + 60 = 110. An id listed twice counts twice.
Result<Decimal> combat_power(const FightRatios& ratios, std::span<const AttrValue> attrs) {
  Decimal sum;
  for (const auto& a : attrs) {
    auto r = ratios.ratio(a.attr_id);
    if (!r) return Error("attribute " + std::to_string(a.attr_id) + " has no combat-power ratio");
    auto product = Decimal(a.value).multiply(*r);
    if (!product.ok()) return product.error();
    auto next = sum.add(*product);
    if (!next.ok()) return next.error();
    sum = *next;
  }
  return sum;
}

int64_t combat_power_for_display(const Decimal& power) { return power.to_integer(Rounding::floor); }

// ---- Caps -----------------------------------------------------------------------

TableSchema attr_caps_schema() {
  TableSchema s{"attr_slots_attr_slots_max", {{"quality", CellForm::integer, {}, {}}}};
  for (int id = kAttrFirst; id <= kAttrLast; ++id) {
    // aspd has no cap; the fields of 9-14 are not capped either.
    std::string_view field = attr_field_name(id);
    // Ids 1-8 without aspd (id 4) leave seven cap columns after `quality`, in id order.
    if (id <= kMainAttrCount && field != "aspd") s.fields.push_back({std::string(field), CellForm::integer, {}, {}});
  }
  return s;
}

Result<AttrCaps> AttrCaps::load(DataManager& data) {
  auto t = data.get("attr_slots_attr_slots_max");
  if (!t.ok()) return t.error();
  const ConfigTable& table = **t;
  std::map<int, std::map<std::string, int32_t, std::less<>>> caps;
  for (const auto& row : table.rows()) {
    // Indexing creates the entry even before a cap is stored, so cap() and qualities() know each
    // quality that has a row. Column 0 is the key, hence the loop from 1.
    auto& fields = caps[row.key()];
    for (size_t c = 1; c < table.fields().size(); ++c) {
      const Field& f = table.fields()[c];
      if (!f.is_integer()) {
        return Error("cap column " + f.name + " must be an integer", SourcePos{table.path(), 1, 1});
      }
      fields[f.name] = row.int_at(c);
    }
  }
  return AttrCaps(std::move(caps));
}

Result<std::optional<int32_t>> AttrCaps::cap(int quality, std::string_view field) const {
  auto row = caps_.find(quality);
  if (row == caps_.end()) return Error("no attribute caps for quality " + std::to_string(quality));
  auto it = row->second.find(field);
  if (it != row->second.end()) return std::optional<int32_t>(it->second);
  // Reached when the table has no such column: a known attribute is then uncapped ("aspd" gives an
  // empty optional), while a name that is no attribute's is an error.
  if (attr_of_field(field)) return std::optional<int32_t>();
  return Error("unknown attribute field \"" + std::string(field) + "\"");
}

std::vector<int> AttrCaps::qualities() const {
  std::vector<int> out;
  for (const auto& [q, fields] : caps_) out.push_back(q);
  return out;
}

// ---- Changes 101-108 ------------------------------------------------------------

int64_t apply_change(int64_t value, int32_t change) {
  // The change is widened before 10000 is added, so that sum cannot overflow 32 bits. Multiplying
  // first keeps the fraction until the end: 15 with -1000 is 135000 / 10000 = 13. The product
  // itself must fit in 64 bits.
  return value * (10000 + static_cast<int64_t>(change)) / 10000;
}

namespace {

// Serves both the map and AttrTotals, needing only find(), end() and a pair behind the iterator.
// It works on its own copy, so the caller's values change only if the result is assigned back.
template <class Values>
Values changed(Values values, std::span<const AttrValue> changes) {
  for (const auto& c : changes) {
    if (c.attr_id < kAttrChangeFirst || c.attr_id > kAttrChangeLast) continue;
    auto it = values.find(c.attr_id - kAttrChangeBase);
    // Each change acts on the already rounded result of the one before, so changes don't simply
    // add up: 15 with -1000 twice goes to 13, then 11, whereas a single -2000 gives 12.
    if (it != values.end()) it->second = apply_change(it->second, c.value);
  }
  return values;
}

}  // namespace

std::map<int, int64_t> apply_changes(std::map<int, int64_t> values, std::span<const AttrValue> changes) {
  return changed(std::move(values), changes);
}

AttrTotals changed_totals(AttrTotals values, std::span<const AttrValue> changes) {
  return changed(std::move(values), changes);
}

std::vector<AttrValue> AttrSum::values() const {
  std::vector<AttrValue> out;
  // The map holds only ids below 0 or from 128 up, so ascending order comes from three runs: its
  // negative ids, the flat array, then the rest of the map from where `it` stopped.
  auto it = other_.begin();
  for (; it != other_.end() && it->first < 0; ++it) out.push_back({it->first, static_cast<int32_t>(it->second)});
  for (int id = 0; id <= top_; ++id) {
    // The flag, not the sum, decides: an id whose additions cancel to 0 is still listed, one never
    // added to is not. With no flat id added, `top_` is -1 and the loop does not run.
    if (touched_[id]) out.push_back({id, static_cast<int32_t>(flat_[id])});
  }
  for (; it != other_.end(); ++it) out.push_back({it->first, static_cast<int32_t>(it->second)});
  return out;
}

}  // namespace court::common
