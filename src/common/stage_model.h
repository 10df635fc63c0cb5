// The stage model every stage dungeon shares: one typed stage record read by column
// name from any stage table, the id rules, chapters in place order, stars, chest keys
// and the chests a chapter's star count opens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/notation.h"
#include "common/table_binding.h"

namespace court::common {

// The stage dungeons, by the word `court dungeon` names them with.
enum class StageKind : uint8_t { normal, memoirist, fashion, dream, love, pet, pet_hard };
inline constexpr StageKind kStageKinds[] = {StageKind::normal, StageKind::memoirist, StageKind::fashion,
                                            StageKind::dream,  StageKind::love,      StageKind::pet,
                                            StageKind::pet_hard};
// "normal", "memoirist", "fashion", "dream", "love", "pet", "pet_hard".
std::string_view stage_kind_name(StageKind kind);
std::optional<StageKind> stage_kind_of(std::string_view word);
// The stage table of a kind ("dungeon_normal", ..., "dungeon_dream_base", "dungeon_love").
std::string_view stage_table_name(StageKind kind);
// The chest table of a kind, or "" for a kind without chests (memoirist, dream, love).
std::string_view chest_table_name(StageKind kind);
bool has_chests(StageKind kind);

// ---- Ids --------------------------------------------------------------------------

// A stage's chapter and its place in the chapter (from 1).
struct StagePlace {
  int32_t chapter = 0;
  int32_t place = 0;
  friend bool operator==(const StagePlace&, const StagePlace&) = default;
};

// The id of place s of chapter c under a kind's rule:
// - normal, memoirist, fashion, pet, pet_hard: 10000 + 1000 x (c - 1) + s;
// - dream: chapter c = 100 x p + d, id 10000 x p + 1000 x (d - 1) + s;
// - love: 100000 + 1000 x (c - 1) + s.
// 0 when c or s lies outside the rule (places 1..999; dream p and d 1..3).
int32_t stage_id_of(StageKind kind, StagePlace at);
// The chapter and place an id names under its kind's rule; nullopt when no chapter
// and place give that id (0, the closing row, gives none).
std::optional<StagePlace> stage_place_of(StageKind kind, int32_t id);

// A dream chapter's place (1-3) and difficulty (1-3): chapter = 100 x place + difficulty.
struct DreamChapter {
  int32_t place = 0;
  int32_t difficulty = 0;
};
std::optional<DreamChapter> dream_chapter_of(int32_t chapter);

// ---- Cell notations of the stage tables ----------------------------------------------

// An extra drop {n,{itemId,count}}: n in 10000 (0..10000), one item group.
struct ExtraDrop {
  int32_t chance = 0;  // per ten thousand
  ItemCount item{0, 0};
  friend bool operator==(const ExtraDrop&, const ExtraDrop&) = default;
};
// The empty string reads as no extra drop.
Result<std::optional<ExtraDrop>> read_extra_drop(std::string_view text);

// A hero gate {heroId,n}: met once the hero has opened awakening level n - 1.
struct HeroGate {
  int32_t hero_id = 0;
  int32_t need = 0;
  // The awakening level that meets the gate.
  int32_t awakening() const { return need - 1; }
  bool met_by(int32_t awakening_level) const { return awakening_level >= need - 1; }
  friend bool operator==(const HeroGate&, const HeroGate&) = default;
};
Result<std::optional<HeroGate>> read_hero_gate(std::string_view text);

// An amount cell that a table may leave empty (the fashion stages' experience,
// honour and attainment): empty reads as none (0), otherwise a whole number >= 0.
Result<int32_t> read_optional_amount(std::string_view text);

// ---- The stage record ------------------------------------------------------------------

// One stage of any stage table. Columns a table lacks stay at their defaults.
struct Stage {
  StageKind kind = StageKind::normal;
  int32_t id = 0;
  int32_t chapter = 0;
  int32_t place = 0;  // from the id rule
  std::string name;
  std::string chapter_name;
  int32_t sex = 0;  // normal only: 0 female storyline, 1 male
  int32_t min_lev = 0;
  std::vector<ItemCount> cost;  // empty and "{0,0}" both read as free
  int32_t max_num = 0;
  int32_t role_exp = 0;     // an empty cell (fashion) reads as none: 0
  int32_t partner_exp = 0;
  int32_t coin = 0;                    // the battle dungeons' `coin`
  std::optional<StarValues> coin_by_stars;  // the fashion dungeon's `coin`
  int32_t honor = 0;
  int32_t attainment = 0;
  std::vector<ItemCount> rare_out;     // empty for no drops
  int32_t show_icon = 0;               // `showIcon`; 0 for none
  int32_t shownpc = 0;                 // tables with the column only; 0 elsewhere
  // Columns of one table each.
  int32_t fashion_subject = 0;        // fashion
  int32_t difficulty = 0;             // dream (`diffculty`)
  std::string rule_text;              // dream, love (`additional_rule_desc`)
  std::optional<HeroGate> gate;       // love (`limit`)
  int32_t front_plot = 0;             // love
  int32_t behind_plot = 0;            // love
  int32_t hero_fashion_id = 0;        // love (read; nothing uses it)
  int32_t pet_hd_exp = 0;             // pet_hard
  std::optional<ExtraDrop> extra_out; // pet_hard
  int line = 0;

  // `coin` for a clear of `stars` (1-3): the star value in the fashion dungeon, the
  // plain `coin` elsewhere; 0 for 0 stars.
  int32_t coin_for(int stars) const;
};

// The binding of a kind's stage table (its columns by name, in the forms of that
// table). Reading fills `kind` and `place` only through load_stages / StageSet.
const TableBinding<Stage>& stage_binding(StageKind kind);

// ---- A dungeon's stages ---------------------------------------------------------------

class StageSet {
 public:
  // Rows whose `id` is 0 (the normal dungeon's closing row) are skipped; `place` is
  // set from each id's rule (0 where the id fits no rule: `court check` reports it).
  StageSet(StageKind kind, std::vector<Stage> rows);
  StageKind kind() const { return kind_; }
  // Every stage in file order, without the skipped rows.
  const std::vector<Stage>& stages() const { return stages_; }

  // The stage of an id; in the normal dungeon `sex` picks the storyline (without
  // it the first row of the id is given: use find_all there).
  const Stage* find(int32_t id, std::optional<int32_t> sex = std::nullopt) const;
  // Every row of an id (two in the normal dungeon, one per sex).
  std::vector<const Stage*> find_all(int32_t id) const;
  // The chapters in ascending order (of one storyline where `sex` is given).
  std::vector<int32_t> chapters(std::optional<int32_t> sex = std::nullopt) const;
  // A chapter's stages in place order; empty for an unknown chapter.
  std::vector<const Stage*> chapter_stages(int32_t chapter, std::optional<int32_t> sex = std::nullopt) const;
  // The chapter's name (its first stage's `chapter_name`), "" for none.
  std::string chapter_name(int32_t chapter, std::optional<int32_t> sex = std::nullopt) const;
  // Every star the chapter can hold: three a stage.
  int32_t stars_possible(int32_t chapter, std::optional<int32_t> sex = std::nullopt) const;
  // The stage's place in its whole dungeon (of its storyline), from 1, in chapter
  // then place order; 0 for a stage not in this set.
  int32_t dungeon_place(const Stage& stage) const;
  // The stage before it in that order (null for the dungeon's first).
  const Stage* stage_before(const Stage& stage) const;

 private:
  StageKind kind_;
  std::vector<Stage> stages_;
};

// A kind's stage table through the loader, as a StageSet.
Result<StageSet> load_stages(DataManager& data, StageKind kind);

// ---- Star chests ---------------------------------------------------------------------

// A chest key "{15,24004}": the chapter and the chest id.
struct ChestKey {
  int32_t chapter = 0;
  int32_t chest_id = 0;
  friend bool operator==(const ChestKey&, const ChestKey&) = default;
};
// Reads a chest key; errors carry the column within the text.
Result<ChestKey> read_chest_key(std::string_view text);
// "{chapter,chestId}", as the tables write it.
std::string chest_key_text(ChestKey key);

// The id of chest k (from 1) of chapter c: 10000 + 1000 x (c - 1) + k in the normal
// and pet dungeons; 10000 + 10 x (c - 1) + k in the fashion dungeon, whose chapter 12
// keeps the shipped 10201, 10302, 10303. 0 for a kind without chests.
int32_t chest_id_of(StageKind kind, int32_t chapter, int32_t k);

// One star chest of a chapter.
struct StarChest {
  ChestKey key;
  int32_t need_star = 0;  // the chapter star count that opens it (an equal count opens)
  std::vector<ItemCount> rewards;
  int line = 0;
};

// The binding of a kind's chest table (`id`, `need_star`, `rewards`); the kind must
// have chests.
const TableBinding<StarChest>& chest_binding(StageKind kind);

class ChestSet {
 public:
  explicit ChestSet(std::vector<StarChest> chests) : chests_(std::move(chests)) {}
  // Every chest in file order (chapter order, then chest order).
  const std::vector<StarChest>& chests() const { return chests_; }
  // The chest of a key, or null.
  const StarChest* find(ChestKey key) const;
  // The chests of a chapter in chest order; none for an unknown chapter.
  std::vector<const StarChest*> chapter_chests(int32_t chapter) const;
  // The chests of a chapter that a star count opens (need_star <= stars).
  std::vector<const StarChest*> opened_by(int32_t chapter, int32_t stars) const;
  // The highest `need_star` of a chapter's chests (0 for none).
  int32_t top_threshold(int32_t chapter) const;

 private:
  std::vector<StarChest> chests_;
};

// A kind's chest table through the loader; an empty set for a kind without chests.
Result<ChestSet> load_chests(DataManager& data, StageKind kind);

// Every stage table and chest table, loaded once.
struct StageTables {
  std::vector<StageSet> stages;  // in kStageKinds order
  std::vector<ChestSet> chests;  // in kStageKinds order (empty sets for kinds without chests)
  static Result<StageTables> load(DataManager& data);
  const StageSet& of(StageKind kind) const { return stages[static_cast<size_t>(kind)]; }
  const ChestSet& chests_of(StageKind kind) const { return chests[static_cast<size_t>(kind)]; }
};

}  // namespace court::common
