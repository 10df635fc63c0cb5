// The stage model over small tables: id rules, storylines, the closing row, empty
// cells, chests at and below their thresholds, and the checks on broken rows.
#include "common/stage_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/stage_check.h"

namespace court::common {
namespace {

// Parses in-memory text into a table and records the parser's message as a test failure if it is
// refused. Tests pass the table on to stages_of or a chest binding, then question the stage set or
// the checks about the rows. Error texts begin with the path, so tests that compare whole messages
// pass their own.
ConfigTable table_of(const std::string& name, const std::string& text, const std::string& path = "t.tsv") {
  auto t = parse_table(name, text, path);
  EXPECT_TRUE(t.ok()) << t.error().format();
  return std::move(t).value();
}

// Reads the rows through the kind's binding. A refused read gives an empty list, so a later size
// check fails instead of a missing value being read.
std::vector<Stage> stages_of(StageKind kind, const ConfigTable& t) {
  auto rows = stage_binding(kind).read(t);
  EXPECT_TRUE(rows.ok()) << rows.error().format();
  return rows.ok() ? std::move(rows).value() : std::vector<Stage>{};
}

// normal_row and the hand-written rows below fill these fifteen cells in this order. A column
// added here has to be added to each of them, or the parser refuses the row for its cell count.
const char* const kNormalHeader =
    "id:int\tchapter:int\tname:str\tchapter_name:str\tsex:int\tmin_lev:int\tcost:str\tmax_num:int\trole_exp:int\t"
    "partner_exp:int\tcoin:int\thonor:int\tattainment:int\trare_out:str\tshowIcon:int\n";

std::string normal_row(int id, int chapter, const std::string& name, const std::string& title, int sex) {
  return std::to_string(id) + "\t" + std::to_string(chapter) + "\t" + name + "\t" + title + "\t" +
         std::to_string(sex) + "\t1\t{10002,5}\t99\t10\t5\t20\t0\t0\t\t10021\n";
}

// Two chapters of two stages a storyline, the second chapter written out of place
// order, then the closing row.
std::string two_storylines() {
  // The storylines share the same four ids and are told apart by sex, 0 or 1. In sex 0, 11002 is
  // written before 11001, so file order and place order disagree.
  std::string t = kNormalHeader;
  t += normal_row(10001, 1, "杂役宫女", "桃园初遇", 0) + normal_row(10002, 1, "掌事宫女", "桃园初遇", 0);
  t += normal_row(11002, 2, "教习嬷嬷", "初入宫闱", 0) + normal_row(11001, 2, "御前侍卫", "初入宫闱", 0);
  t += normal_row(10001, 1, "市井泼皮", "少年游侠", 1) + normal_row(10002, 1, "巡城小吏", "少年游侠", 1);
  t += normal_row(11001, 2, "山寨喽啰", "初出茅庐", 1) + normal_row(11002, 2, "山贼头目", "初出茅庐", 1);
  t += "0\t0\t\t\t0\t0\t\t0\t0\t0\t0\t0\t0\t\t0\n";
  return t;
}

// Checks the id rule in both directions. Most kinds use 10000 + (chapter - 1) x 1000 + place, so
// chapter 15 place 50 is 24050; love starts from 100000 instead. A dream chapter's hundreds digit
// goes to the ten-thousands and its last digit, less one, to the thousands: 303 place 10 gives
// 30000 + 2000 + 10 = 32010.
TEST(StageModelTest, IdsFollowEachKindsRule) {
  struct Case {
    StageKind kind;
    int32_t chapter, place, id;
  };
  const Case cases[] = {
      {StageKind::normal, 1, 1, 10001},      {StageKind::normal, 15, 50, 24050},
      {StageKind::memoirist, 12, 9, 21009},  {StageKind::fashion, 12, 10, 21010},
      {StageKind::pet, 4, 12, 13012},        {StageKind::pet_hard, 8, 8, 17008},
      {StageKind::dream, 101, 1, 10001},     {StageKind::dream, 303, 10, 32010},
      {StageKind::dream, 202, 3, 21003},     {StageKind::love, 1, 1, 100001},
      {StageKind::love, 21, 2, 120002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(stage_kind_name(c.kind)) + " " + std::to_string(c.id));
    EXPECT_EQ(stage_id_of(c.kind, {c.chapter, c.place}), c.id);
    auto at = stage_place_of(c.kind, c.id);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, (StagePlace{c.chapter, c.place}));
  }
  struct Bad {
    StageKind kind;
    int32_t id;
  };
  // 0 (the closing row), place 0, a fourth dream difficulty or place, a bond id in
  // the plain block, a plain id below the first chapter.
  for (const Bad& b : {Bad{StageKind::normal, 0}, Bad{StageKind::normal, 11000}, Bad{StageKind::dream, 13001},
                       Bad{StageKind::dream, 40001}, Bad{StageKind::love, 20001}, Bad{StageKind::pet, 9999}}) {
    SCOPED_TRACE(b.id);
    EXPECT_FALSE(stage_place_of(b.kind, b.id));
  }
  // From place to id, 0 is the answer for a place the rule can't number: 104 has a last digit
  // above 3, and places start at 1.
  EXPECT_EQ(stage_id_of(StageKind::dream, {104, 1}), 0);
  EXPECT_EQ(stage_id_of(StageKind::normal, {1, 0}), 0);
}

TEST(StageModelTest, StorylinesBySexAndTheClosingRow) {
  auto t = table_of("dungeon_normal", two_storylines());
  StageSet set(StageKind::normal, stages_of(StageKind::normal, t));
  EXPECT_EQ(set.stages().size(), 8u) << "the closing row is no stage";
  EXPECT_EQ(set.find(0), nullptr);
  EXPECT_EQ(set.chapters(), (std::vector<int32_t>{1, 2})) << "no chapter 0";
  ASSERT_EQ(set.find_all(10001).size(), 2u) << "an id without the sex names two rows";
  EXPECT_EQ(set.find(10001, 0)->name, "杂役宫女");
  EXPECT_EQ(set.find(10001, 1)->name, "市井泼皮");
  EXPECT_EQ(set.chapter_name(1, 0), "桃园初遇");
  EXPECT_EQ(set.chapter_name(1, 1), "少年游侠");
  EXPECT_EQ(set.chapter_name(0, 0), "");
  auto second = set.chapter_stages(2, 0);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0]->id, 11001) << "place order, not file order";
  EXPECT_EQ(second[0]->place, 1);
  EXPECT_EQ(set.stars_possible(2, 1), 6);
  EXPECT_EQ(set.stars_possible(2), 6) << "both storylines hold the same stages";
  EXPECT_EQ(set.stars_possible(0), 0);
  // Counted through the whole storyline: the two stages of chapter 1 come first, so the first of
  // chapter 2 is third.
  EXPECT_EQ(set.dungeon_place(*second[0]), 3);
  // The step back crosses the chapter border but stays within the storyline. The first stage of
  // sex 1 therefore has nothing before it, although rows of sex 0 stand above it in the file.
  EXPECT_EQ(set.stage_before(*second[0])->id, 10002);
  EXPECT_EQ(set.stage_before(*second[0])->sex, 0);
  EXPECT_EQ(set.stage_before(*set.find(10001, 1)), nullptr);
  EXPECT_TRUE(set.find(10001, 0)->cost == (std::vector<ItemCount>{{10002, 5}}));
  EXPECT_TRUE(set.find(10001, 0)->rare_out.empty());
}

TEST(StageModelTest, EmptyCellsReadAsNoneAndFreeCostsAsNothing) {
  // The reward amounts are str columns here, so they may be empty or, as in coin, list a
  // {stars,amount} pair for each star count.
  const std::string fashion =
      "id:key\tchapter:int\tname:str\tchapter_name:str\tmin_lev:int\tcost:str\tmax_num:int\tfashion_subject:int\t"
      "role_exp:str\tpartner_exp:str\tcoin:str\thonor:str\tattainment:str\trare_out:str\tshowIcon:int\tshownpc:int\n"
      "10001\t1\t如梦令\t苏清婉传\t32\t\t1\t20201\t\t\t{1,3600},{2,5400},{3,7200}\t\t\t\t0\t20052\n";
  auto stages = stages_of(StageKind::fashion, table_of("dungeon_fashion", fashion));
  ASSERT_EQ(stages.size(), 1u);
  const Stage& s = stages[0];
  EXPECT_EQ(s.role_exp + s.partner_exp + s.honor + s.attainment, 0);
  EXPECT_TRUE(s.cost.empty());
  EXPECT_EQ(s.fashion_subject, 20201);
  struct Pay {
    int stars, coin;
  };
  // A star count takes the amount of its own pair and not a running sum: two stars pay 5400, not
  // 3600 + 5400. No pair names 0 stars, so that pays 0.
  for (Pay p : {Pay{0, 0}, Pay{1, 3600}, Pay{2, 5400}, Pay{3, 7200}}) EXPECT_EQ(s.coin_for(p.stars), p.coin) << p.stars;

  // A malformed amount is an error at its cell, not a zero.
  std::string bad = fashion;
  // Seven characters replace seven, which puts x into role_exp without moving the later cells.
  bad.replace(bad.find("20201\t\t"), 7, "20201\tx\t");
  auto rows = stage_binding(StageKind::fashion).read(table_of("dungeon_fashion", bad, "f.tsv"));
  ASSERT_FALSE(rows.ok());
  EXPECT_EQ(rows.error().pos.line, 2);
  EXPECT_NE(rows.error().message.find("role_exp"), std::string::npos) << rows.error().message;

  const std::string hard =
      "id:key\tchapter:int\tname:str\tchapter_name:str\tmin_lev:int\tmax_num:int\tpet_hd_exp:int\trare_out:str\t"
      "extra_out:str\tshowIcon:int\trole_exp:int\tpartner_exp:int\tcoin:int\thonor:int\tattainment:int\tcost:str\n"
      "10001\t1\t林间试爪\t乌金郎君\t78\t999\t1000\t{22001,1}\t{85,{21014,1}}\t30002\t0\t0\t0\t0\t0\t{0,0}\n";
  auto h = stages_of(StageKind::pet_hard, table_of("dungeon_pet_hard", hard));
  ASSERT_EQ(h.size(), 1u);
  EXPECT_TRUE(h[0].cost.empty()) << "{0,0} is free";
  ASSERT_TRUE(h[0].extra_out);
  EXPECT_EQ(*h[0].extra_out, (ExtraDrop{85, {21014, 1}}));
  EXPECT_EQ(h[0].coin_for(3), 0);
}

// Columns are counted from 1 inside the cell text. A wrong overall shape, such as two groups, is
// reported at column 1, while a bad part is reported where it begins: the zero count in
// {85,{21014,0}} is the twelfth character.
TEST(StageModelTest, ExtraDropsAndGatesReadOrFailAtTheirColumn) {
  struct Bad {
    const char* text;
    int column;
  };
  for (const Bad& b : {Bad{"{85}", 1}, Bad{"{85,21014}", 5}, Bad{"{10001,{21014,1}}", 2}, Bad{"{85,{21014,0}}", 12},
                       Bad{"{85,{21014,1}},{1,{2,3}}", 1}}) {
    SCOPED_TRACE(b.text);
    auto r = read_extra_drop(b.text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().pos.column, b.column) << r.error().message;
  }
  auto none = read_extra_drop("");
  ASSERT_TRUE(none.ok());
  // There are two layers here: the read succeeded, and the optional inside it holds nothing. An
  // empty cell means no drop and is not an error.
  EXPECT_FALSE(*none);

  auto gate = read_hero_gate("{20017,3}");
  ASSERT_TRUE(gate.ok() && *gate);
  EXPECT_EQ((*gate)->hero_id, 20017);
  struct Awake {
    int32_t need, level;
    bool met;
  };
  // Gate n opens with awakening level n - 1.
  for (Awake a : {Awake{3, 1, false}, Awake{3, 2, true}, Awake{7, 5, false}, Awake{7, 6, true}, Awake{7, 8, true}}) {
    EXPECT_EQ((HeroGate{20017, a.need}).met_by(a.level), a.met) << a.need << " at " << a.level;
  }
  // A gate number of 0 is refused at its own column, 8, so gates count from 1.
  for (const Bad& b : {Bad{"{20017}", 1}, Bad{"{20017,0}", 8}, Bad{"20017,3", 1}}) {
    SCOPED_TRACE(b.text);
    auto r = read_hero_gate(b.text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().pos.column, b.column) << r.error().message;
  }
}

// Keys must come through reading and writing unchanged. Normal and pet_hard chest ids have the
// form of stage ids, so chapter 15 chest 4 is 24004. Fashion steps by 10 a chapter, so 11/3 gives
// 10000 + 100 + 3 = 10103, but chapter 12 departs from that with 10201, 10302 and 10303. An answer
// of 0 means there is no such chest.
TEST(StageModelTest, ChestKeysAndIds) {
  struct Key {
    const char* text;
    int32_t chapter, chest;
  };
  for (Key k : {Key{"{15,24004}", 15, 24004}, Key{"{12,10302}", 12, 10302}, Key{"{1,10001}", 1, 10001}}) {
    auto r = read_chest_key(k.text);
    ASSERT_TRUE(r.ok()) << k.text;
    EXPECT_EQ(*r, (ChestKey{k.chapter, k.chest}));
    EXPECT_EQ(chest_key_text(*r), k.text);
  }
  struct Id {
    StageKind kind;
    int32_t chapter, k, id;
  };
  for (Id c : {Id{StageKind::normal, 15, 4, 24004}, Id{StageKind::pet_hard, 7, 4, 16004},
               Id{StageKind::fashion, 2, 1, 10011}, Id{StageKind::fashion, 11, 3, 10103},
               Id{StageKind::fashion, 12, 1, 10201}, Id{StageKind::fashion, 12, 2, 10302},
               Id{StageKind::fashion, 12, 3, 10303}, Id{StageKind::fashion, 12, 4, 0},
               Id{StageKind::memoirist, 1, 1, 0}}) {
    EXPECT_EQ(chest_id_of(c.kind, c.chapter, c.k), c.id) << stage_kind_name(c.kind) << " " << c.chapter << "/" << c.k;
  }
}

// The number of open chests is the number of thresholds at or below the stars: 23 reaches only 9
// and 15, and 24 adds a third. Stars past the last threshold open nothing more, and a chapter
// without chests opens none.
TEST(StageModelTest, ChestsOpenAtTheirThresholdAndNotBelow) {
  ChestSet chests({{{1, 10001}, 9, {{51023, 1}}, 2},
                   {{1, 10002}, 15, {{120005, 1}}, 3},
                   {{1, 10003}, 24, {{10001, 30}}, 4},
                   {{1, 10004}, 30, {{10001, 60}}, 5},
                   {{2, 11001}, 9, {{51023, 2}}, 6}});
  struct Case {
    int32_t chapter, stars;
    size_t open;
  };
  for (Case c : {Case{1, 0, 0}, Case{1, 8, 0}, Case{1, 9, 1}, Case{1, 23, 2}, Case{1, 24, 3}, Case{1, 30, 4},
                 Case{1, 99, 4}, Case{2, 9, 1}, Case{3, 30, 0}}) {
    EXPECT_EQ(chests.opened_by(c.chapter, c.stars).size(), c.open) << c.chapter << " at " << c.stars;
  }
  EXPECT_EQ(chests.top_threshold(1), 30);
  EXPECT_EQ(chests.find({1, 10003})->need_star, 24);
  EXPECT_EQ(chests.find({2, 10003}), nullptr) << "the whole key names a chest";
}

TEST(StageModelTest, TheCheckFindsStageRowsOutOfRule) {
  std::string t = kNormalHeader;
  t += normal_row(10001, 1, "a", "桃园初遇", 0);  // line 2
  t += normal_row(10003, 1, "b", "桃园初遇", 0);  // line 3: place 2 is missing
  t += normal_row(10003, 1, "c", "桃园初遇", 0);  // line 4: place 3 twice
  t += normal_row(11001, 1, "d", "桃园初遇", 0);  // line 5: names chapter 2
  t += normal_row(12001, 3, "e", "别的名字", 0);  // line 6
  t += normal_row(12002, 3, "f", "另一名字", 0);  // line 7: a second chapter_name
  t += "0\t0\t\t\t0\t0\t\t0\t0\t0\t0\t0\t0\t\t0\n";  // line 8: closing row not last
  t += normal_row(9999, 1, "g", "桃园初遇", 0);   // line 9: no id of the rule
  auto table = table_of("dungeon_normal", t, "n.tsv");
  CheckReport report;
  check_stage_rows(table, StageKind::normal, stages_of(StageKind::normal, table), report);
  std::vector<std::string> got;
  for (const Error& e : report.errors()) got.push_back(e.format());
  const std::vector<std::string> want = {
      "n.tsv:4:1: error: place 3 of chapter 1 stands twice (line 3)",
      "n.tsv:5:7: error: stage 11001 belongs to chapter 2, not 1",
      "n.tsv:7:11: error: chapter_name differs within chapter 3 (\"别的名字\" on line 6)",
      "n.tsv:8:1: error: an id of 0 stands only in the normal dungeon's closing row, last",
      "n.tsv:9:1: error: stage id 9999 fits no chapter and place of the normal dungeon's id rule",
      "n.tsv:3:1: error: chapter 1 lacks place 2 (places run 1 to n)",
  };
  EXPECT_EQ(got, want);
}

TEST(StageModelTest, TheCheckFindsChestsOutOfRule) {
  auto stages = table_of("dungeon_normal", two_storylines());
  StageSet set(StageKind::normal, stages_of(StageKind::normal, stages));
  const std::string text =
      "id:str\tneed_star:int\trewards:str\n"
      "{1,10001}\t2\t{51023,1}\n"
      "{1,10003}\t2\t{51023,1}\n"   // line 3: chest 2's id is 10002; does not rise
      "{2,11001}\t5\t{51023,1}\n"   // line 4: the last of chapter 2 is not 6
      "{3,12001}\t3\t{51023,1}\n";  // line 5: chapter 3 has no stages
  auto table = table_of("dungeon_normal_reward", text, "c.tsv");
  auto chests = chest_binding(StageKind::normal).read(table);
  ASSERT_TRUE(chests.ok()) << chests.error().format();
  CheckReport report;
  check_chest_rows(table, StageKind::normal, *chests, set, report);
  std::vector<std::string> got;
  for (const Error& e : report.errors()) got.push_back(e.format());
  const std::vector<std::string> want = {
      "c.tsv:3:1: error: chest 2 of chapter 1 must have the id 10002",
      "c.tsv:3:11: error: need_star must rise within a chapter (2 after 2)",
      "c.tsv:3:11: error: the last chest of chapter 1 opens at 2; three stars a stage make 6",
      "c.tsv:4:11: error: the last chest of chapter 2 opens at 5; three stars a stage make 6",
      "c.tsv:5:1: error: chapter 3 has no stages",
  };
  EXPECT_EQ(got, want);
}

TEST(StageModelTest, ADropListPastTwelveGroupsFailsAtItsCell) {
  std::string drops;
  // Builds thirteen groups, {320001,1} to {320013,1}, with a comma before each but the first. One
  // group too many makes the read itself fail, so no check is needed to find it.
  for (int i = 0; i < 13; ++i) drops += (i ? "," : "") + std::string("{") + std::to_string(320001 + i) + ",1}";
  std::string t = kNormalHeader;
  t += "10001\t1\ta\tx\t0\t1\t{10002,5}\t5\t10\t5\t20\t0\t0\t" + drops + "\t10021\n";
  auto rows = stage_binding(StageKind::normal).read(table_of("dungeon_normal", t, "d.tsv"));
  ASSERT_FALSE(rows.ok());
  EXPECT_EQ(rows.error().pos.line, 2);
  EXPECT_NE(rows.error().message.find("rare_out"), std::string::npos) << rows.error().message;
}

TEST(StageModelTest, TheCheckFindsDropsThatNameNothing) {
  std::string t = kNormalHeader;
  t += "10001\t1\ta\tx\t0\t1\t{10002,5}\t5\t10\t5\t20\t0\t0\t{20001,3},{110005,1},{20099,1},{110009,1}\t10021\n";
  auto table = table_of("dungeon_normal", t, "d.tsv");
  // The first set holds hero souls and the second pieces. Each knows one of the ids dropped above,
  // which leaves 20099 and 110009 without a target.
  DropTargets targets{{20001}, {110005}};
  CheckReport report;
  check_stage_drops(table, StageKind::normal, stages_of(StageKind::normal, table), targets, report);
  ASSERT_EQ(report.errors().size(), 2u);
  // Both errors give column 41, where the rare_out cell begins, and not the place of the group
  // inside it; the id in the message tells them apart.
  EXPECT_EQ(report.errors()[0].format(), "d.tsv:2:41: error: rare_out: hero soul 20099 names no hero of hero_roster");
  EXPECT_EQ(report.errors()[1].format(), "d.tsv:2:41: error: rare_out: piece 110009 has no row in eqm_base_attr");
}

}  // namespace
}  // namespace court::common
