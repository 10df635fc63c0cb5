// The achievement tables (`achievement_base`, `achievement_reward`) as records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"
#include "common/window_id.h"

namespace court::modules::achievement {

// What a step asks for: a progress text when it holds "%", otherwise plain text.
struct AchievementText {
  std::string text;
  std::optional<common::ProgressText> progress;
};
// Errors carry the column within the text.
Result<AchievementText> read_achievement_text(std::string_view text);

struct Achievement {  // achievement_base
  int32_t id = 0;
  int32_t group_id = 0;
  std::string name;
  AchievementText desc;
  int32_t type = 0;
  int32_t point = 0;
  std::vector<common::ItemCount> reward;
  int32_t count = 0;
  std::string res_url;
  common::WindowId jump;
  int line = 0;
};

struct AchievementTier {  // achievement_reward
  int32_t id = 0;
  int32_t point = 0;
  std::vector<common::ItemCount> reward;
  int32_t title = 0;
  int line = 0;
};

const common::TableBinding<Achievement>& achievement_base_binding();
const common::TableBinding<AchievementTier>& achievement_reward_binding();

struct AchievementTables {
  std::vector<Achievement> achievements;
  std::vector<AchievementTier> tiers;
  static Result<AchievementTables> load(common::DataManager& data);
};

}  // namespace court::modules::achievement
