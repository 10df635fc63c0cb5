// The fate star chart: its two tables as records and the rules of lighting stars
// (open fates, the next star, a fate's total, the hero's fate attributes).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::modules::hero {

// Star cost: one item group, or "{0}" (the mark: no cost, never lit).
struct StarCost {
  bool none = false;
  common::ItemCount item{0, 0};
  friend bool operator==(const StarCost&, const StarCost&) = default;
};
Result<StarCost> read_star_cost(std::string_view text);

// fate_open_limit: the hero star level from which a fate is open.
struct FateOpen {
  int32_t fate_id = 0;
  int32_t hero_star = 0;
  int line = 0;
};

inline constexpr int kFateAttrs = 10;      // attributes 1-10, one column each
inline constexpr int kFateLayouts = 3;
// fate_star_data: one star (or the mark).
struct FateStar {
  int32_t id = 0;
  int32_t fate_id = 0;
  int32_t star_id = 0;
  std::string star_name;
  StarCost star_active;
  // Attributes 1-10: the fate's running total once this star is lit.
  int32_t hp_max = 0, atk = 0, def = 0, aspd = 0, hitrate = 0, evasion = 0, critrate = 0, tenacity = 0,
          dmg_ratio = 0, hurt_ratio = 0;
  // Places of the star and of its name in layouts 1-3.
  std::optional<common::ScreenPoint> star_display1, star_display2, star_display3;
  std::optional<common::ScreenPoint> name_display1, name_display2, name_display3;
  int line = 0;
  // Attribute 1-10 by id.
  int32_t attr(int attr_id) const;
  // The nonzero attributes, ascending.
  std::vector<common::AttrValue> attributes() const;
};

const common::TableBinding<FateOpen>& fate_open_limit_binding();
const common::TableBinding<FateStar>& fate_star_data_binding();

// Why a fate's next star cannot be lit (none: it can).
enum class FateRefusal { none, unknown_fate, not_open, all_lit };

class HeroFateData {
 public:
  HeroFateData() = default;
  static Result<HeroFateData> load(common::DataManager& data);
  static HeroFateData from(std::vector<FateOpen> open, std::vector<FateStar> stars);

  const std::vector<FateOpen>& open_rows() const { return open_; }
  const std::vector<FateStar>& stars() const { return stars_; }
  // Whether fate_open_limit lists the fate (the mark's fate is not listed).
  bool listed(int32_t fate_id) const;
  // The fates open at a hero star level, in table order.
  std::vector<int32_t> open_fates(int32_t hero_star) const;
  // A fate's stars in id order (the mark's fate holds only the mark).
  std::vector<const FateStar*> stars_of(int32_t fate_id) const;
  // How many stars a fate has, and its k-th (from 0; null past the last).
  size_t star_count(int32_t fate_id) const;
  const FateStar* star_of(int32_t fate_id, size_t k) const;

 private:
  std::vector<FateOpen> open_;
  std::vector<FateStar> stars_;
  // Each fate's stars as places in stars_, in id order (places, not pointers, so a
  // copy of the data stays whole), by ascending fate id.
  struct FateStars {
    int32_t fate_id;
    std::vector<uint32_t> places;
  };
  std::vector<FateStars> by_fate_;
  const FateStars* fate_stars(int32_t fate_id) const;
  friend std::vector<common::AttrValue> fate_attributes(const HeroFateData&, const std::map<int32_t, int32_t>&);
};

// The star that lighting fate f lights next, given `lit` stars lit in it (null when
// all are lit or the fate has no stars).
const FateStar* next_star(const HeroFateData& data, int32_t fate_id, int32_t lit);
FateRefusal fate_refusal(const HeroFateData& data, int32_t hero_star, const std::map<int32_t, int32_t>& lit,
                         int32_t fate_id);
// A fate's attributes with k stars lit: the k-th star's row (nothing for 0).
std::vector<common::AttrValue> fate_total(const HeroFateData& data, int32_t fate_id, int32_t lit);
// The sum over fates of their totals, ascending attribute ids.
std::vector<common::AttrValue> fate_attributes(const HeroFateData& data, const std::map<int32_t, int32_t>& lit);

}  // namespace court::modules::hero
