// The star chests of the normal dungeon and their lookups.
#include "modules/dungeon/dungeon_data.h"

#include <algorithm>

#include "modules/dungeon/dungeon_rules.h"

namespace court::modules::dungeon {

// Binds the dungeon tables, loads them into one DungeonData and answers lookups over them. Loading
// stops at the first table that fails and returns its error, so a caller never gets a half-filled
// object from it. The chest lookups build on chapter_chests and return pointers into the object's
// own chests, so they must not outlive it.
const common::TableBinding<StarChest>& dungeon_normal_reward_binding() {
  return common::chest_binding(common::StageKind::normal);
}

const common::TableBinding<DreamDate>& dungeon_dream_date_binding() {
  // Built once, on the first call. Being static, it can be returned by reference.
  static const auto kBinding = [] {
    common::TableBinding<DreamDate> b("dungeon_dream_date");
    b.field<common::CellForm::integer>("id", &DreamDate::id)
        .field<common::CellForm::id_list>("date", &DreamDate::date)
        .field<common::CellForm::id_list>("chapter", &DreamDate::chapter)
        .line(&DreamDate::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<PetRefresh>& dungeon_pet_refresh_binding() {
  static const auto kBinding = [] {
    common::TableBinding<PetRefresh> b("dungeon_pet_refresh");
    b.field<common::CellForm::integer>("pet_free", &PetRefresh::pet_free)
        .field<common::CellForm::item_list>("pet_payfirst", &PetRefresh::pet_payfirst)
        .field<common::CellForm::item_list>("pet_paysecond", &PetRefresh::pet_paysecond)
        .field<common::CellForm::item_list>("pet_paythird", &PetRefresh::pet_paythird)
        .line(&PetRefresh::line);
    return b;
  }();
  return kBinding;
}

Result<DungeonData> DungeonData::load(common::DataManager& data) {
  auto rows = dungeon_normal_reward_binding().load(data);
  if (!rows.ok()) return rows.error();
  DungeonData out(std::move(rows).value());
  // Sets are pushed in kDungeonKinds order, because stages() finds a kind's set by the same index.
  for (common::StageKind k : kDungeonKinds) {
    auto set = common::load_stages(data, k);
    if (!set.ok()) return set.error();
    out.sets_.push_back(std::move(set).value());
  }
  auto pet = common::load_chests(data, common::StageKind::pet);
  if (!pet.ok()) return pet.error();
  out.pet_chests_ = std::move(pet).value();
  auto hard = common::load_chests(data, common::StageKind::pet_hard);
  if (!hard.ok()) return hard.error();
  out.pet_hard_chests_ = std::move(hard).value();
  auto dates = dungeon_dream_date_binding().load(data);
  if (!dates.ok()) return dates.error();
  out.dream_dates_ = std::move(dates).value();
  auto refresh = dungeon_pet_refresh_binding().load(data);
  if (!refresh.ok()) return refresh.error();
  // Checked before front(), which needs at least one row. A second row is an error too.
  if (refresh->size() != 1) {
    return Error("dungeon_pet_refresh holds one row", SourcePos{"dungeon_pet_refresh", 1, 1});
  }
  out.pet_refresh_ = refresh->front();
  return out;
}

const common::StageSet& DungeonData::stages(common::StageKind kind) const {
  static const common::StageSet kNone(common::StageKind::normal, {});
  // The bound is the number of sets loaded, not of kinds, so an object made without load() falls
  // through to the empty set.
  for (size_t i = 0; i < sets_.size(); ++i) {
    if (kDungeonKinds[i] == kind) return sets_[i];
  }
  return kNone;
}

std::vector<int32_t> DungeonData::dream_chapters_open(int32_t weekday) const {
  std::vector<int32_t> out = dream_open_chapters(dream_dates_, weekday);
  // Several rows may open the same chapter on one day. unique() drops only neighbouring repeats,
  // so the sort must come first: {3,1,3} becomes {1,3}.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<const StarChest*> DungeonData::chapter_chests(int32_t chapter) const {
  std::vector<const StarChest*> out;
  for (const StarChest& c : chests_) {
    if (c.key.chapter == chapter) out.push_back(&c);
  }
  // The stable sort keeps file order between chests with equal ids.
  std::stable_sort(out.begin(), out.end(),
                   [](const StarChest* a, const StarChest* b) { return a->key.chest_id < b->key.chest_id; });
  return out;
}

std::vector<const StarChest*> DungeonData::opened_by(int32_t chapter, int32_t stars) const {
  std::vector<const StarChest*> out;
  for (const StarChest* c : chapter_chests(chapter)) {
    // The threshold is inclusive: with chests at 10, 20 and 30 stars, 20 stars open the first two.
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
