// The board game's rules over its checked tables.
#include "modules/board_game/board_game_rules.h"

#include <string>

#include "common/battle.h"

namespace court::modules::board_game {

// Answers the climb's questions from tables already loaded and does its fight arithmetic. Stages
// and ranks are reached by position, so row n must hold stage or rank n, while explanations and
// buffs are searched by id. Returned pointers refer into the caller's BoardGameData and last only
// while its vectors stay unchanged. stage_strength and side_power yield the two figures that
// fight_hp_cost weighs.
const BoardGameStage* stage_by_number(const BoardGameData& data, int64_t num) {
  if (num < 1 || num > static_cast<int64_t>(data.stages.size())) return nullptr;
  return &data.stages[static_cast<size_t>(num - 1)];
}

const BoardGameStage* stage_by_id(const BoardGameData& data, int64_t id) {
  if (id < kFirstStageId || id > kLastStageId) return nullptr;  // also keeps the subtraction in range
  return stage_by_number(data, id - (kFirstStageId - 1));
}

const BoardGameStage* stage_by_number_or_id(const BoardGameData& data, int64_t value) {
  // Values between the last number and the first id, such as 5000, take the number branch and find
  // nothing in a table of 1000 stages.
  return value >= kFirstStageId ? stage_by_id(data, value) : stage_by_number(data, value);
}

const BoardGameStage* next_stage(const BoardGameData& data, const BoardGameStage& stage) {
  return stage_by_id(data, stage.next_id);
}

TeamGrid team_grid(const BoardGameStage& stage) {
  TeamGrid grid{};
  // The cell must be 1-9, as read_team_layout ensures, because the array index is not checked.
  // Cell 4 lands at index 3, the start of the middle row.
  for (const TeamUnit& u : stage.team) grid[static_cast<size_t>(u.cell - 1)] = u.unit_id;
  return grid;
}

const BoardGameExplain* explain_by_id(const BoardGameData& data, int32_t id) {
  for (const BoardGameExplain& e : data.explains) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

Result<const BoardGameExplain*> unit_kind(const BoardGameData& data, int64_t unit) {
  if (unit < kFirstUnit || unit > kLastUnit) {
    return Error("unit " + std::to_string(unit) + ": enemy units run " + std::to_string(kFirstUnit) + "-" +
                 std::to_string(kLastUnit));
  }
  std::vector<const BoardGameExplain*> kinds;
  for (const BoardGameExplain& e : data.explains) {
    if (e.type == kExplainKind) kinds.push_back(&e);
  }
  // An empty list would make the modulo below divide by zero.
  if (kinds.empty()) return Error("no enemy kind is explained");
  // Kinds repeat along the unit ids: with ten kinds, unit 100013 has offset 12 and takes index 2,
  // the third kind. The range test above keeps the offset from going negative.
  return kinds[static_cast<size_t>((unit - kFirstUnit) % static_cast<int64_t>(kinds.size()))];
}

std::vector<int32_t> side_heroes(const BoardGameData& data) {
  std::vector<int32_t> out;
  for (const BoardGameExplain& e : data.explains) {
    if (e.type == kExplainHero) out.push_back(e.id);
  }
  return out;
}

const BoardGameBuff* buff_by_id(const BoardGameData& data, int32_t id) {
  for (const BoardGameBuff& b : data.buffs) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

Result<const BoardGameRank*> board_rank_reward(const BoardGameData& data, int64_t rank) {
  if (rank < 1) return Error("rank " + std::to_string(rank) + ": ranks start at 1");
  // A place past the table is a success holding null, so callers must test the pointer as well as
  // the result.
  if (rank > static_cast<int64_t>(data.ranks.size())) return static_cast<const BoardGameRank*>(nullptr);
  return &data.ranks[static_cast<size_t>(rank - 1)];
}

int64_t stage_strength(int64_t num) { return 50 * (num + 1); }

int64_t fight_hp_cost(int64_t power, int64_t strength) {
  if (power <= 0) return kFullHp;
  const common::BattleWide num = static_cast<common::BattleWide>(50) * strength;
  // Adding power - 1 rounds the division up: strength 100 against power 3000 gives (5000 + 2999) /
  // 3000 = 2.
  const common::BattleWide cost = (num + power - 1) / power;
  if (cost < 0) return 0;  // no strength to meet
  return cost > kFullHp ? kFullHp : static_cast<int64_t>(cost);
}

Result<int64_t> side_power(const common::FightRatios& ratios, std::span<const common::AttrValue> attrs,
                           const std::map<int32_t, int32_t>& raises, int living) {
  if (living < 0 || living > kSideHeroes) return Error("living heroes run 0-5, not " + std::to_string(living));
  Decimal total;
  for (const common::AttrValue& a : attrs) {
    auto ratio = ratios.ratio(a.attr_id);
    if (!ratio) return Error("attribute " + std::to_string(a.attr_id) + " has no combat-power ratio");
    const auto raise = raises.find(a.attr_id);
    // A raise of 500 makes 10500 units at four decimals, a factor of 1.05. Raises for attributes
    // missing from `attrs` have no effect.
    const int64_t per = 10000 + (raise == raises.end() ? 0 : raise->second);
    auto raised = Decimal(a.value).multiply(Decimal::from_units(per, 4));
    if (!raised.ok()) return raised.error();
    auto weighted = raised->multiply(*ratio);
    if (!weighted.ok()) return weighted.error();
    auto sum = total.add(*weighted);
    if (!sum.ok()) return sum.error();
    total = *sum;
  }
  auto share = total.multiply(Decimal(living));
  if (!share.ok()) return share.error();
  // Multiplying by the living heroes before this one division keeps rounding to a single step: a
  // total of 1001 with 3 living gives 3003 / 5, floored to 600.
  auto side = share->divide(Decimal(kSideHeroes), 0, Rounding::floor);
  if (!side.ok()) return side.error();
  return side->to_integer(Rounding::floor);
}

}  // namespace court::modules::board_game
