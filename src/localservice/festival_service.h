// What the festival section's handlers (festival_*.cpp) share: the tables they decide
// by and the section's state in the service's file (step_festival). No store method
// opens a transaction: a handler wraps one decision in one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/operate_sheets.h"
#include "modules/fashion_making/making_cfg.h"
#include "modules/festival_dungeon/festival_dungeon_cfg.h"
#include "modules/festival_dungeon/festival_dungeon_rules.h"
#include "modules/festival_shop/shop_cfg.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

// The runs' sub-activity types (act_sub_tab).
inline constexpr int32_t kFestivalDungeonRun = 124;
inline constexpr int32_t kDiscountShopRun = 125;
inline constexpr int32_t kChoseSaleShopRun = 126;
inline constexpr int32_t kMakingRun = 127;

// The table whose rows `operate_claim` pays for the making ladder.
inline constexpr const char* kMakingLadderTable = "festival_act_fashion_feast_reward";

struct FestivalRules {
  modules::festival_dungeon::FestivalDungeonData dungeon;
  modules::festival_shop::ShopTables shop;
  modules::fashion_making::MakingTables making;
};

// A role's design in a making run, as stored.
struct StoredDesign {
  std::map<int32_t, std::vector<int32_t>> made;  // slot -> tiers made, ascending
  std::map<int32_t, int32_t> chosen;             // slot -> the tier chosen to show
  int64_t points = 0;
  int64_t points_at = 0;    // when the points last rose
  int64_t declared_at = 0;  // 0: not declared
  std::vector<int32_t> tags;
  std::vector<int32_t> occasions;
};

class FestivalStore {
 public:
  explicit FestivalStore(platform::SqliteDb& db) : db_(&db) {}

  // The role's stages of a dungeon run.
  Result<std::vector<modules::festival_dungeon::StageResult>> stages(int64_t role_id, int32_t sub_id);
  // Writes a stage; `score_at` is kept unless the best score rose (then it is `at`).
  Status put_stage(int64_t role_id, int32_t sub_id, const modules::festival_dungeon::StageResult& stage, int64_t at);
  // Each role's sum of best stage scores in the run and when it last rose (roles at 0 left out).
  Result<std::vector<common::RankEntrant>> dungeon_entrants(int32_t sub_id);

  // Discount cards held, by card (none of count 0).
  Result<std::map<int32_t, int64_t>> cards(int64_t role_id);
  Status set_card(int64_t role_id, int32_t card_id, int64_t count);

  Result<StoredDesign> design(int64_t role_id, int32_t sub_id);
  Status add_tier(int64_t role_id, int32_t sub_id, int32_t slot, int32_t tier, int64_t at);
  Status choose_tier(int64_t role_id, int32_t sub_id, int32_t slot, int32_t tier);
  // The points, when they rose, and the declaration.
  Status put_design(int64_t role_id, int32_t sub_id, const StoredDesign& design);
  // The declared designs of the run: points, reached at the later of the declaration
  // and the points' last rise.
  Result<std::vector<common::RankEntrant>> making_entrants(int32_t sub_id);

 private:
  platform::SqliteDb* db_;
};

// "2,5,10" of ids, and back (an empty text: none).
std::string id_list_text(const std::vector<int32_t>& ids);
std::vector<int32_t> id_list_of(const std::string& text);

}  // namespace court::localservice
