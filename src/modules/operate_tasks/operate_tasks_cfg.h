// The task lists' tables as typed records: the summer pass, the seven-day targets
// and the sign-in calendar, the returning-player event, the festival task lists and
// the festival cooking tasks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/result.h"
#include "common/notation.h"
#include "common/operate_sheets.h"
#include "common/table_binding.h"
#include "common/window_id.h"

namespace court::common {
class DataManager;
}

namespace court::modules::operate_tasks {

// Sub-activity types of the frame's tabs. No table numbers these activities: ours,
// after the frame's and the prize draws' own (101-112, 114).
inline constexpr int32_t kSummerPass = 115;
inline constexpr int32_t kSevenDay = 116;
inline constexpr int32_t kReturning = 117;
inline constexpr int32_t kPhoenixTokens = 118;
inline constexpr int32_t kSetWord = 119;
inline constexpr int32_t kLotteryTree = 120;
inline constexpr int32_t kFoodFestival = 121;
// The sign-in keeps the frame's own type 19 (its totals and remedy price live there).
inline constexpr int32_t kSignIn = 19;

// ---- Summer pass ----------------------------------------------------------------

struct PassParam {
  int32_t sub_id = 0;
  std::string name;
  int32_t value_int = 0;
  std::string value_term;
  int line = 0;
};

struct PassLevel {
  int32_t sub_id = 0;
  int32_t lev = 0;
  int32_t exp = 0;  // experience from this level to the next; 0 at the top
  std::vector<common::ItemCount> com_reward;
  std::vector<common::ItemCount> adv_reward;
  int line = 0;
};

// Tabs of the pass's tasks.
inline constexpr int32_t kDailyTab = 1;
inline constexpr int32_t kWeeklyTab = 2;
inline constexpr int32_t kFinalTab = 3;

struct PassTask {
  int32_t sub_id = 0;
  int32_t id = 0;
  int32_t label = 0;
  std::string label_text;
  int32_t day = 0;
  int32_t type = 0;
  std::string title;
  std::optional<common::ProgressText> desc;
  int32_t num = 0;
  int32_t rewards = 0;  // pass experience
  common::WindowId jump;
  int line = 0;
};

// ---- Seven-day targets and sign-in -------------------------------------------------

struct TargetTask {
  int32_t id = 0;
  int32_t type = 0;
  int32_t day = 0;
  int32_t label = 0;
  std::string label_text;
  std::string desc;
  int32_t num = 0;
  std::vector<common::ItemCount> rewards;
  common::WindowId jump;
  int line = 0;
};

struct TargetChest {
  int32_t num = 0;
  std::vector<common::ItemCount> rewards;
  int line = 0;
};

struct TargetPack {
  int32_t id = 0;
  int32_t base = 0;
  std::string name;
  int32_t num = 0;
  int32_t index = 0;
  int32_t vip = 0;
  int32_t price_origin = 0;
  int32_t price = 0;
  int32_t rule = 0;  // the day it is sold
  int32_t limit = 0;
  int line = 0;
};

struct SignDay {
  int32_t month = 0;
  int32_t day = 0;
  std::vector<common::ItemCount> reward;
  int32_t vip_lev = 0;
  int line = 0;
};

// ---- Returning players ---------------------------------------------------------------

struct ComebackGift {
  int32_t id = 0;
  std::vector<common::ItemCount> reward;
  std::vector<common::ItemCount> show_reward;
  int line = 0;
};

struct ComebackSign {
  int32_t id = 0;
  std::string desc;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

struct ComebackTask {
  int32_t id = 0;
  std::optional<common::ProgressText> desc;  // the target stands only here
  std::vector<common::ItemCount> reward;
  int32_t task_type = 0;
  int line = 0;
};

struct ComebackVipGift {
  int32_t id = 0;
  std::string desc;
  int32_t vip_lev = 0;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

struct ComebackPersuade {
  int32_t id = 0;
  std::string desc;
  std::vector<common::ItemCount> reward;
  int32_t num_need = 0;
  int line = 0;
};

// ---- Festival task lists ---------------------------------------------------------------

struct PhoenixTask {
  int32_t id = 0;
  std::optional<common::ProgressText> cond_desc;
  std::string task_name;
  std::optional<Decimal> finish_conds;
  std::vector<common::ItemCount> reward;
  common::WindowId function_id;
  int32_t activity_days = 0;  // 1-7, or 9999 every day
  int line = 0;
};

struct SetwordTask {
  int32_t id = 0;
  std::optional<common::ProgressText> cond_desc;
  std::string task_name;
  int32_t task_type = 0;
  std::string task_title;
  std::optional<Decimal> finish_conds;
  std::vector<common::ItemCount> reward;
  common::WindowId function_id;
  int line = 0;
};

// A lottery-tree task's pay: points (a number string) or an item list, by its type.
struct PointsOrItems {
  std::optional<int64_t> points;
  std::vector<common::ItemCount> items;
  friend bool operator==(const PointsOrItems&, const PointsOrItems&) = default;
};
// "10" reads as points, "{60059,15},..." as items; anything else fails.
Result<PointsOrItems> read_points_or_items(std::string_view text);
// The lottery-tree type that pays item lists; every other pays points.
inline constexpr int32_t kTreeItemsType = 5;

struct TreeTask {
  int32_t id = 0;
  int32_t type = 0;
  std::optional<common::ProgressText> desc;
  int32_t time = 0;  // the target
  PointsOrItems num;
  common::WindowId jump;
  int line = 0;
};

// ---- Festival cooking ------------------------------------------------------------------

// A row of the daily tasks or of the series (the two tables share their columns).
struct CookingTask {
  int32_t id = 0;
  int32_t group_id = 0;
  std::string name;
  std::optional<common::ProgressText> desc;
  int32_t type = 0;
  int32_t point = 0;
  std::vector<common::ItemCount> reward;
  int32_t count = 0;
  int line = 0;
};

struct CookingLadderRow {
  int32_t num = 0;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

struct CookingRankRow {
  int32_t rank = 0;
  std::vector<common::ItemCount> reward;
  int32_t limit = 0;
  int line = 0;
};

// ---- Bindings ----------------------------------------------------------------------------

const common::TableBinding<PassParam>& pass_misc_binding();
const common::TableBinding<PassLevel>& pass_reward_binding();
const common::TableBinding<PassTask>& pass_task_binding();
const common::TableBinding<TargetTask>& target_task_binding();
const common::TableBinding<TargetChest>& target_schedule_binding();
const common::TableBinding<TargetPack>& target_shop_binding();
const common::TableBinding<SignDay>& sign_binding();
const common::TableBinding<ComebackGift>& comeback_gift_binding();
const common::TableBinding<ComebackSign>& comeback_sign_binding();
const common::TableBinding<ComebackTask>& comeback_task_binding();
const common::TableBinding<ComebackVipGift>& comeback_vip_gift_binding();
const common::TableBinding<ComebackPersuade>& comeback_persuade_binding();
const common::TableBinding<PhoenixTask>& phoenix_task_binding();
const common::TableBinding<SetwordTask>& setword_task_binding();
const common::TableBinding<TreeTask>& tree_task_binding();
const common::TableBinding<CookingTask>& cooking_daily_binding();
const common::TableBinding<CookingTask>& cooking_progress_binding();
const common::TableBinding<CookingLadderRow>& cooking_reward_binding();
const common::TableBinding<CookingRankRow>& cooking_rank_binding();

// Every table of the feature, read whole (the region's variants where the loader
// has them). A table that does not load or read fails the whole read.
struct OperateTasksCfg {
  std::vector<PassParam> pass_params;
  std::vector<PassLevel> pass_levels;
  std::vector<PassTask> pass_tasks;
  std::vector<TargetTask> targets;
  std::vector<TargetChest> chests;
  std::vector<TargetPack> packs;
  std::vector<SignDay> sign_days;
  std::vector<ComebackGift> comeback_gifts;
  std::vector<ComebackSign> comeback_signs;
  std::vector<ComebackTask> comeback_tasks;
  std::vector<ComebackVipGift> comeback_vip_gifts;
  std::vector<ComebackPersuade> comeback_persuade;
  std::vector<PhoenixTask> phoenix_tasks;
  std::vector<SetwordTask> setword_tasks;
  std::vector<TreeTask> tree_tasks;
  std::vector<CookingTask> cooking_daily;
  std::vector<CookingTask> cooking_progress;
  std::vector<CookingLadderRow> cooking_ladder;
  std::vector<CookingRankRow> cooking_rank;

  static Result<OperateTasksCfg> load(common::DataManager& data);
};

}  // namespace court::modules::operate_tasks
