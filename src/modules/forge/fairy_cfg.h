// The fairy ring's tables as typed records (level prices, skins, skill families by
// level, skill pools and qualities, enchant prices, the fairy's shift per hero), read
// once into one FairyTables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/keyed_rows.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::common {
class DataManager;
}

namespace court::modules::forge {

inline constexpr int kFairyTop = 7;
inline constexpr int32_t kRingFeature = 10004;  // the forge view holds the ring
inline constexpr int32_t kFairyFirstSkin = 10001;
inline constexpr int32_t kFairyLevelItem = 51095;
inline constexpr int32_t kFairyLevelItem2 = 51096;
inline constexpr int32_t kFairyEnchantItem = 51097;
inline constexpr int32_t kFairyFamilyFirst = 26001;  // family F: 26001 + 10 x F
inline constexpr int32_t kFairySkillFirst = 25001;   // skills 25001 + 10 x F + (0..4)
inline constexpr int kFairyFamilies = 8;

// fairy_base and fairy_enchant_cost (keyed `lev`): a price at a fairy level.
struct FairyLevelRow {
  int32_t lev = 0;
  std::vector<common::ItemCount> cost;
  int line = 0;
};

// fairy_skin (keyed `id`).
struct FairySkinRow {
  int32_t id = 0;
  std::string shape_id;  // an effect id
  std::string name;
  int32_t quality = 0;
  int32_t get_lev = 0;
  int line = 0;
};

// fairy_index: the families that open at a level.
struct FairyIndexRow {
  int32_t lev = 0;
  std::vector<int32_t> skill;  // family ids
  int line = 0;
};

// fairy_pool: one family's skills with their weights.
struct FairyPoolRow {
  int32_t pool_id = 0;
  int32_t lev = 0;
  int32_t rate = 0;  // read, governs nothing here
  std::vector<common::WeightedChoice> skill;
  int line = 0;
};

// fairy_quality (keyed `id`): a skill's quality.
struct FairyQualityRow {
  int32_t id = 0;
  int32_t quality = 0;
  int line = 0;
};

// fairy_offset: the fairy's shift beside one hero (or one of the five other ids).
struct FairyOffsetRow {
  int32_t hero_id = 0;
  int32_t xoffset = 0, yoffset = 0;
  int32_t battle_xoffset = 0, battle_yoffset = 0;
  int line = 0;
};

const common::TableBinding<FairyLevelRow>& fairy_base_binding();
const common::TableBinding<FairySkinRow>& fairy_skin_binding();
const common::TableBinding<FairyIndexRow>& fairy_index_binding();
const common::TableBinding<FairyPoolRow>& fairy_pool_binding();
const common::TableBinding<FairyQualityRow>& fairy_quality_binding();
const common::TableBinding<FairyLevelRow>& fairy_enchant_cost_binding();
const common::TableBinding<FairyOffsetRow>& fairy_offset_binding();

// Every fairy table, read once. Rows keep file order; keyed lookups find the first
// row holding a key.
struct FairyTables {
  common::KeyedRows<FairyLevelRow> levels;
  common::KeyedRows<FairySkinRow> skins;
  std::vector<FairyIndexRow> index;
  std::vector<FairyPoolRow> pools;
  common::KeyedRows<FairyQualityRow> qualities;
  common::KeyedRows<FairyLevelRow> enchant;
  common::KeyedRows<FairyOffsetRow> offsets;
};

Result<FairyTables> load_fairy_tables(common::DataManager& data);

}  // namespace court::modules::forge
