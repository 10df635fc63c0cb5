// The board game's rules and notations: stages by number and by id, the climb's order,
// the team on its grid, unit kinds, buff values and team layouts with bad cells, rank
// rewards, and what a fight costs the side.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/attr.h"
#include "common/data_manager.h"
#include "modules/board_game/board_game_rules.h"
#include "modules/shipped_tables.h"

namespace court::modules::board_game {
namespace {

// Checks the stage ladder, unit kinds, rank rewards, cell parsers and fight arithmetic against
// fixed expectations. Most tests walk a local array of cases in which an empty optional, a zero or
// a -1 often marks input that is refused or finds nothing, and they stream the input into the
// assertion so a failing row can be told from its neighbours. Lookups read the one data set behind
// shipped(), the side power test loads its ratios through data_manager(), and the parsers and
// strength formulas work from their arguments alone.
common::DataManager& data_manager() {
  static common::DataManager dm(common::default_data_dir(), Region::zh_cn);
  return dm;
}

const BoardGameData& shipped() { return rules_test::shipped_tables<BoardGameData>(); }

// A value from 1 to 1000 is read as a stage number and one from 10001 to 11000 as an id, so the
// ranges never overlap and one argument can carry either. Both 1 and 10001 reach stage 1, whose
// successor is 10002; 10000 and 11001 lie just outside the id range and find nothing.
TEST(BoardStages, ByNumberAndByIdAndTheClimbsEnd) {
  struct Case {
    int64_t value;
    std::optional<int32_t> num;  // none: no stage
    std::optional<int32_t> next;  // the id of the next stage; none: the ladder ends
  };
  const Case cases[] = {
      {1, 1, 10002},         {10001, 1, 10002},      {2, 2, 10003},    {999, 999, 11000}, {1000, 1000, std::nullopt},
      {11000, 1000, std::nullopt}, {0, std::nullopt, {}}, {1001, std::nullopt, {}}, {10000, std::nullopt, {}},
      {11001, std::nullopt, {}},   {-1, std::nullopt, {}}, {INT64_MAX, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const BoardGameStage* s = stage_by_number_or_id(shipped(), c.value);
    if (!c.num) {
      EXPECT_EQ(s, nullptr) << c.value;
      continue;
    }
    // Fatal, because the lines below dereference the pointer.
    ASSERT_NE(s, nullptr) << c.value;
    EXPECT_EQ(s->num, *c.num) << c.value;
    EXPECT_EQ(s->id, 10000 + *c.num) << c.value;
    const BoardGameStage* next = next_stage(shipped(), *s);
    if (c.next) {
      ASSERT_NE(next, nullptr) << c.value;
      EXPECT_EQ(next->id, *c.next);
    } else {
      // The last stage still carries a next_id, so the end of the ladder shows as a failed lookup
      // and not as a zero id. Code that follows next_id itself has to expect an id without a
      // stage.
      EXPECT_EQ(next, nullptr) << c.value;
      EXPECT_EQ(s->next_id, 11001);  // names no stage
    }
  }
  EXPECT_EQ(stage_by_id(shipped(), 1), nullptr);        // a number is no id
  EXPECT_EQ(stage_by_id(shipped(), INT64_MIN), nullptr);
  EXPECT_EQ(stage_by_number(shipped(), 10001), nullptr);  // an id is no number
}

// The grid has nine cells in order, with 0 for an empty one. Stage 1 fills cells 1, 3, 4, 7 and 9,
// counted from 1.
TEST(BoardStages, TeamOnItsGrid) {
  const BoardGameStage* first = stage_by_number(shipped(), 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(team_grid(*first), (TeamGrid{100001, 0, 100002, 100003, 0, 0, 100004, 0, 100005}));
  const BoardGameStage* last = stage_by_number(shipped(), 1000);
  ASSERT_NE(last, nullptr);
  // The last stage is checked by range and count, not cell by cell. Five ids a stage put the end
  // of stage 1000 at 100000 + 5 x 1000 = 105000, so its team is 104996 to 105000.
  int placed = 0;
  for (int32_t u : team_grid(*last)) {
    if (u == 0) continue;
    EXPECT_GE(u, 104996);
    EXPECT_LE(u, 105000);
    ++placed;
  }
  EXPECT_EQ(placed, 5);
}

// Ten kinds repeat along the unit ids, so a unit's place in the list is (unit - 100001) mod 10.
// For 104996 that is 4995 mod 10 = 5, the sixth kind, 10080; 100011 wraps round to the first,
// 10093.
TEST(BoardUnits, KindOfEachUnitInTurn) {
  struct Case {
    int64_t unit;
    int32_t kind;  // 0: refused
  };
  // Kinds in file order: 10093, 10075, 10102, 10005, 10074, 10080, 10006, 10092, 10090, 10091.
  const Case cases[] = {{100001, 10093}, {100002, 10075}, {100010, 10091}, {100011, 10093},
                        {104996, 10080}, {105000, 10091}, {100000, 0},     {105001, 0},
                        {0, 0},          {INT64_MIN, 0}};
  for (const Case& c : cases) {
    auto k = unit_kind(shipped(), c.unit);
    if (c.kind == 0) {
      ASSERT_FALSE(k.ok()) << c.unit;
      EXPECT_EQ(k.error().message, "unit " + std::to_string(c.unit) + ": enemy units run 100001-105000");
      continue;
    }
    ASSERT_TRUE(k.ok()) << c.unit;
    EXPECT_EQ((*k)->id, c.kind) << c.unit;
    EXPECT_EQ((*k)->type, kExplainKind);
  }
}

// The heroes are compared as a vector, so their order is pinned along with their ids. An id
// without a row gives null, while an empty description is a valid value.
TEST(BoardExplains, ByIdAndTheSide) {
  EXPECT_EQ(side_heroes(shipped()), (std::vector<int32_t>{20067, 20060, 20053, 20043, 20015}));
  const BoardGameExplain* hero = explain_by_id(shipped(), 20060);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->name, "白墨白");
  EXPECT_EQ(hero->desc, "");
  EXPECT_EQ(explain_by_id(shipped(), 20001), nullptr);
}

// The rows sit on both ends of each reward band: 4 to 10 pay 80, 11 to 20 pay 50, 21 to 50 pay 30.
TEST(BoardRankReward, RanksOneToFiftyThenNone) {
  const std::pair<int64_t, int32_t> cases[] = {{1, 200}, {2, 150}, {3, 100}, {4, 80}, {10, 80},
                                               {11, 50}, {20, 50}, {21, 30}, {50, 30}, {51, 0}, {INT64_MAX, 0}};
  for (const auto& [rank, count] : cases) {
    auto r = board_rank_reward(shipped(), rank);
    ASSERT_TRUE(r.ok()) << rank;
    // A rank past 50 is a successful answer that holds null, whereas a rank below 1 is an error.
    // Callers need both checks, first ok() and then the pointer.
    if (count == 0) {
      EXPECT_EQ(*r, nullptr) << rank;
      continue;
    }
    ASSERT_NE(*r, nullptr) << rank;
    EXPECT_EQ((*r)->reward, (std::vector<common::ItemCount>{{kBoardCurrency, count}})) << rank;
  }
  for (int64_t rank : {int64_t{0}, int64_t{-3}}) {
    auto r = board_rank_reward(shipped(), rank);
    ASSERT_FALSE(r.ok()) << rank;
    EXPECT_EQ(r.error().message, "rank " + std::to_string(rank) + ": ranks start at 1");
  }
}

// The type decides the notation: type 1 takes one group of attribute and value, types 2 and 3 a
// bare percentage. A raise counts in ten thousandths, so 500 is 5 %, while a heal of 20 is 20 %.
TEST(BuffValue, EachTypesFormAndBadCells) {
  struct Case {
    int32_t type;
    const char* text;
    std::optional<BuffValue> value;
    std::string error;  // "column: message" when refused
  };
  const Case cases[] = {
      {1, "{2,500}", BuffValue{BuffKind::raise, 2, 500}, ""},
      {1, "{4,10000}", BuffValue{BuffKind::raise, 4, 10000}, ""},
      {2, "20", BuffValue{BuffKind::heal, 0, 20}, ""},
      {3, "20", BuffValue{BuffKind::revive, 0, 20}, ""},
      {3, "100", BuffValue{BuffKind::revive, 0, 100}, ""},
      {1, "{1,500}", std::nullopt, "2: a raise is of attribute 2, 3 or 4"},
      {1, "{5,500}", std::nullopt, "2: a raise is of attribute 2, 3 or 4"},
      {1, "{2,0}", std::nullopt, "4: a raise is 1-10000 per ten thousand"},
      {1, "{2,10001}", std::nullopt, "4: a raise is 1-10000 per ten thousand"},
      {1, "{2,500},{3,500}", std::nullopt, "9: a raise is one group {attrId,value}"},
      {1, "{2}", std::nullopt, "1: expected a group {attrId,value}"},
      {1, "{2,5.5}", std::nullopt, "4: expected a whole number in {attrId,value}"},
      {1, "{2,99999999999}", std::nullopt, "4: number out of range"},
      {1, "20", std::nullopt, "1: expected a group {attrId,value}"},
      {1, "", std::nullopt, "1: a raise is one group {attrId,value}"},
      {2, "{2,500}", std::nullopt, "1: expected a digit"},
      {2, "0.5", std::nullopt, "1: a heal or revive is a whole percentage"},
      {2, "0", std::nullopt, "1: a heal or revive is 1-100 percent"},
      {3, "101", std::nullopt, "1: a heal or revive is 1-100 percent"},
      {2, "", std::nullopt, "1: a heal or revive needs a number string"},
      {0, "20", std::nullopt, "1: buff type 0 is none of 1 (raise), 2 (heal), 3 (revive)"},
      {4, "{2,500}", std::nullopt, "1: buff type 4 is none of 1 (raise), 2 (heal), 3 (revive)"},
  };
  for (const Case& c : cases) {
    auto v = read_buff_value(c.type, c.text);
    if (c.value) {
      ASSERT_TRUE(v.ok()) << c.text << ": " << v.error().message;
      EXPECT_EQ(*v, *c.value) << c.text;
      continue;
    }
    ASSERT_FALSE(v.ok()) << c.type << " " << c.text;
    // Column and message are joined so that one comparison covers both. Columns count from 1
    // within the cell: in "{2,500},{3,500}" the first group takes 7 characters and the comma the
    // eighth, so the surplus group is reported at 9.
    EXPECT_EQ(std::to_string(v.error().pos.column) + ": " + v.error().message, c.error) << c.type << " " << c.text;
  }
}

// The parser checks form only: units 7 to 11 read although no such enemy units exist. With too few
// groups the error stands at column 1, with too many at the first surplus one: five groups of 6
// characters, commas included, put the sixth at 31.
TEST(TeamLayout, FiveUnitsOnAscendingCells) {
  struct Case {
    const char* text;
    std::string error;  // empty: reads
  };
  const Case cases[] = {
      {"{100001,1},{100002,3},{100003,4},{100004,7},{100005,9}", ""},
      {"{7,5},{8,6},{9,7},{10,8},{11,9}", ""},
      {"{100001,1},{100002,3},{100003,4},{100004,7}", "1: a team holds 5 groups {unitId,cell}, not 4"},
      {"{1,1},{2,2},{3,3},{4,4},{5,5},{6,6}", "31: a team holds 5 groups {unitId,cell}, not 6"},
      {"", "1: a team holds 5 groups {unitId,cell}, not 0"},
      {"{1,1},{2,3},{3,3},{4,7},{5,9}", "16: cell 3 does not follow cell 3 (cells ascend, each once)"},
      {"{1,3},{2,1},{3,4},{4,7},{5,9}", "10: cell 1 does not follow cell 3 (cells ascend, each once)"},
      {"{1,0},{2,3},{3,4},{4,7},{5,9}", "4: cell must be 1-9"},
      {"{1,1},{2,3},{3,4},{4,7},{5,10}", "28: cell must be 1-9"},
      {"{0,1},{2,3},{3,4},{4,7},{5,9}", "2: unit id must be positive"},
      {"{1,1,1},{2,3},{3,4},{4,7},{5,9}", "1: expected a group {unitId,cell}"},
      {"{1,1},{2,3},{3,4},{4,7},{5,9", "25: unclosed '{'"},
  };
  for (const Case& c : cases) {
    auto t = read_team_layout(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(t.ok()) << c.text << ": " << t.error().message;
      EXPECT_EQ(t->size(), 5u);
      continue;
    }
    ASSERT_FALSE(t.ok()) << c.text;
    EXPECT_EQ(std::to_string(t.error().pos.column) + ": " + t.error().message, c.error) << c.text;
  }
}

TEST(BoardFight, StrengthRisesAndWinsCostHitPoints) {
  EXPECT_EQ(stage_strength(1), 100);
  EXPECT_EQ(stage_strength(1000), 50050);
  // Compares each neighbouring pair up to 999 and 1000, and stops at the first break so that one
  // fault does not print hundreds of failures.
  for (int64_t n = 1; n < 1000; ++n) ASSERT_LT(stage_strength(n), stage_strength(n + 1)) << n;
  struct Case {
    int64_t power, strength, cost;
  };
  // The costs fit 50 x strength / power, rounded up and held to 100: 50 x 100 / 150 = 33.3 gives
  // 34. Rounding up makes even an overwhelming win cost 1, zero power costs the full 100, and a
  // strength of zero or less costs nothing. The INT64_MAX rows guard against overflow in that
  // product.
  const Case cases[] = {{100, 100, 50}, {150, 100, 34}, {200, 100, 25}, {5000, 100, 1},
                        {0, 100, 100},  {1, INT64_MAX, 100}, {INT64_MAX, 1, 1}, {100, 0, 0}, {100, -50, 0}};
  for (const Case& c : cases) EXPECT_EQ(fight_hp_cost(c.power, c.strength), c.cost) << c.power << "/" << c.strength;
}

// Raises are keyed by attribute and counted in ten thousandths, so 500 turns 1000 into 1050 before
// the ratio applies. The share of living heroes out of five then scales the sum, and the fraction
// is dropped.
TEST(BoardFight, SidePowerWithRaisesAndLivingHeroes) {
  auto ratios = common::FightRatios::load(data_manager());
  ASSERT_TRUE(ratios.ok()) << ratios.error().format();
  struct Case {
    std::vector<common::AttrValue> attrs;
    std::map<int32_t, int32_t> raises;
    int living;
    int64_t power;  // -1: refused
  };
  const Case cases[] = {
      {{{2, 1000}}, {}, 5, 860},                  // 1000 x 0.86
      {{{2, 1000}}, {{2, 500}}, 5, 903},          // 1050 x 0.86
      {{{2, 1000}}, {{3, 500}}, 5, 860},          // a raise of another attribute
      {{{2, 1000}}, {{2, 500}}, 3, 541},          // 903 x 3 / 5 = 541.8
      {{{2, 1000}, {13, 7}}, {}, 5, 867},
      {{{2, 1000}}, {}, 0, 0},
      {{{1, 3}}, {{1, 500}}, 5, 0},               // 3.15 x 0.2 = 0.63
      {{{2, 1000}}, {}, 6, -1},
      {{{2, 1000}}, {}, -1, -1},
      {{{101, 500}}, {}, 5, -1},                  // a change has no ratio
  };
  for (const Case& c : cases) {
    auto p = side_power(*ratios, c.attrs, c.raises, c.living);
    // Refusal and zero power differ: no living heroes is a valid side worth 0, while -1 or 6
    // living is an error.
    if (c.power < 0) {
      EXPECT_FALSE(p.ok()) << c.living;
      continue;
    }
    ASSERT_TRUE(p.ok()) << p.error().message;
    EXPECT_EQ(*p, c.power) << c.living;
  }
}

}  // namespace
}  // namespace court::modules::board_game
