// The fashion-making activity's tables as typed records: the tiers of each slot, the
// declaration choices, material points, the points ladder, the rank sheet, the story
// steps, the fixed closing time and the activity's dialogues.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"
#include "component/story/dialogue_table.h"
#include "component/story/script.h"

namespace court::common {
class DataManager;
}

namespace court::modules::fashion_making {

// The sub-activity type of the frame's tab (ours).
inline constexpr int32_t kMakingType = 127;
inline constexpr int32_t kSlots = 5;

// Fixed date-time {Y,M,D},{h,m,s}: a real calendar date and a time of day on the
// 24-hour clock.
struct FixedDateTime {
  int32_t year = 0, month = 0, day = 0;
  int32_t hour = 0, minute = 0, second = 0;
  friend bool operator==(const FixedDateTime&, const FixedDateTime&) = default;
};
Result<FixedDateTime> read_fixed_date_time(std::string_view text);
// The moment as seconds since 1970-01-01 00:00 in a zone `zone_offset` seconds east
// of UTC (the game service's zone).
int64_t fixed_unix_seconds(const FixedDateTime& t, int64_t zone_offset);

struct FeastMain {
  int32_t rank = 0;     // the slot 1-5
  int32_t type = 0;     // the slot's part type
  int32_t rank_id = 0;  // the tier from 1
  int32_t male_fashion_id = 0;
  int32_t female_fashion_id = 0;
  std::string desc_female;
  std::string desc_male;
  int32_t is_origin = 0;
  std::vector<common::ItemCount> mun;
  int line = 0;
};

// `type` of a declaration row.
inline constexpr int32_t kTagRow = 1;
inline constexpr int32_t kOccasionRow = 2;
inline constexpr int32_t kPresetTags = 3;
inline constexpr int32_t kPresetOccasions = 4;

struct FeastFeature {
  int32_t type = 0;
  std::vector<int32_t> list;
  int32_t num = 0;
  int line = 0;
};

struct FeastScore {
  int32_t id = 0;  // material item
  int32_t score = 0;
  int line = 0;
};

struct FeastReward {
  std::string desc;
  int32_t score = 0;
  std::vector<common::ItemCount> reward;
  int32_t color = 0;
  int line = 0;
};

struct FeastRank {
  int32_t rank = 0;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

struct FeastStory {
  int32_t id = 0;
  int32_t story = 0;  // dialogue id
  int line = 0;
};

struct FeastTime {
  FixedDateTime time;
  int line = 0;
};

const common::TableBinding<FeastMain>& feast_main_binding();
const common::TableBinding<FeastFeature>& feast_features_binding();
const common::TableBinding<FeastScore>& feast_score_binding();
const common::TableBinding<FeastReward>& feast_reward_binding();
const common::TableBinding<FeastRank>& feast_rank_binding();
const common::TableBinding<FeastStory>& feast_story_binding();
const common::TableBinding<FeastTime>& feast_time_binding();

// The activity's dialogues (`fashion_making_talk`) as a dialogue source.
const common::TableBinding<component::story::DialogueRow>& making_talk_binding();
class MakingTalkSource final : public component::story::DialogueSource {
 public:
  static constexpr std::string_view kName = "fashion_making_talk";
  std::string_view name() const override { return kName; }
  Result<std::vector<component::story::Dialogue>> dialogues(common::DataManager& data) const override;
};

struct MakingTables {
  std::vector<FeastMain> main;
  std::vector<FeastFeature> features;
  std::vector<FeastScore> scores;
  std::vector<FeastReward> ladder;
  std::vector<FeastRank> ranks;
  std::vector<FeastStory> stories;
  FixedDateTime closes;  // the one row of the time table
};
// Every table of the activity; the first that does not read fails (and a time table
// without exactly one row).
Result<MakingTables> load_making_tables(common::DataManager& data);

}  // namespace court::modules::fashion_making
