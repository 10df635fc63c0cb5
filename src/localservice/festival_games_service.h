// What the festival games' handlers (festival_games_requests.cpp) decide by: the
// tables read once, as the rules take them, and the names of the ledgers they keep.
#pragma once

#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/operate_sheets.h"
#include "modules/festival_games/active_ladder.h"
#include "modules/festival_games/cake.h"
#include "modules/festival_games/card_flip.h"
#include "modules/festival_games/climb.h"
#include "modules/festival_games/games_cfg.h"
#include "modules/festival_games/games_sheets.h"
#include "platform/sqlite_db.h"
#include "service/game_service.h"

namespace court::localservice {

// The ladders claimed by operate_claim, by their tables' names (a row is its threshold).
inline constexpr const char* kActiveTable = "festival_act_active_reward";
inline constexpr const char* kCakeTable = "festival_act_cake_prog";
inline constexpr const char* kClimbTable = "festival_act_climb_reward";
// The frame's counters the section keeps per run: the grams handed in (the cake's
// progress and score), the cakes handed in and the height climbed (metres).
inline constexpr const char* kCakeCounter = "festival_cake";
inline constexpr const char* kCakesCounter = "festival_cakes";
inline constexpr const char* kClimbCounter = "festival_climb";

struct FestivalGamesRules {
  modules::festival_games::GamesTables tables;
  std::vector<common::LadderRow> active_ladder;
  std::vector<common::LadderRow> cake_ladder;
  std::vector<common::LadderRow> climb_ladder;
};

// Reads the section's tables; an error when one does not read.
Result<FestivalGamesRules> festival_games_rules(common::DataManager& data);

// The counter a ranked run's type ranks by (cake, climb), null for the others.
const char* festival_games_counter(int32_t type);

// Ranks an ended cake or climb run's entrants, credits each placed one its place's
// reward and adds their RankingPaid notices. Opens no transaction: the caller's holds it.
Status pay_festival_games_ranking(platform::SqliteDb& db, const FestivalGamesRules& rules,
                                  const service::OperateRun& run, int utc_offset_minutes,
                                  std::vector<service::Notice>& notices);

}  // namespace court::localservice
