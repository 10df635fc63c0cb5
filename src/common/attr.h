// Attribute ids, their field names and word keys, combat power, caps by quality,
// and the per-ten-thousand changes 101-108.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::common {

class DataManager;
class WordSource;

// ---- Ids ------------------------------------------------------------------------
inline constexpr int kAttrFirst = 1;
inline constexpr int kAttrLast = 14;
// Ids 101-108: a signed change of attribute id-100 in per ten thousand of its value.
inline constexpr int kAttrChangeBase = 100;
inline constexpr int kAttrChangeFirst = 101;
inline constexpr int kAttrChangeLast = 108;
// The eight main attributes that the attribute popup shows.
inline constexpr int kMainAttrCount = 8;

// Column name of an attribute in tables with one column per attribute ("hp_max" for 1);
// empty for 11-14 and for ids outside 1-14.
std::string_view attr_field_name(int attr_id);
// The attribute of a column name, or none.
std::optional<int> attr_of_field(std::string_view field);
// The key of an attribute's display name ("attr.name.1"); empty where the client
// shows no name (11-14 and ids outside 1-14).
std::string attr_name_key(int attr_id);
// The display name in the region's words (the words of attr_name_key()); empty
// where the client shows no name.
std::string attr_display_name(const WordSource& words, int attr_id);
// The icon frame of one of the eight main attributes ("attr_icon_1" ... "attr_icon_8").
std::string attr_icon(int attr_id);

// Sums of attribute values by id, for totals over many rows without a node per add:
// ids 0-127 in a flat array, any other in a map. values() lists every id added to
// (even one summing to 0), ascending.
class AttrSum {
 public:
  void add(int32_t attr_id, int64_t value) {
    if (attr_id >= 0 && attr_id < kFlat) {
      flat_[static_cast<size_t>(attr_id)] += value;
      touched_[static_cast<size_t>(attr_id)] = true;
      if (attr_id > top_) top_ = attr_id;
    } else {
      other_[attr_id] += value;
    }
  }
  std::vector<AttrValue> values() const;

 private:
  static constexpr int kFlat = 128;
  int64_t flat_[kFlat] = {};
  bool touched_[kFlat] = {};
  int top_ = -1;  // the highest flat id added to
  std::map<int32_t, int64_t> other_;
};

// Attribute totals by id: a flat list in ascending ids behind the map interface the
// totals use. A hero's totals are summed from many small parts many times a request;
// a list of a dozen entries beats a node per entry.
class AttrTotals {
 public:
  using value_type = std::pair<int, int64_t>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  AttrTotals() = default;
  // As a map's: the first of two equal ids holds.
  AttrTotals(std::initializer_list<value_type> init) {
    for (const value_type& p : init) {
      if (find(p.first) == end()) (*this)[p.first] = p.second;
    }
  }
  AttrTotals(const std::map<int, int64_t>& m) : items_(m.begin(), m.end()) {}  // NOLINT: a map converts

  int64_t& operator[](int attr_id) {
    auto it = place(attr_id);
    if (it == items_.end() || it->first != attr_id) it = items_.insert(it, {attr_id, 0});
    return it->second;
  }
  iterator find(int attr_id) {
    auto it = place(attr_id);
    return it != items_.end() && it->first == attr_id ? it : items_.end();
  }
  const_iterator find(int attr_id) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), attr_id,
                               [](const value_type& p, int id) { return p.first < id; });
    return it != items_.end() && it->first == attr_id ? it : items_.end();
  }
  size_t count(int attr_id) const { return find(attr_id) == end() ? 0 : 1; }
  // The value of an id present (an id absent throws, as a map's at() does).
  int64_t at(int attr_id) const {
    auto it = find(attr_id);
    if (it == end()) throw std::out_of_range("no attribute " + std::to_string(attr_id));
    return it->second;
  }
  size_t erase(int attr_id) {
    auto it = find(attr_id);
    if (it == items_.end()) return 0;
    items_.erase(it);
    return 1;
  }
  iterator erase(const_iterator it) { return items_.erase(it); }
  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }
  void clear() { items_.clear(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  friend bool operator==(const AttrTotals&, const AttrTotals&) = default;

 private:
  iterator place(int attr_id) {
    return std::lower_bound(items_.begin(), items_.end(), attr_id,
                            [](const value_type& p, int id) { return p.first < id; });
  }
  std::vector<value_type> items_;
};

// ---- Combat power ---------------------------------------------------------------
// One row of attr_fight_ratio: an attribute and its ratio as a number string.
struct FightRatioRow {
  int attr = 0;
  std::optional<Decimal> ratio;
};
const TableBinding<FightRatioRow>& fight_ratio_binding();

// The `ratio` of every attribute in attr_fight_ratio, read as exact decimals.
class FightRatios {
 public:
  FightRatios() = default;
  explicit FightRatios(std::map<int, Decimal> ratios) : ratios_(std::move(ratios)) {}

  // Reads attr_fight_ratio; every ratio must be a number string.
  static Result<FightRatios> load(DataManager& data);

  std::optional<Decimal> ratio(int attr_id) const;

 private:
  std::map<int, Decimal> ratios_;
};

// Sum of value x ratio over the attributes given (absent ones count 0). An id without
// a ratio (such as a change 101-108) is an error, not a silent zero.
Result<Decimal> combat_power(const FightRatios& ratios, std::span<const AttrValue> attrs);

// Combat power as the client shows it: the whole part, rounded down (215.80 shows as
// 215), so a shown figure reaches a whole-number target only when the power does.
int64_t combat_power_for_display(const Decimal& power);

// ---- Caps -----------------------------------------------------------------------
// attr_slots_attr_slots_max: the highest value each capped attribute may reach, by quality.
// Every field after the key is the cap of the attribute that the field names.
TableSchema attr_caps_schema();

class AttrCaps {
 public:
  AttrCaps() = default;
  // quality -> (field name -> cap)
  explicit AttrCaps(std::map<int, std::map<std::string, int32_t, std::less<>>> caps)
      : caps_(std::move(caps)) {}

  static Result<AttrCaps> load(DataManager& data);

  // The cap of a field at a quality; nullopt when the attribute has no cap ("aspd",
  // the fields of 9-14). A quality without a row or an unknown field is an error.
  Result<std::optional<int32_t>> cap(int quality, std::string_view field) const;

  std::vector<int> qualities() const;

 private:
  std::map<int, std::map<std::string, int32_t, std::less<>>> caps_;
};

// ---- Changes 101-108 ------------------------------------------------------------
// value x (10000 + change) / 10000 in integer arithmetic, rounded toward zero
// ("{102,-1000}" on an attack of 2000 gives 1800).
int64_t apply_change(int64_t value, int32_t change);

// Applies every change 101-108 of `changes` to the matching attribute of `values`
// (other ids of `changes` are ignored); several changes to one attribute apply in
// written order. Attributes absent from `values` stay absent.
std::map<int, int64_t> apply_changes(std::map<int, int64_t> values, std::span<const AttrValue> changes);
// The same on totals.
AttrTotals changed_totals(AttrTotals values, std::span<const AttrValue> changes);

}  // namespace court::common
