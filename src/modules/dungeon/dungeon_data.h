// DungeonData: the normal dungeon's star chests (`dungeon_normal_reward`), parsed
// from their chest keys, and the lookups over them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::modules::dungeon {

// A chest key "{15,24004}": the chapter and the chest id.
struct ChestKey {
  int32_t chapter = 0;
  int32_t chest_id = 0;
};
// Reads a chest key; errors carry the column within the text.
Result<ChestKey> read_chest_key(std::string_view text);

// One star chest of a chapter.
struct StarChest {
  ChestKey key;
  int32_t need_star = 0;  // the chapter star count that opens it (an equal count opens)
  std::vector<common::ItemCount> rewards;
  int line = 0;
};

const common::TableBinding<StarChest>& dungeon_normal_reward_binding();

// The chest id of chest k (from 1) of chapter c: 10000 + 1000 x (c - 1) + k.
constexpr int32_t chest_id_of(int32_t chapter, int32_t k) { return 10000 + 1000 * (chapter - 1) + k; }

class DungeonData {
 public:
  static Result<DungeonData> load(common::DataManager& data);
  explicit DungeonData(std::vector<StarChest> chests) : chests_(std::move(chests)) {}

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
};

}  // namespace court::modules::dungeon
