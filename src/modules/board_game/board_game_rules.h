// The board game's rules: stages by id or number and the climb's order, the team on
// its grid, unit kinds, explanations, buffs, rank rewards, a stage's strength and
// what a fight costs the side.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "base/result.h"
#include "common/attr.h"
#include "common/notation.h"
#include "modules/board_game/board_game_cfg.h"

namespace court::modules::board_game {

// A stage by its id (10001-11000) or its number (1-1000); none outside.
const BoardGameStage* stage_by_id(const BoardGameData& data, int64_t id);
const BoardGameStage* stage_by_number(const BoardGameData& data, int64_t num);
// A number 1-1000 or an id 10001-11000, as a user types either.
const BoardGameStage* stage_by_number_or_id(const BoardGameData& data, int64_t value);
// The stage `next_id` names; none after 11000.
const BoardGameStage* next_stage(const BoardGameData& data, const BoardGameStage& stage);

// The team on the 3 x 3 grid: grid[cell - 1] is the unit there, 0 an empty cell.
// Cells run 1-3 along the top row, 4-6 the middle, 7-9 the bottom.
using TeamGrid = std::array<int32_t, kGridCells>;
TeamGrid team_grid(const BoardGameStage& stage);

// The explanation row of an id, or none.
const BoardGameExplain* explain_by_id(const BoardGameData& data, int32_t id);
// The kind of enemy unit u (100001-105000): the type-1 explanation row number
// (u - 100001) mod 10 in file order. Another unit is an error.
Result<const BoardGameExplain*> unit_kind(const BoardGameData& data, int64_t unit);
// The heroes of the player's side: the type-2 explanation ids in file order.
std::vector<int32_t> side_heroes(const BoardGameData& data);

// A buff by id, or none.
const BoardGameBuff* buff_by_id(const BoardGameData& data, int32_t id);

// The rank reward of a place: its row for 1-50, none (null) after 50; a rank below 1
// is an error.
Result<const BoardGameRank*> board_rank_reward(const BoardGameData& data, int64_t rank);

// Strength S of stage `num`: 50 x (num + 1), rising by 50 a stage (100 at stage 1,
// 50050 at stage 1000). The service fights it and the command shows it.
int64_t stage_strength(int64_t num);

// Hit points each living hero loses in a won fight: ceil(50 x S / P); 100 (all)
// with no power.
int64_t fight_hp_cost(int64_t power, int64_t strength);

// The side's power: combat power of the role's attributes, each raised by the taken
// type-1 raises (attribute id -> per ten thousand; value x (10000 + raise) / 10000,
// exact), times living heroes / 5, rounded down.
Result<int64_t> side_power(const common::FightRatios& ratios, std::span<const common::AttrValue> attrs,
                           const std::map<int32_t, int32_t>& raises, int living);

// The numbers the climb plays by (ours where no table fixes them).
inline constexpr int kSideHeroes = 5;
inline constexpr int kFullHp = 100;
inline constexpr int kClearsPerOffer = 5;  // after each fifth clear of a day buffs are offered
inline constexpr int kBuffsOffered = 3;
inline constexpr int kRevivedHp = 20;      // the fallen hero a revive brings back

}  // namespace court::modules::board_game
