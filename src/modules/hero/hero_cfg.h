// The hero tables as typed records: the roster, the arts (base, level rows, item
// experience) and awakening (level rows, level types, level texts), read once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/keyed_rows.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::hero {

inline constexpr int32_t kFirstHero = 20001;
inline constexpr int32_t kLastHero = 20075;
inline constexpr int kArtTop = 50;
inline constexpr int kAwakeTop = 8;

// hero_roster: every hero with its name and class (1-3).
struct HeroRosterRow {
  int32_t hero_id = 0;
  std::string name;
  int32_t hero_class = 0;
  int line = 0;
};

// artistry_artistry_base: an art, the attribute it raises, the role level it opens at.
struct ArtBase {
  int32_t id = 0;
  int32_t attr = 0;
  int32_t open_lv = 0;
  std::string name;
  int line = 0;
};

// artistry_artistry_attr: one level of one art.
struct ArtLevelRow {
  int32_t id = 0;
  int32_t level = 0;
  int32_t need_exp = 0;
  int32_t attr_id = 0;
  int32_t attr_val = 0;
  int line = 0;
};

// artistry_artistry_exp: the experience one unit of an item gives an art.
struct ArtExp {
  int32_t item_id = 0;
  int32_t exp = 0;
  int line = 0;
};

// awake_data: the row leading to awakening level lev_id.
struct AwakeRow {
  int32_t lev_id = 0;
  std::vector<common::ClassItems> expend;
  int32_t experience = 0;
  std::vector<common::AttrValue> attr_up;
  std::vector<common::ClassItems> open_expend;
  std::vector<common::AttrValue> open_attr;
  std::vector<common::AttrValue> attr_sum;
  int line = 0;
};

// awake_type: the kind of gain of a level (1 attributes, 2 a skill change, 3 a passive).
struct AwakeType {
  int32_t lev_id = 0;
  int32_t type = 0;
  int32_t sub_type = 0;
  int line = 0;
};

// awake_description: a hero's eight level texts.
struct AwakeDescription {
  int32_t hero_id = 0;
  std::vector<common::LevelText> description;
  int line = 0;
};

const common::TableBinding<HeroRosterRow>& hero_roster_binding();
const common::TableBinding<ArtBase>& artistry_base_binding();
const common::TableBinding<ArtLevelRow>& artistry_attr_binding();
const common::TableBinding<ArtExp>& artistry_exp_binding();
const common::TableBinding<AwakeRow>& awake_data_binding();
const common::TableBinding<AwakeType>& awake_type_binding();
const common::TableBinding<AwakeDescription>& awake_description_binding();

// The hero tables, read and checked for the shape the rules index by: the roster of
// 20001-20075, arts with levels 0-50 each in order, awakening rows 1-8 in order.
class HeroTables {
 public:
  static Result<HeroTables> load(common::DataManager& data);

  const HeroRosterRow* hero(int32_t id) const { return roster_.find(id); }
  std::span<const HeroRosterRow> roster() const { return roster_.rows(); }
  const ArtBase* art(int32_t id) const;
  std::span<const ArtBase> arts() const { return arts_; }
  // The row of an art at a level 0-50, or null.
  const ArtLevelRow* art_level(int32_t art, int level) const;
  // Experience of one unit of an item, or 0 for an item no art takes.
  int32_t item_exp(int32_t item_id) const;
  std::span<const ArtExp> art_items() const { return art_exp_.rows(); }
  // Row 1-8, or null.
  const AwakeRow* awake_row(int level) const;
  const AwakeType* awake_type(int level) const;
  // A hero's level texts, or null for a hero without texts.
  const AwakeDescription* texts(int32_t hero_id) const { return texts_.find(hero_id); }
  std::span<const AwakeDescription> all_texts() const { return texts_.rows(); }

 private:
  common::KeyedRows<HeroRosterRow> roster_;
  std::vector<ArtBase> arts_;
  std::vector<ArtLevelRow> art_levels_;  // arts_.size() x 51, in art order
  common::KeyedRows<ArtExp> art_exp_;
  std::vector<AwakeRow> awake_;
  std::vector<AwakeType> awake_types_;
  common::KeyedRows<AwakeDescription> texts_;
};

}  // namespace court::modules::hero
