// The stage model: stage records from every stage table, id rules, chapters and chests.
#include "common/stage_model.h"

#include <algorithm>
#include <array>
#include <limits>

namespace court::common {

namespace {

// Reads stage and chest rows, converts between ids and chapter places, and answers lookups over
// the loaded rows. stage_id_of holds each kind's id rule, and stage_place_of inverts it by working
// out a candidate and running the rule forwards again. The bindings join table columns to record
// fields; load_stages and load_chests run them and wrap the rows in StageSet and ChestSet, whose
// lookups return pointers into their own storage. The name table and the stage bindings are
// indexed by StageKind's numeric value, so their order must follow the enum.
constexpr int32_t kMaxPlace = 999;

// An empty `chests` marks a kind without a chest table, and has_chests tests just that.
struct KindNames {
  std::string_view word;
  std::string_view stages;
  std::string_view chests;
};

// A new kind needs an entry here, in stage_binding's array and in make_binding's switch, at the
// position of its enum value.
constexpr std::array<KindNames, 7> kNames = {{
    {"normal", "dungeon_normal", "dungeon_normal_reward"},
    {"memoirist", "dungeon_memoirist", ""},
    {"fashion", "dungeon_fashion", "dungeon_fashion_reward"},
    {"dream", "dungeon_dream_base", ""},
    {"love", "dungeon_love", ""},
    {"pet", "dungeon_pet", "dungeon_pet_reward"},
    {"pet_hard", "dungeon_pet_hard", "dungeon_pet_hd_reward"},
}};

const KindNames& names_of(StageKind kind) { return kNames[static_cast<size_t>(kind)]; }

// A cell reader knows only the cell's text, so the path stays empty and the column counts within
// the cell.
Error notation_error(std::string message, int column) { return Error(std::move(message), SourcePos{"", 1, column}); }

// The upper bound is what makes the later casts to int32_t lossless. is_integer is tested first so
// that a group's number is not looked at.
bool fits_int32(const NotationValue& v, int64_t low) {
  return v.is_integer() && v.integer >= low && v.integer <= std::numeric_limits<int32_t>::max();
}

}  // namespace

std::string_view stage_kind_name(StageKind kind) { return names_of(kind).word; }

// The word must match exactly, upper and lower case included.
std::optional<StageKind> stage_kind_of(std::string_view word) {
  for (StageKind k : kStageKinds) {
    if (names_of(k).word == word) return k;
  }
  return std::nullopt;
}

std::string_view stage_table_name(StageKind kind) { return names_of(kind).stages; }
std::string_view chest_table_name(StageKind kind) { return names_of(kind).chests; }
bool has_chests(StageKind kind) { return !names_of(kind).chests.empty(); }

// ---- Ids --------------------------------------------------------------------------

std::optional<DreamChapter> dream_chapter_of(int32_t chapter) {
  // Chapter 203 splits into place 2 and difficulty 3. Both parts run from 1 to 3, so 104 and 310
  // are refused.
  const int32_t p = chapter / 100;
  const int32_t d = chapter % 100;
  if (chapter < 0 || p < 1 || p > 3 || d < 1 || d > 3) return std::nullopt;
  return DreamChapter{p, d};
}

// Returns 0 for a chapter or place outside the kind's range. No real id is 0, the smallest being
// 10001, and stage_place_of relies on that.
int32_t stage_id_of(StageKind kind, StagePlace at) {
  // Chapters lie 1000 ids apart, so a place above 999 would run into the next chapter's ids.
  if (at.place < 1 || at.place > kMaxPlace) return 0;
  switch (kind) {
    case StageKind::dream: {
      auto dc = dream_chapter_of(at.chapter);
      if (!dc) return 0;
      // Chapter 203, place 5 becomes 20000 + 2000 + 5 = 22005.
      return 10000 * dc->place + 1000 * (dc->difficulty - 1) + at.place;
    }
    case StageKind::love:
      if (at.chapter < 1 || at.chapter > 1000) return 0;
      // Chapter 3, place 7 becomes 100000 + 2000 + 7 = 102007.
      return 100000 + 1000 * (at.chapter - 1) + at.place;
    default:
      // Chapters up to 90 keep the ids below the bond block (100000 on).
      if (at.chapter < 1 || at.chapter > 90) return 0;
      // Chapter 3, place 3 becomes 12003. The highest id, chapter 90 with place 999, is 99999.
      return 10000 + 1000 * (at.chapter - 1) + at.place;
  }
}

// An id has a meaning only together with its kind: 12003 is chapter 3, place 3 in the normal
// dungeon but chapter 103, place 3 in the dream dungeon.
std::optional<StagePlace> stage_place_of(StageKind kind, int32_t id) {
  StagePlace at;
  switch (kind) {
    case StageKind::dream: {
      const int32_t p = id / 10000;
      const int32_t d = (id % 10000) / 1000 + 1;
      at = {100 * p + d, id % 1000};
      break;
    }
    case StageKind::love:
      if (id < 100000) return std::nullopt;
      at = {(id - 100000) / 1000 + 1, id % 1000};
      break;
    default:
      if (id < 10000) return std::nullopt;
      at = {(id - 10000) / 1000 + 1, id % 1000};
      break;
  }
  // Running the rule forwards refuses what the divisions let through: normal 12000 has place 0 and
  // dream 13001 has difficulty 4. The test for id <= 0 is needed because the rule's failure value,
  // 0, would otherwise match an id of 0.
  if (id <= 0 || stage_id_of(kind, at) != id) return std::nullopt;
  return at;
}

// ---- Cell notations ----------------------------------------------------------------

Result<std::optional<ExtraDrop>> read_extra_drop(std::string_view text) {
  // An empty cell is a good value meaning no drop. The Result reports bad text, and the optional
  // inside it reports absence.
  if (text.empty()) return std::optional<ExtraDrop>{};
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  // The shape is settled before items are indexed. "{2500,{30001,2}}" passes and gives chance
  // 2500, item 30001, count 2.
  if (n->size() != 1 || !(*n)[0].is_group() || (*n)[0].items.size() != 2) {
    return notation_error("an extra drop is one group {chance,{itemId,count}}", 1);
  }
  const auto& g = (*n)[0].items;
  if (!fits_int32(g[0], 0) || g[0].integer > 10000) {
    return notation_error("an extra drop's chance is 0 to 10000", g[0].column);
  }
  if (!g[1].is_group() || g[1].items.size() != 2) {
    return notation_error("an extra drop's item is one group {itemId,count}", g[1].column);
  }
  // The error carries the column of the value that failed, so a bad count is told from a bad item
  // id.
  for (const auto& v : g[1].items) {
    if (!fits_int32(v, 1)) return notation_error("an extra drop's item id and count are positive", v.column);
  }
  return std::optional<ExtraDrop>{ExtraDrop{static_cast<int32_t>(g[0].integer),
                                            ItemCount{static_cast<int32_t>(g[1].items[0].integer),
                                                      static_cast<int32_t>(g[1].items[1].integer)}}};
}

Result<std::optional<HeroGate>> read_hero_gate(std::string_view text) {
  // An empty cell means no gate, as with an extra drop.
  if (text.empty()) return std::optional<HeroGate>{};
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  if (n->size() != 1 || !(*n)[0].is_group() || (*n)[0].items.size() != 2) {
    return notation_error("a hero gate is one group {heroId,n}", 1);
  }
  const auto& g = (*n)[0].items;
  for (const auto& v : g) {
    if (!fits_int32(v, 1)) return notation_error("a hero gate holds two positive integers", v.column);
  }
  return std::optional<HeroGate>{HeroGate{static_cast<int32_t>(g[0].integer), static_cast<int32_t>(g[1].integer)}};
}

// An empty cell and "0" both give 0. Only digits pass, so signs, spaces and decimal points are
// refused at their column: "12a" fails at column 3.
Result<int32_t> read_optional_amount(std::string_view text) {
  if (text.empty()) return 0;
  int64_t v = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') {
      return notation_error("an amount is empty or a whole number", static_cast<int>(i) + 1);
    }
    v = v * 10 + (c - '0');
    // Tested after each digit, so v cannot pass 21474836479 and the int64_t does not overflow
    // however long the text is.
    if (v > std::numeric_limits<int32_t>::max()) return notation_error("an amount past 2147483647", 1);
  }
  return static_cast<int32_t>(v);
}

// ---- The stage record ------------------------------------------------------------------

int32_t Stage::coin_for(int stars) const {
  // Star counts outside 1 to 3 pay nothing. Within them, a list of values by stars takes
  // precedence over the flat coin.
  if (stars < 1 || stars > 3) return 0;
  if (coin_by_stars) return coin_by_stars->for_stars(stars);
  return coin;
}

namespace {

using B = TableBinding<Stage>;
constexpr auto kInt = CellForm::integer;

Result<std::optional<StarValues>> read_coin_stars(std::string_view text) { return read_star_values(text); }

// Binds the columns that all kinds share. `line` is the row's line in the file and not a column;
// the checks quote it in messages.
B& head(B& b) {
  return b.field<kInt>("id", &Stage::id)
      .field<kInt>("chapter", &Stage::chapter)
      .field<CellForm::text>("name", &Stage::name)
      .field<CellForm::text>("chapter_name", &Stage::chapter_name)
      .field<kInt>("min_lev", &Stage::min_lev)
      .field<CellForm::item_list>("cost", &Stage::cost)
      .field<kInt>("max_num", &Stage::max_num)
      .field<CellForm::item_list>("rare_out", &Stage::rare_out)
      .field<kInt>("showIcon", &Stage::show_icon)
      .line(&Stage::line);
}

// Binds pay columns that hold plain integers. The fashion table binds its own, since its cells may
// be empty and its coin is a list by stars.
B& battle_pay(B& b) {
  return b.field<kInt>("role_exp", &Stage::role_exp)
      .field<kInt>("partner_exp", &Stage::partner_exp)
      .field<kInt>("coin", &Stage::coin)
      .field<kInt>("honor", &Stage::honor)
      .field<kInt>("attainment", &Stage::attainment);
}

// Shared columns come first, then the kind's own. Fields that a kind does not bind keep the
// defaults of Stage.
B make_binding(StageKind kind) {
  B b(std::string(stage_table_name(kind)));
  head(b);
  switch (kind) {
    case StageKind::normal:
      battle_pay(b).field<kInt>("sex", &Stage::sex);
      break;
    case StageKind::memoirist:
      battle_pay(b).field<kInt>("shownpc", &Stage::shownpc);
      break;
    case StageKind::fashion:
      // The coin column fills coin_by_stars here and leaves Stage::coin at its default, which
      // coin_for takes into account.
      b.field<kInt>("fashion_subject", &Stage::fashion_subject)
          .field("role_exp", "amount or empty", &read_optional_amount, &Stage::role_exp)
          .field("partner_exp", "amount or empty", &read_optional_amount, &Stage::partner_exp)
          .field("coin", "star value list", &read_coin_stars, &Stage::coin_by_stars)
          .field("honor", "amount or empty", &read_optional_amount, &Stage::honor)
          .field("attainment", "amount or empty", &read_optional_amount, &Stage::attainment)
          .field<kInt>("shownpc", &Stage::shownpc);
      break;
    case StageKind::dream:
      battle_pay(b)
          .field<kInt>("diffculty", &Stage::difficulty)
          .field<CellForm::text>("additional_rule_desc", &Stage::rule_text)
          .field<kInt>("shownpc", &Stage::shownpc);
      break;
    case StageKind::love:
      battle_pay(b)
          .field("limit", "hero gate", &read_hero_gate, &Stage::gate)
          .field<kInt>("front_plot", &Stage::front_plot)
          .field<kInt>("behind_plot", &Stage::behind_plot)
          .field<CellForm::text>("additional_rule_desc", &Stage::rule_text)
          .field<kInt>("shownpc", &Stage::shownpc)
          .field<kInt>("hero_fashion_id", &Stage::hero_fashion_id);
      break;
    case StageKind::pet:
      battle_pay(b);
      break;
    case StageKind::pet_hard:
      battle_pay(b)
          .field<kInt>("pet_hd_exp", &Stage::pet_hd_exp)
          .field("extra_out", "extra drop", &read_extra_drop, &Stage::extra_out);
      break;
  }
  return b;
}

}  // namespace

// The bindings are built together on the first call and live until the program ends, so the
// returned reference stays good.
const TableBinding<Stage>& stage_binding(StageKind kind) {
  static const std::array<B, 7> kBindings = {make_binding(StageKind::normal),   make_binding(StageKind::memoirist),
                                             make_binding(StageKind::fashion),  make_binding(StageKind::dream),
                                             make_binding(StageKind::love),     make_binding(StageKind::pet),
                                             make_binding(StageKind::pet_hard)};
  return kBindings[static_cast<size_t>(kind)];
}

// ---- A dungeon's stages ---------------------------------------------------------------

StageSet::StageSet(StageKind kind, std::vector<Stage> rows) : kind_(kind) {
  stages_.reserve(rows.size());
  for (Stage& s : rows) {
    // The closing row is no stage, so the set can be shorter than the rows it was given.
    if (s.id == 0) continue;
    s.kind = kind;
    auto at = stage_place_of(kind, s.id);
    // A row whose id does not fit the rule is kept with place 0, which sorts it ahead of its
    // chapter's real places.
    s.place = at ? at->place : 0;
    stages_.push_back(std::move(s));
  }
}

namespace {
// Only the normal dungeon has storylines; without a `sex`, rows of both pass.
bool same_storyline(StageKind kind, const Stage& s, std::optional<int32_t> sex) {
  return kind != StageKind::normal || !sex || s.sex == *sex;
}
}  // namespace

// Returns the first match in file order. In the normal dungeon both storylines hold the same ids,
// so leaving out `sex` gives whichever stands first; find_all gives both. The pointer is good only
// while the set keeps its rows.
const Stage* StageSet::find(int32_t id, std::optional<int32_t> sex) const {
  for (const Stage& s : stages_) {
    if (s.id == id && same_storyline(kind_, s, sex)) return &s;
  }
  return nullptr;
}

std::vector<const Stage*> StageSet::find_all(int32_t id) const {
  std::vector<const Stage*> out;
  for (const Stage& s : stages_) {
    if (s.id == id) out.push_back(&s);
  }
  return out;
}

std::vector<int32_t> StageSet::chapters(std::optional<int32_t> sex) const {
  std::vector<int32_t> out;
  for (const Stage& s : stages_) {
    if (same_storyline(kind_, s, sex)) out.push_back(s.chapter);
  }
  // unique drops only neighbouring repeats, so the sort has to come first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<const Stage*> StageSet::chapter_stages(int32_t chapter, std::optional<int32_t> sex) const {
  std::vector<const Stage*> out;
  for (const Stage& s : stages_) {
    if (s.chapter == chapter && same_storyline(kind_, s, sex)) out.push_back(&s);
  }
  // Stable, so rows with equal places keep file order, as happens when both storylines are asked
  // for together.
  std::stable_sort(out.begin(), out.end(), [](const Stage* a, const Stage* b) { return a->place < b->place; });
  return out;
}

std::string StageSet::chapter_name(int32_t chapter, std::optional<int32_t> sex) const {
  auto in = chapter_stages(chapter, sex);
  // The name comes from the stage with the lowest place; an unknown chapter gives an empty string.
  return in.empty() ? std::string() : in.front()->chapter_name;
}

int32_t StageSet::stars_possible(int32_t chapter, std::optional<int32_t> sex) const {
  // Without this, a chapter of 5 stages in each storyline would count 10 and give 30 stars, not
  // 15.
  if (kind_ == StageKind::normal && !sex) sex = 0;  // both storylines have the same stages
  return 3 * static_cast<int32_t>(chapter_stages(chapter, sex).size());
}

namespace {
bool earlier(const Stage* a, const Stage* b) {
  return a->chapter != b->chapter ? a->chapter < b->chapter : a->place < b->place;
}
}  // namespace

// Counts the stages ahead of this one in its storyline and adds one. If chapter 1 has 5 stages,
// chapter 2's place 3 is number 8. Membership goes by address, so a copy of a stage gives 0.
int32_t StageSet::dungeon_place(const Stage& stage) const {
  int32_t before = 0;
  bool found = false;
  for (const Stage& s : stages_) {
    if (kind_ == StageKind::normal && s.sex != stage.sex) continue;
    if (&s == &stage) found = true;
    if (earlier(&s, &stage)) ++before;
  }
  return found ? before + 1 : 0;
}

// Keeps the latest of the stages that come before, so the rows need no sorting and a chapter's
// first stage finds the previous chapter's last. The very first stage gives null.
const Stage* StageSet::stage_before(const Stage& stage) const {
  const Stage* best = nullptr;
  for (const Stage& s : stages_) {
    if (kind_ == StageKind::normal && s.sex != stage.sex) continue;
    if (earlier(&s, &stage) && (!best || earlier(best, &s))) best = &s;
  }
  return best;
}

Result<StageSet> load_stages(DataManager& data, StageKind kind) {
  auto rows = stage_binding(kind).load(data);
  if (!rows.ok()) return rows.error();
  return StageSet(kind, std::move(rows).value());
}

// ---- Star chests ---------------------------------------------------------------------

Result<ChestKey> read_chest_key(std::string_view text) {
  auto n = read_notation(text);
  if (!n.ok()) return n.error();
  // There is no pass for an empty cell here, as a chest cannot go without its key. "{3,12001}"
  // reads as chapter 3, chest 12001.
  if (n->size() != 1 || !(*n)[0].is_group() || (*n)[0].items.size() != 2) {
    return notation_error("a chest key is one group {chapter,chestId}", 1);
  }
  const auto& g = (*n)[0].items;
  for (const auto& v : g) {
    if (!fits_int32(v, 1)) return notation_error("a chest key holds two positive integers", v.column);
  }
  return ChestKey{static_cast<int32_t>(g[0].integer), static_cast<int32_t>(g[1].integer)};
}

std::string chest_key_text(ChestKey key) {
  return "{" + std::to_string(key.chapter) + "," + std::to_string(key.chest_id) + "}";
}

// Gives 0 where the kind, chapter or k has no chest. Normal chapter 3, chest 2 is 12002; fashion
// chapter 2, chest 3 is 10013.
int32_t chest_id_of(StageKind kind, int32_t chapter, int32_t k) {
  if (chapter < 1 || k < 1) return 0;
  switch (kind) {
    case StageKind::normal:
    case StageKind::pet:
    case StageKind::pet_hard:
      if (k > kMaxPlace || chapter > 90) return 0;
      return 10000 + 1000 * (chapter - 1) + k;
    case StageKind::fashion: {
      // The shipped chapter 12 chests keep their own ids.
      static constexpr int32_t kChapter12[] = {10201, 10302, 10303};
      // Fashion chapters lie 10 ids apart, so a tenth chest would run into the next chapter's ids.
      if (k > 9) return 0;
      // Has to stand before the refusal of chapters above 11. Chest 2 gives 10302.
      if (chapter == 12) return k <= 3 ? kChapter12[k - 1] : 0;
      if (chapter > 11) return 0;
      return 10000 + 10 * (chapter - 1) + k;
    }
    default:
      return 0;
  }
}

namespace {
// The chest tables share the same columns; only the table name differs.
TableBinding<StarChest> make_chest_binding(StageKind kind) {
  TableBinding<StarChest> b(std::string(chest_table_name(kind)));
  b.field("id", "chest key", &read_chest_key, &StarChest::key)
      .field<CellForm::integer>("need_star", &StarChest::need_star)
      .field<CellForm::item_list>("rewards", &StarChest::rewards)
      .line(&StarChest::line);
  return b;
}
}  // namespace

const TableBinding<StarChest>& chest_binding(StageKind kind) {
  static const std::array<TableBinding<StarChest>, 4> kBindings = {
      make_chest_binding(StageKind::normal), make_chest_binding(StageKind::fashion),
      make_chest_binding(StageKind::pet), make_chest_binding(StageKind::pet_hard)};
  // The array holds only the kinds with chests, so positions are mapped by hand. Kinds without
  // chests land on the normal binding, so ask has_chests first, as load_chests does.
  switch (kind) {
    case StageKind::fashion: return kBindings[1];
    case StageKind::pet: return kBindings[2];
    case StageKind::pet_hard: return kBindings[3];
    default: return kBindings[0];
  }
}

const StarChest* ChestSet::find(ChestKey key) const {
  for (const StarChest& c : chests_) {
    if (c.key == key) return &c;
  }
  return nullptr;
}

std::vector<const StarChest*> ChestSet::chapter_chests(int32_t chapter) const {
  std::vector<const StarChest*> out;
  for (const StarChest& c : chests_) {
    if (c.key.chapter == chapter) out.push_back(&c);
  }
  // Chest order is file order within a chapter: the fashion chapter 12 ids are not
  // a plain rising sequence of the rule, so the file decides.
  return out;
}

std::vector<const StarChest*> ChestSet::opened_by(int32_t chapter, int32_t stars) const {
  std::vector<const StarChest*> out;
  for (const StarChest* c : chapter_chests(chapter)) {
    // The threshold is inclusive: 15 stars open a chest that needs 15.
    if (stars >= c->need_star) out.push_back(c);
  }
  return out;
}

// Takes the maximum, so it does not depend on thresholds rising. A chapter without chests gives 0.
int32_t ChestSet::top_threshold(int32_t chapter) const {
  int32_t best = 0;
  for (const StarChest* c : chapter_chests(chapter)) best = std::max(best, c->need_star);
  return best;
}

Result<ChestSet> load_chests(DataManager& data, StageKind kind) {
  // A kind without chests yields an empty set and no error, so StageTables::load can treat all
  // kinds alike.
  if (!has_chests(kind)) return ChestSet({});
  auto rows = chest_binding(kind).load(data);
  if (!rows.ok()) return rows.error();
  return ChestSet(std::move(rows).value());
}

// Adds one stage set and one chest set per kind, so both vectors share the order of kStageKinds.
// The first failure abandons the whole load.
Result<StageTables> StageTables::load(DataManager& data) {
  StageTables t;
  for (StageKind k : kStageKinds) {
    auto s = load_stages(data, k);
    if (!s.ok()) return s.error();
    t.stages.push_back(std::move(s).value());
    auto c = load_chests(data, k);
    if (!c.ok()) return c.error();
    t.chests.push_back(std::move(c).value());
  }
  return t;
}

}  // namespace court::common
