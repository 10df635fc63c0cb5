// DungeonData: the dungeon folder's tables (the normal, dream, bond, pet and pet hard
// stages, their star chests, the dream days and the pet refresh prices) and the
// lookups over them; DungeonConstants: the fixed numbers of the folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/notation.h"
#include "common/stage_model.h"
#include "common/table_binding.h"

namespace court::modules::dungeon {

using common::ChestKey;
using common::read_chest_key;
using common::StarChest;

const common::TableBinding<StarChest>& dungeon_normal_reward_binding();

struct DungeonConstants {
  static constexpr int32_t kEntryCurrency = 10002;  // what stage entries cost
  static constexpr int32_t kNormalKind = 1;         // "win_DungeonChapterView_1"
  static constexpr int32_t kNormalChapters = 15;
  static constexpr int32_t kChestsPerChapter = 4;   // normal, pet and pet hard
  static constexpr int32_t kPetTicket = 51111;
  static constexpr int32_t kWeekdays = 7;           // dream days: 1 Monday .. 7 Sunday
};

// A row of `dungeon_dream_date`: a place, the dream weekdays it is open on, and the
// chapters open on those days.
struct DreamDate {
  int32_t id = 0;
  std::vector<int32_t> date;
  std::vector<int32_t> chapter;
  int line = 0;
};
const common::TableBinding<DreamDate>& dungeon_dream_date_binding();

// The one row of `dungeon_pet_refresh`: free refreshes, then the three paid prices.
struct PetRefresh {
  int32_t pet_free = 0;
  std::vector<common::ItemCount> pet_payfirst;
  std::vector<common::ItemCount> pet_paysecond;
  std::vector<common::ItemCount> pet_paythird;
  int line = 0;
};
const common::TableBinding<PetRefresh>& dungeon_pet_refresh_binding();

// The stage kinds this folder holds.
inline constexpr common::StageKind kDungeonKinds[] = {common::StageKind::normal, common::StageKind::dream,
                                                      common::StageKind::love, common::StageKind::pet,
                                                      common::StageKind::pet_hard};

// The chest id of chest k (from 1) of chapter c: 10000 + 1000 x (c - 1) + k.
constexpr int32_t chest_id_of(int32_t chapter, int32_t k) { return 10000 + 1000 * (chapter - 1) + k; }

class DungeonData {
 public:
  // Every table of the folder.
  static Result<DungeonData> load(common::DataManager& data);
  DungeonData() = default;
  // The normal dungeon's chests alone (the other tables empty).
  explicit DungeonData(std::vector<StarChest> chests) : chests_(std::move(chests)) {}

  // The stages of a kind of this folder (an empty set for another kind).
  const common::StageSet& stages(common::StageKind kind) const;
  // The star chests of the pet and pet hard dungeons (the normal ones: chests()).
  const common::ChestSet& pet_chests(bool hard) const { return hard ? pet_hard_chests_ : pet_chests_; }
  const std::vector<DreamDate>& dream_dates() const { return dream_dates_; }
  // The dream chapters open on a dream weekday (1 Monday .. 7 Sunday), ascending.
  std::vector<int32_t> dream_chapters_open(int32_t weekday) const;
  const PetRefresh& pet_refresh() const { return pet_refresh_; }

  // Every chest in file order (chapter order, then chest order).
  const std::vector<StarChest>& chests() const { return chests_; }
  // The chests of a chapter in chest order; none for an unknown chapter.
  std::vector<const StarChest*> chapter_chests(int32_t chapter) const;
  // The chests of a chapter that a star count opens.
  std::vector<const StarChest*> opened_by(int32_t chapter, int32_t stars) const;
  // Every star of a chapter: the highest `need_star` of its chests (0 for none).
  int32_t chapter_star_total(int32_t chapter) const;

 private:
  std::vector<StarChest> chests_;
  std::vector<common::StageSet> sets_;  // kDungeonKinds order, filled by load()
  common::ChestSet pet_chests_{{}};
  common::ChestSet pet_hard_chests_{{}};
  std::vector<DreamDate> dream_dates_;
  PetRefresh pet_refresh_;
};

}  // namespace court::modules::dungeon
