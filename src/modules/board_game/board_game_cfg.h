// The board game's tables as records: settings, buffs, explanations, rank sheet,
// the 1000 stages and the two empty drop tables, read and checked as BoardGameData.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/data_check.h"
#include "common/data_manager.h"
#include "common/notation.h"
#include "common/table_binding.h"
#include "modules/board_game/board_game_notation.h"

namespace court::modules::board_game {

// board_game_base: the one row of settings.
struct BoardGameBase {
  int32_t backward = 0;     // stages the climb falls back at a new day
  int32_t reward_num = 0;   // daily rewards a day
  int32_t fight_scope = 0;  // shown; its meaning is open
  int line = 0;
};

// board_game_buff: `num` as written and as read for the row's type.
struct BoardGameBuff {
  int32_t id = 0;
  int32_t type = 0;
  std::string num;
  BuffValue value;  // filled by BoardGameData::load
  std::string name;
  std::string desc;
  int line = 0;
};

// board_game_explain: type 1 an enemy kind, type 2 a hero of the player's side.
struct BoardGameExplain {
  int32_t type = 0;
  int32_t id = 0;
  std::string name;
  std::string desc;
  int line = 0;
};
inline constexpr int32_t kExplainKind = 1;
inline constexpr int32_t kExplainHero = 2;

// board_game_rank: ranks 1-50.
struct BoardGameRank {
  int32_t num = 0;
  std::vector<common::ItemCount> reward;
  int line = 0;
};

// board_game_stage: keyed on id = 10000 + num.
struct BoardGameStage {
  int32_t id = 0;
  int32_t next_id = 0;
  int32_t num = 0;
  std::vector<TeamUnit> team;
  std::vector<common::ItemCount> first_reward;
  std::vector<common::ItemCount> daily_reward;
  int32_t x_coordinate = 0;
  int32_t y_coordinate = 0;
  int line = 0;
};

// board_game_second_drop, board_game_third_drop: no fields, no rows.
struct BoardGameDrop {
  int line = 0;
};

inline constexpr int32_t kStageCount = 1000;
inline constexpr int32_t kFirstStageId = 10001;
inline constexpr int32_t kLastStageId = 11000;
inline constexpr int32_t kRankedPlaces = 50;
inline constexpr int32_t kFirstUnit = 100001;
inline constexpr int32_t kLastUnit = 105000;
inline constexpr int32_t kBoardCurrency = 10031;

const common::TableBinding<BoardGameBase>& board_game_base_binding();
const common::TableBinding<BoardGameBuff>& board_game_buff_binding();
const common::TableBinding<BoardGameExplain>& board_game_explain_binding();
const common::TableBinding<BoardGameRank>& board_game_rank_binding();
const common::TableBinding<BoardGameStage>& board_game_stage_binding();
const common::TableBinding<BoardGameDrop>& board_game_second_drop_binding();
const common::TableBinding<BoardGameDrop>& board_game_third_drop_binding();

// The tables, read and checked: stages in number order (stages[n - 1] is stage n),
// ranks 1-50 in order, every buff's value read for its type.
struct BoardGameData {
  BoardGameBase base;
  std::vector<BoardGameBuff> buffs;
  std::vector<BoardGameExplain> explains;  // file order
  std::vector<BoardGameRank> ranks;
  std::vector<BoardGameStage> stages;

  // Reads and checks the tables; the first fault fails the load at its cell.
  static Result<BoardGameData> load(common::DataManager& data);
};

// Every fault of the board game's tables at its position: one settings row; buff
// values by type; explanation ids in the given order, the shared remark closing
// every type-1 `desc`, type-2 ids among heroes 20001-20075 with an empty `desc`; the
// rank sheet 1-50; stages 10001-11000 with next id + 1, units and cells by rule, x
// rising, item 10031 counts within 24-106 and the given rows; the drop tables empty.
void check_board_game_tables(common::DataManager& data, common::CheckReport& report);

}  // namespace court::modules::board_game
