// The star chests of the normal dungeon and their lookups.
#include "modules/dungeon/dungeon_data.h"

#include <algorithm>

namespace court::modules::dungeon {

Result<ChestKey> read_chest_key(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  auto bad = [&](int column) {
    return Error("a chest key is one group {chapter,chestId}", SourcePos{"", 1, column});
  };
  if (n->size() != 1 || !(*n)[0].is_group() || (*n)[0].items.size() != 2) return bad(1);
  const auto& g = (*n)[0].items;
  for (const auto& v : g) {
    if (!v.is_integer() || v.integer < 1 || v.integer > INT32_MAX) {
      return Error("a chest key holds two positive integers", SourcePos{"", 1, v.column});
    }
  }
  return ChestKey{static_cast<int32_t>(g[0].integer), static_cast<int32_t>(g[1].integer)};
}

const common::TableBinding<StarChest>& dungeon_normal_reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<StarChest> b("dungeon_normal_reward");
    b.field("id", "chest key", &read_chest_key, &StarChest::key)
        .field<common::CellForm::integer>("need_star", &StarChest::need_star)
        .field<common::CellForm::item_list>("rewards", &StarChest::rewards)
        .line(&StarChest::line);
    return b;
  }();
  return kBinding;
}

Result<DungeonData> DungeonData::load(common::DataManager& data) {
  auto rows = dungeon_normal_reward_binding().load(data);
  if (!rows.ok()) return rows.error();
  return DungeonData(std::move(rows).value());
}

std::vector<const StarChest*> DungeonData::chapter_chests(int32_t chapter) const {
  std::vector<const StarChest*> out;
  for (const StarChest& c : chests_) {
    if (c.key.chapter == chapter) out.push_back(&c);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const StarChest* a, const StarChest* b) { return a->key.chest_id < b->key.chest_id; });
  return out;
}

std::vector<const StarChest*> DungeonData::opened_by(int32_t chapter, int32_t stars) const {
  std::vector<const StarChest*> out;
  for (const StarChest* c : chapter_chests(chapter)) {
    if (stars >= c->need_star) out.push_back(c);
  }
  return out;
}

int32_t DungeonData::chapter_star_total(int32_t chapter) const {
  int32_t best = 0;
  for (const StarChest* c : chapter_chests(chapter)) best = std::max(best, c->need_star);
  return best;
}

}  // namespace court::modules::dungeon
