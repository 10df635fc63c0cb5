// The festival dungeon's rules over the shipped runs and small fixtures: a run's stages
// by `sub_id`, stages opening in order, the play check, what a play keeps, goals and
// claims, the ranking score and the places paid.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/stage_rules.h"
#include "modules/festival_dungeon/festival_dungeon_cfg.h"
#include "modules/festival_dungeon/festival_dungeon_rules.h"
#include "modules/shipped_tables.h"

namespace court::modules::festival_dungeon {
namespace {

const FestivalDungeonData& shipped() { return rules_test::shipped_tables<FestivalDungeonData>(); }

std::vector<int32_t> ids_of(const std::vector<const FestivalStage*>& stages) {
  std::vector<int32_t> out;
  for (const FestivalStage* s : stages) out.push_back(s->id);
  return out;
}

// Three stars on each of the first n stages of a run.
std::vector<StageResult> three_stars(int32_t run, size_t n) {
  std::vector<StageResult> out;
  for (const FestivalStage* s : run_stages(shipped(), run)) {
    if (out.size() == n) break;
    out.push_back({s->id, 3, 1000, 1});
  }
  return out;
}

FestivalStage stage(int32_t sub_id, int32_t id, int32_t max_num = 0) {
  FestivalStage s;
  s.sub_id = sub_id;
  s.id = id;
  s.chapter = 1;
  s.min_lev = 32;
  s.max_num = max_num;
  return s;
}

TEST(FestivalRuns, StagesComeFromSubIdInFileOrderNeverFromTheId) {
  EXPECT_EQ(runs(shipped()), (std::vector<int32_t>{10001, 10002, 10003}));
  EXPECT_EQ(ids_of(run_stages(shipped(), 10002)),
            (std::vector<int32_t>{11001, 11002, 11003, 11004, 11005, 11006, 11007}));
  const FestivalStage* s = find_stage(shipped(), 11001);
  ASSERT_NE(s, nullptr);
  // Its id lies in a second chapter's block under the stage id rule, yet it is stage 1
  // of run 10002's one chapter.
  EXPECT_EQ(s->sub_id, 10002);
  EXPECT_EQ(s->chapter, 1);
  EXPECT_EQ(s->place, 1);
  EXPECT_EQ(find_stage(shipped(), 10010)->place, 10);
  EXPECT_EQ(stars_possible(shipped(), 10001), 30);
  EXPECT_EQ(stars_possible(shipped(), 10002), 21);
  EXPECT_TRUE(run_stages(shipped(), 10004).empty());

  // Rows out of id order, and an id of another block: the file order and sub_id decide.
  auto data = FestivalDungeonData::of({stage(10002, 11002), stage(10001, 10001), stage(10002, 11001),
                                       stage(10002, 12005)},
                                      {}, {});
  EXPECT_EQ(ids_of(run_stages(data, 10002)), (std::vector<int32_t>{11002, 11001, 12005}));
  EXPECT_EQ(find_stage(data, 11001)->place, 2);
  EXPECT_EQ(find_stage(data, 12005)->place, 3);
  EXPECT_EQ(runs(data), (std::vector<int32_t>{10002, 10001}));
  EXPECT_TRUE(stage_open(data, *find_stage(data, 11002), {}));
  EXPECT_FALSE(stage_open(data, *find_stage(data, 11001), {}));
}

TEST(FestivalRuns, AStageOpensOnceTheOneBeforeItInItsRunHoldsAStar) {
  struct Case {
    int32_t stage;
    std::vector<StageResult> held;
    bool open;
  };
  const Case cases[] = {
      {10001, {}, true},                          // a run's first stage
      {11001, {}, true},                          // the same in every run
      {11002, {}, false},
      {11002, {{11001, 1, 10, 1}}, true},
      {11002, {{11001, 0, 0, 4}}, false},         // played without a star
      {11003, {{11001, 3, 10, 1}}, false},        // not the stage before
      {12001, {{11007, 3, 10, 1}}, true},
      {11001, {{10010, 0, 0, 1}}, true},          // another run's last stage is not "before"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stage_open(shipped(), *find_stage(shipped(), c.stage), c.held), c.open) << c.stage;
  }
}

TEST(FestivalPlay, TheFirstRefusalInOrder) {
  const PlayFacts ok{10002, 32, true};
  struct Case {
    const char* what;
    int32_t stage;
    PlayFacts facts;
    std::vector<StageResult> held;
    std::optional<PlayRefusal> want;
  };
  const Case cases[] = {
      {"first stage", 11001, ok, {}, std::nullopt},
      {"no such stage", 11008, ok, {}, PlayRefusal::unknown_id},
      {"between runs", 11001, {std::nullopt, 32, true}, {}, PlayRefusal::not_running},
      {"another run runs", 10001, ok, {}, PlayRefusal::not_running},
      {"level 31", 11001, {10002, 31, true}, {}, PlayRefusal::level_too_low},
      {"level before openness", 11002, {10002, 31, true}, {}, PlayRefusal::level_too_low},
      {"not open", 11002, ok, {}, PlayRefusal::not_open},
      {"open after a star", 11002, ok, {{11001, 1, 5, 1}}, std::nullopt},
      {"max_num 0: no limit", 11001, ok, {{11001, 3, 5, 100000}}, std::nullopt},
      {"unowned items", 11001, {10002, 32, false}, {}, PlayRefusal::not_owned},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(play_refusal(shipped(), c.stage, c.facts, c.held), c.want) << c.what;
  }
  // A stage with a limit of two plays.
  auto data = FestivalDungeonData::of({stage(10001, 10001, 2)}, {}, {});
  EXPECT_EQ(play_refusal(data, 10001, {10001, 40, true}, std::vector<StageResult>{{10001, 0, 0, 1}}), std::nullopt);
  EXPECT_EQ(play_refusal(data, 10001, {10001, 40, true}, std::vector<StageResult>{{10001, 2, 9, 2}}),
            PlayRefusal::at_cap);
  EXPECT_EQ(play_refusal_name(PlayRefusal::not_owned), "not_owned");
}

TEST(FestivalPlay, BestStarsAndScoreAreKeptAndZeroStarsClearNothing) {
  struct Case {
    std::optional<StageResult> held;
    int stars;
    int64_t score;
    StageResult want;
  };
  const Case cases[] = {
      {std::nullopt, 2, 4000, {11001, 2, 4000, 1}},
      {std::nullopt, 0, 800, {11001, 0, 0, 1}},              // no clear, no score for the ranking
      {StageResult{11001, 3, 5000, 1}, 1, 6000, {11001, 3, 6000, 2}},  // a better score, fewer stars
      {StageResult{11001, 1, 5000, 1}, 3, 4000, {11001, 3, 5000, 2}},  // more stars, a lower score
      {StageResult{11001, 2, 5000, 3}, 0, 9000, {11001, 2, 5000, 4}},  // a 0-star play keeps what was held
  };
  for (const Case& c : cases) {
    EXPECT_EQ(after_play(c.held ? &*c.held : nullptr, 11001, c.stars, c.score), c.want)
        << c.stars << " stars, score " << c.score;
  }
}

TEST(FestivalPlay, AClearPaysNothingByItself) {
  for (const FestivalStage& s : shipped().stages) {
    const common::StagePay pay = common::stage_pay(s);
    EXPECT_EQ(pay.role_exp + pay.partner_exp + pay.coin + pay.honor + pay.attainment, 0) << s.id;
    EXPECT_TRUE(pay.rare_out.empty()) << s.id;
    for (int stars = 0; stars <= 3; ++stars) EXPECT_EQ(s.coin_for(stars), 0) << s.id;
  }
}

TEST(FestivalGoals, ReachedByPassAndStars) {
  auto reached = [&](int32_t run, const std::vector<StageResult>& held) {
    std::vector<int32_t> out;
    for (const FestivalGoal* g : goals_reached(shipped(), run, held)) out.push_back(g->id);
    return out;
  };
  // Run 10002: 10, 14 and 21 stars; the top asks three on every one of its seven stages.
  EXPECT_EQ(reached(10002, {}), std::vector<int32_t>{});
  EXPECT_EQ(reached(10002, three_stars(10002, 4)), (std::vector<int32_t>{10012}));
  EXPECT_EQ(reached(10002, three_stars(10002, 6)), (std::vector<int32_t>{10012, 10013}));
  auto all_but_one = three_stars(10002, 7);
  all_but_one.back().stars = 2;  // 20 stars, last stage cleared
  EXPECT_EQ(reached(10002, all_but_one), (std::vector<int32_t>{10011, 10012, 10013}));
  EXPECT_EQ(reached(10002, three_stars(10002, 7)), (std::vector<int32_t>{10011, 10012, 10013, 10014}));
  // Run 10001's top goal asks 30; 27 stars on nine stages reach 15 and 20 only.
  EXPECT_EQ(reached(10001, three_stars(10001, 9)), (std::vector<int32_t>{10002, 10003}));
  EXPECT_EQ(reached(10001, three_stars(10001, 10)), (std::vector<int32_t>{10001, 10002, 10003, 10004}));
  // Stars of another run count nothing.
  EXPECT_EQ(reached(10003, three_stars(10002, 7)), std::vector<int32_t>{});
}

TEST(FestivalGoals, AGoalPaysOncePerRoleAndRunByClaim) {
  const auto full = three_stars(10002, 7);
  struct Case {
    const char* what;
    int32_t goal;
    std::optional<int32_t> run;
    std::vector<StageResult> held;
    bool claimed;
    std::optional<ClaimRefusal> want;
  };
  const Case cases[] = {
      {"reached", 10014, 10002, full, false, std::nullopt},
      {"a second claim", 10014, 10002, full, true, ClaimRefusal::already_claimed},
      {"not reached", 10014, 10002, three_stars(10002, 6), false, ClaimRefusal::not_reached},
      {"the pass goal before the last stage", 10011, 10002, three_stars(10002, 6), false, ClaimRefusal::not_reached},
      {"another run runs", 10014, 10003, full, false, ClaimRefusal::not_running},
      {"between runs", 10014, std::nullopt, full, false, ClaimRefusal::not_running},
      {"no such goal", 10015, 10002, full, false, ClaimRefusal::unknown_id},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(claim_refusal(shipped(), c.goal, c.run, c.held, c.claimed), c.want) << c.what;
  }
}

TEST(FestivalRanking, TheSumOfBestScoresOfTheRunsStages) {
  const std::vector<StageResult> held = {{11001, 3, 5200, 4}, {11002, 1, 1300, 1}, {12001, 3, 9999, 1},
                                         {11003, 0, 0, 2}};
  EXPECT_EQ(ranking_score(shipped(), 10002, held), 6500);
  EXPECT_EQ(ranking_score(shipped(), 10003, held), 9999);
  EXPECT_EQ(ranking_score(shipped(), 10001, held), 0);
}

TEST(FestivalRanking, PlacesOneToTenArePaidByBand) {
  struct Case {
    int32_t run;
    int32_t place;
    const char* first_item;  // "" for none
  };
  const Case cases[] = {
      {10001, 1, "19804"}, {10002, 2, "19803"}, {10003, 3, "19803"}, {10001, 4, "19802"},
      {10002, 6, "19802"}, {10003, 7, "19802"}, {10001, 9, "19802"}, {10003, 10, "19802"},
      {10001, 11, ""},     {10002, 0, ""},      {10004, 1, ""},
  };
  for (const Case& c : cases) {
    const FestivalRank* r = rank_reward(shipped(), c.run, c.place);
    const std::string got = r ? std::to_string(r->reward.front().item_id) : "";
    EXPECT_EQ(got, c.first_item) << c.run << " place " << c.place;
  }
  // Places 4 and 6 share a band; 7 and 10 differ in the third item.
  EXPECT_EQ(rank_reward(shipped(), 10002, 4)->reward, rank_reward(shipped(), 10002, 6)->reward);
  EXPECT_NE(rank_reward(shipped(), 10002, 7)->reward, rank_reward(shipped(), 10002, 10)->reward);
}

TEST(FestivalGoalCondition, ReadsPassAndStarOnlyWithTheFaultsColumn) {
  struct Case {
    const char* text;
    std::optional<GoalCondition> want;
    int column;  // of the error
  };
  const Case cases[] = {
      {"{\"pass\",11007}", GoalCondition{GoalKind::pass, 11007}, 0},
      {"{\"star\",21}", GoalCondition{GoalKind::star, 21}, 0},
      {"{\"clear\",3}", std::nullopt, 2},
      {"{\"star\",0}", std::nullopt, 9},
      {"{\"star\",-3}", std::nullopt, 9},
      {"{\"pass\",1.5}", std::nullopt, 9},
      {"{\"star\",99999999999}", std::nullopt, 9},
      {"{\"star\",3},{\"pass\",10010}", std::nullopt, 1},
      {"{\"star\"}", std::nullopt, 1},
      {"{star,3}", std::nullopt, 2},
      {"{3,\"star\"}", std::nullopt, 2},
      {"", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    auto r = read_goal_condition(c.text);
    if (c.want) {
      ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().format();
      EXPECT_EQ(*r, *c.want) << c.text;
      EXPECT_EQ(goal_condition_text(*r), c.text);
    } else {
      ASSERT_FALSE(r.ok()) << c.text;
      EXPECT_EQ(r.error().pos.column, c.column) << c.text << ": " << r.error().format();
    }
  }
}

}  // namespace
}  // namespace court::modules::festival_dungeon
