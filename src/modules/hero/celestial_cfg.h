// The celestial equipment tables as typed records (base attributes, extra attribute
// bands, prices and yields by star, suits with their effect and text lists) and the
// readers of the three notations only these tables use.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "common/keyed_rows.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::hero {

inline constexpr int32_t kCelestialFeature = 10002;  // the hero view opens them
inline constexpr int32_t kCelestialItem = 10030;
inline constexpr int kCelestialStarTop = 5;
inline constexpr int kCelestialQualityTop = 3;
inline constexpr int kCelestialSuits = 5;
inline constexpr int kCelestialPositions = 4;
inline constexpr int32_t kCelestialSuitFirst = 10001;
inline constexpr int kCelestialExtraAttrs = 10;  // attributes 1-10 can be extras

// ---- Notations ------------------------------------------------------------------

// One band of a weighted band list "{7000,[1,78]},{3000,[78,156]}": drawn with
// chance weight over the list's sum, then a value in [low, high], both ends included.
struct ValueBand {
  int32_t weight = 0;
  int32_t low = 0;
  int32_t high = 0;
  friend bool operator==(const ValueBand&, const ValueBand&) = default;
};
// Groups {weight,[low,high]}: weights > 0, 0 <= low <= high. Empty string: no bands.
Result<std::vector<ValueBand>> read_band_list(std::string_view text);

// One group of a suit effect list "{2,1,[{28001,1}]},...": the effects granted with
// `pieces` worn at `star`.
struct SuitEffect {
  int32_t pieces = 0;
  int32_t star = 0;
  std::vector<int32_t> effects;  // each written {effect,1}
  friend bool operator==(const SuitEffect&, const SuitEffect&) = default;
};
// Groups {pieces,star,[{effect,1},...]}: pieces 2 or 4, star 1-5, at least one effect.
Result<std::vector<SuitEffect>> read_suit_effects(std::string_view text);

// One group of a suit text list {2,1,"战斗时，攻击","+1%"}: label and value shown for
// the effect of the same (pieces, star).
struct SuitText {
  int32_t pieces = 0;
  int32_t star = 0;
  std::string label;
  std::string value;
  friend bool operator==(const SuitText&, const SuitText&) = default;
};
// Groups {pieces,star,"label","value"}: pieces 2 or 4, star 1-5, both texts non-empty.
Result<std::vector<SuitText>> read_suit_texts(std::string_view text);

// ---- Records --------------------------------------------------------------------

// celestial_eqm_base_attr: one piece at one star and quality, attributes 1-8.
struct CelestialBaseRow {
  int32_t id = 0;
  int32_t star = 0;
  int32_t quality = 0;
  int32_t hp_max = 0, atk = 0, def = 0, aspd = 0, hitrate = 0, evasion = 0, critrate = 0, tenacity = 0;
  int line = 0;
  // The column of attribute 1-8 (0 for any other id).
  int32_t value(int attr) const;
};

// celestial_eqm_extra_attr: one attribute's bands for a piece kind at a star.
struct CelestialExtraRow {
  int32_t type_id = 0;  // piece kind 121-124
  int32_t star = 0;
  int32_t weight = 0;
  int32_t type = 0;  // attribute id 1-10
  std::vector<ValueBand> attr;
  int32_t max = 0;
  int line = 0;
};

// celestial_eqm_else: prices and yield of a piece at a star.
struct CelestialElseRow {
  int32_t star = 0;
  std::vector<common::ItemCount> cost;
  std::vector<common::ItemCount> recoin;
  std::vector<common::ItemCount> recoin_extra;
  std::vector<common::ItemCount> decompose;
  int line = 0;
};

// celestial_eqm_suit: a suit, its four pieces, effects and texts.
struct CelestialSuitRow {
  int32_t id = 0;
  std::string name;
  std::vector<int32_t> suit;
  std::vector<SuitEffect> effect;
  std::vector<SuitText> desc;
  int line = 0;
  // The effect group and text group of (pieces, star), or null.
  const SuitEffect* effect_at(int pieces, int star) const;
  const SuitText* text_at(int pieces, int star) const;
};

const common::TableBinding<CelestialBaseRow>& celestial_eqm_base_attr_binding();
const common::TableBinding<CelestialExtraRow>& celestial_eqm_extra_attr_binding();
const common::TableBinding<CelestialElseRow>& celestial_eqm_else_binding();
const common::TableBinding<CelestialSuitRow>& celestial_eqm_suit_binding();

// Every celestial table, read once, with lookups (the first row holding a key wins).
class CelestialTables {
 public:
  std::vector<CelestialBaseRow> base_attr;
  std::vector<CelestialExtraRow> extra_attr;
  common::KeyedRows<CelestialElseRow> prices;  // by star
  std::vector<CelestialSuitRow> suits;

  // Builds the lookups (load_celestial_tables calls it).
  void index();

  const CelestialBaseRow* base(int32_t id, int star, int quality) const;
  // The rows of (piece kind, star) in file order; empty when none.
  std::vector<const CelestialExtraRow*> extras(int32_t kind, int star) const;
  const CelestialElseRow* price(int star) const { return prices.find(star); }
  // The suit whose `suit` lists the piece, or null.
  const CelestialSuitRow* suit_of(int32_t piece) const;
  const CelestialSuitRow* suit(int32_t suit_id) const;

 private:
  std::unordered_map<int64_t, size_t> base_at_;
  // (kind, star) -> indices into extra_attr (indices survive a copy of the tables)
  std::unordered_map<int64_t, std::vector<size_t>> extras_at_;
  std::unordered_map<int32_t, size_t> suit_of_piece_, suit_at_;
};

Result<CelestialTables> load_celestial_tables(common::DataManager& data);

}  // namespace court::modules::hero
