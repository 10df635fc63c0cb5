// The story dungeon's content tables (story_dungeon_chapter, story_dungeon_section,
// story_dungeon_reward) and the data both the client and the local service decide by.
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

namespace court::modules::story_dungeon {

// How a chapter rewards its stars: rows of items by star thresholds, or one fashion set.
enum class RewardKind : int32_t { rows = 1, fashion = 2 };

// One set of the fashion reward, by the sex that wears it.
struct SexSet {
  int32_t sex = 0;
  int32_t set_id = 0;
  friend bool operator==(const SexSet&, const SexSet&) = default;
};
// "{0,F},{1,M}": exactly the female set then its male twin (M = F + 10000), or empty.
Result<std::vector<SexSet>> read_sex_sets(std::string_view text);

struct Chapter {
  int32_t id = 0;
  int32_t reward_kind = 0;
  std::vector<SexSet> fashion;
  std::string fashion_name;  // two characters, written one a line
  std::string fashion_desc;
  int line = 0;

  RewardKind kind() const { return static_cast<RewardKind>(reward_kind); }
  // The set of a sex, 0 when the chapter has none.
  int32_t set_of(int sex) const;
};

struct Section {
  int32_t id = 0;
  int32_t chapter = 0;
  std::string name;
  int32_t stars = 0;  // what a first finish credits, 1-3
  std::optional<common::ScreenPoint> pos;  // in the map's plate group
  std::string script;  // a dialogue script
  int line = 0;
};

struct Reward {
  int32_t chapter = 0;
  int32_t stars = 0;  // the threshold
  std::vector<common::ItemCount> reward;
  int line = 0;
};

const common::TableBinding<Chapter>& chapter_binding();
const common::TableBinding<Section>& section_binding();
const common::TableBinding<Reward>& reward_binding();

// Where a section's script cell stands, for the errors of its script.
SourcePos script_cell(common::DataManager& data, int32_t section);

// The three tables read together: chapters in id order, each chapter's sections in
// play order (file order) and its reward rows in file order.
class StoryDungeonData {
 public:
  StoryDungeonData() = default;
  StoryDungeonData(std::vector<Chapter> chapters, std::vector<Section> sections, std::vector<Reward> rewards);
  // The first bad cell fails with its position.
  static Result<StoryDungeonData> load(common::DataManager& data);

  const std::vector<Chapter>& chapters() const { return chapters_; }
  const Chapter* chapter(int32_t id) const;
  // The sections of a chapter in play order (empty for an unknown chapter).
  std::vector<const Section*> sections(int32_t chapter) const;
  const Section* section(int32_t id) const;
  std::vector<const Reward*> rewards(int32_t chapter) const;
  // The stars a chapter's sections can give together.
  int possible_stars(int32_t chapter) const;

 private:
  std::vector<Chapter> chapters_;
  std::vector<Section> sections_;
  std::vector<Reward> rewards_;
};

}  // namespace court::modules::story_dungeon
