// Attribute vocabulary, combat power, caps and percentage changes.
#include "common/attr.h"

#include <array>
#include <utility>

#include "common/data_manager.h"

namespace court::common {

namespace {

struct AttrWords {
  std::string_view field;
  std::string_view name;
};

// Index 0 is unused so that the id indexes the table.
constexpr std::array<AttrWords, kAttrLast + 1> kAttrs = {{
    {"", ""},
    {"hp_max", "气血"},
    {"atk", "攻击"},
    {"def", "防御"},
    {"aspd", "速度"},
    {"hitrate", "命中"},
    {"evasion", "闪避"},
    {"critrate", "暴击"},
    {"tenacity", "韧性"},
    {"dmg_ratio", "增伤"},
    {"hurt_ratio", "减伤"},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
}};

bool in_range(int id) { return id >= kAttrFirst && id <= kAttrLast; }

}  // namespace

std::string_view attr_field_name(int attr_id) { return in_range(attr_id) ? kAttrs[attr_id].field : ""; }

std::optional<int> attr_of_field(std::string_view field) {
  if (field.empty()) return std::nullopt;
  for (int id = kAttrFirst; id <= kAttrLast; ++id) {
    if (kAttrs[id].field == field) return id;
  }
  return std::nullopt;
}

std::string_view attr_display_name(int attr_id) { return in_range(attr_id) ? kAttrs[attr_id].name : ""; }

std::string attr_icon(int attr_id) { return "attr_icon_" + std::to_string(attr_id); }

// ---- Combat power ---------------------------------------------------------------

Result<FightRatios> FightRatios::load(DataManager& data) {
  auto t = data.get("attr_fight_ratio");
  if (!t.ok()) return t.error();
  const ConfigTable& table = **t;
  std::map<int, Decimal> ratios;
  for (const auto& row : table.rows()) {
    auto text = row.get_str("ratio");
    if (!text.ok()) return text.error();
    auto d = Decimal::parse(*text);
    if (!d.ok()) {
      return Error("ratio \"" + std::string(*text) + "\" of attribute " + std::to_string(row.key()) +
                       " is not a number: " + d.error().message,
                   SourcePos{table.path(), row.line(), 1});
    }
    ratios[row.key()] = *d;
  }
  return FightRatios(std::move(ratios));
}

std::optional<Decimal> FightRatios::ratio(int attr_id) const {
  auto it = ratios_.find(attr_id);
  if (it == ratios_.end()) return std::nullopt;
  return it->second;
}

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

Result<AttrCaps> AttrCaps::load(DataManager& data) {
  auto t = data.get("attr_slots_attr_slots_max");
  if (!t.ok()) return t.error();
  const ConfigTable& table = **t;
  std::map<int, std::map<std::string, int32_t, std::less<>>> caps;
  for (const auto& row : table.rows()) {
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
  return value * (10000 + static_cast<int64_t>(change)) / 10000;
}

std::map<int, int64_t> apply_changes(std::map<int, int64_t> values, std::span<const AttrValue> changes) {
  for (const auto& c : changes) {
    if (c.attr_id < kAttrChangeFirst || c.attr_id > kAttrChangeLast) continue;
    auto it = values.find(c.attr_id - kAttrChangeBase);
    if (it != values.end()) it->second = apply_change(it->second, c.value);
  }
  return values;
}

}  // namespace court::common
