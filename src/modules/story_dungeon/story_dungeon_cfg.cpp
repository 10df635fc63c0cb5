// Readers of the story dungeon's tables.
#include "modules/story_dungeon/story_dungeon_cfg.h"

#include <algorithm>

namespace court::modules::story_dungeon {

namespace {

Error at(int column, std::string message) {
  Error e{std::move(message)};
  e.pos.line = 1;
  e.pos.column = column;
  return e;
}

}  // namespace

Result<std::vector<SexSet>> read_sex_sets(std::string_view text) {
  auto notation = common::read_notation(text);
  if (!notation.ok()) return notation.error();
  std::vector<SexSet> out;
  // An empty cell is valid and gives no sets, which is what a chapter with reward rows must have.
  if (notation->empty()) return out;
  if (notation->size() != 2) {
    return at(1, "a fashion reward is two groups {0,female set},{1,male set}");
  }
  for (size_t i = 0; i < notation->size(); ++i) {
    const common::NotationValue& g = (*notation)[i];
    if (!g.is_group() || g.items.size() != 2 || !g.items[0].is_integer() || !g.items[1].is_integer()) {
      return at(g.column, "a fashion reward group is {sex,set id}");
    }
    // The index doubles as the expected sex, so {1,...},{0,...} is refused and out[i].sex is equal
    // to i.
    if (g.items[0].integer != static_cast<int64_t>(i)) {
      return at(g.items[0].column, i == 0 ? "the first group is the female set {0,...}"
                                          : "the second group is the male set {1,...}");
    }
    // The upper bound keeps the cast to int32_t lossless and the + 10000 below far from overflow.
    if (g.items[1].integer <= 0 || g.items[1].integer > 999999999) {
      return at(g.items[1].column, "a set id is a positive integer");
    }
    out.push_back({static_cast<int32_t>(i), static_cast<int32_t>(g.items[1].integer)});
  }
  // For example {0,1203},{1,11203} passes, while {1,11204} fails at the column of the second id.
  // Both entries exist here, since the loop either pushed two or returned.
  if (out[1].set_id != out[0].set_id + 10000) {
    return at((*notation)[1].items[1].column, "the male set is the female set + 10000");
  }
  return out;
}

int32_t Chapter::set_of(int sex) const {
  for (const SexSet& s : fashion) {
    if (s.sex == sex) return s.set_id;
  }
  return 0;
}

const common::TableBinding<Chapter>& chapter_binding() {
  // Built on the first call and then shared, so loading, checking and cell positions all use the
  // same column mapping.
  static const auto kBinding = [] {
    common::TableBinding<Chapter> b("story_dungeon_chapter");
    // reward_kind is stored as the plain integer, so a value outside RewardKind can get this far;
    // story_dungeon_faults is what reports it.
    b.field<common::CellForm::integer>("id", &Chapter::id)
        .field<common::CellForm::integer>("reward_kind", &Chapter::reward_kind)
        .field("fashion", "fashion set pair", &read_sex_sets, &Chapter::fashion)
        .field<common::CellForm::text>("fashion_name", &Chapter::fashion_name)
        .field<common::CellForm::text>("fashion_desc", &Chapter::fashion_desc)
        .line(&Chapter::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<Section>& section_binding() {
  static const auto kBinding = [] {
    common::TableBinding<Section> b("story_dungeon_section");
    b.field<common::CellForm::integer>("id", &Section::id)
        .field<common::CellForm::integer>("chapter", &Section::chapter)
        .field<common::CellForm::text>("name", &Section::name)
        .field<common::CellForm::integer>("stars", &Section::stars)
        .field<common::CellForm::screen_point>("pos", &Section::pos)
        .field<common::CellForm::text>("script", &Section::script)
        .line(&Section::line);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<Reward>& reward_binding() {
  static const auto kBinding = [] {
    common::TableBinding<Reward> b("story_dungeon_reward");
    b.field<common::CellForm::integer>("chapter", &Reward::chapter)
        .field<common::CellForm::integer>("stars", &Reward::stars)
        .field<common::CellForm::item_list>("reward", &Reward::reward)
        .line(&Reward::line);
    return b;
  }();
  return kBinding;
}

SourcePos script_cell(common::DataManager& data, int32_t section) {
  auto table = data.get(section_binding().schema().table);
  // The position gets less exact as more is missing: nothing at all without the table, the top of
  // the table's file without the row or column, otherwise the cell itself.
  if (!table.ok()) return {};
  const common::ConfigRow* row = (*table)->find(section);
  const auto column = (*table)->column("script");
  if (!row || !column) return SourcePos{(*table)->path(), 1, 1};
  return (*table)->position(*row, *column);
}

StoryDungeonData::StoryDungeonData(std::vector<Chapter> chapters, std::vector<Section> sections,
                                   std::vector<Reward> rewards)
    : chapters_(std::move(chapters)), sections_(std::move(sections)), rewards_(std::move(rewards)) {
  // Only chapters are sorted. Sections and rewards keep file order, because that order is the play
  // order and the order in which thresholds rise.
  std::stable_sort(chapters_.begin(), chapters_.end(), [](const Chapter& a, const Chapter& b) { return a.id < b.id; });
}

Result<StoryDungeonData> StoryDungeonData::load(common::DataManager& data) {
  // Loading stops at the first table that fails, so a caller gets all three tables or one error.
  auto chapters = chapter_binding().load(data);
  if (!chapters.ok()) return chapters.error();
  auto sections = section_binding().load(data);
  if (!sections.ok()) return sections.error();
  auto rewards = reward_binding().load(data);
  if (!rewards.ok()) return rewards.error();
  return StoryDungeonData(std::move(*chapters), std::move(*sections), std::move(*rewards));
}

const Chapter* StoryDungeonData::chapter(int32_t id) const {
  for (const Chapter& c : chapters_) {
    // With duplicate ids the first in sorted order wins; the stable sort makes that the first in
    // the file.
    if (c.id == id) return &c;
  }
  return nullptr;
}

std::vector<const Section*> StoryDungeonData::sections(int32_t chapter) const {
  std::vector<const Section*> out;
  for (const Section& s : sections_) {
    if (s.chapter == chapter) out.push_back(&s);
  }
  return out;
}

const Section* StoryDungeonData::section(int32_t id) const {
  for (const Section& s : sections_) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

std::vector<const Reward*> StoryDungeonData::rewards(int32_t chapter) const {
  std::vector<const Reward*> out;
  for (const Reward& r : rewards_) {
    if (r.chapter == chapter) out.push_back(&r);
  }
  return out;
}

int StoryDungeonData::possible_stars(int32_t chapter) const {
  int total = 0;
  // Six sections of 3 stars give 18; an unknown chapter has no sections and gives 0.
  for (const Section* s : sections(chapter)) total += s->stars;
  return total;
}

}  // namespace court::modules::story_dungeon
