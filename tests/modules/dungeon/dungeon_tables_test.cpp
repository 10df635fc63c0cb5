// The dungeon folder's shipped tables: the given ones exactly, the generated stage
// tables against their rules and as tools/gen_stage_dungeons writes them, and the
// bond and dream checks on broken rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/stage_model.h"
#include "data/shipped_data.h"
#include "modules/dungeon/dungeon_check.h"
#include "modules/dungeon/dungeon_data.h"
#include "modules/shipped_tables.h"

namespace court::modules::dungeon {
namespace {

using common::Stage;
using common::StageKind;
using data_testing::Rows;

// These are the parsed and linked tables. The data_testing::data() used elsewhere in this file
// gives the raw ones, where cells can be compared as text and rows that the stage sets leave out
// are still present.
const DungeonData& data() { return rules_test::shipped_tables<DungeonData>(); }
const common::StageSet& set(StageKind k) { return data().stages(k); }

TEST(DungeonTablesTest, GeneratedFilesAsTheGeneratorWritesThem) {
  // A hand edit to one of these tables, or a generator change without writing its output again,
  // fails here. Change the generator and regenerate instead of editing the tables.
  data_testing::expect_generator_writes("gen_stage_dungeons", true, data_testing::Written::as_in_tree,
                                        {"dungeon_normal", "dungeon_memoirist", "dungeon_fashion", "dungeon_dream_base",
                                         "dungeon_love", "dungeon_pet", "dungeon_pet_hard", "dungeon_love_plot",
                                         "npc_name"});
}

TEST(DungeonTablesTest, GivenTablesExactly) {
  auto& d = data_testing::data();
  EXPECT_EQ(data_testing::cells(d, "dungeon_dream_date", {"id", "date", "chapter"}),
            (Rows{{"1", "1,4,7", "101,102,103"}, {"2", "2,5,7", "201,202,203"}, {"3", "3,6,7", "301,302,303"}}));
  EXPECT_EQ(data_testing::cells(d, "dungeon_pet_refresh", {"pet_free", "pet_payfirst", "pet_paysecond", "pet_paythird"}),
            (Rows{{"10", "{10001,400}", "{10001,800}", "{10001,1600}"}}));
  // Indexed by chapter and then by chest, both from 0, while the ids built below count from 1.
  const char* pet[4][4] = {{"{23001,1}", "{22002,2}", "{23105,1}", "{330002,1}"},
                           {"{23002,1}", "{22002,3}", "{23106,1}", "{330004,1}"},
                           {"{23003,1}", "{22002,4}", "{23107,1}", "{330002,1}"},
                           {"{23004,1}", "{22002,5}", "{23108,1}", "{330004,1}"}};
  Rows want_pet, want_hard;
  for (int c = 1; c <= 4; ++c) {
    for (int k = 1; k <= 4; ++k) {
      // Chest ids step by 1000 for each chapter. Chapter 2, chest 3 becomes {2,11003} and needs 27
      // stars. The fourth chest needs 36, every star of a chapter of 12 stages at 3 stars each.
      want_pet.push_back({"{" + std::to_string(c) + "," + std::to_string(10000 + 1000 * (c - 1) + k) + "}",
                          std::to_string(9 * k), pet[c - 1][k - 1]});
    }
  }
  for (int c = 1; c <= 8; ++c) {
    // Only the fourth reward depends on the chapter, changing from chapter 7 on.
    const char* fourth = c <= 6 ? "{150021,1}" : "{150026,1}";
    const char* rewards[4] = {"{22001,2}", "{22002,1}", "{54001,1}", fourth};
    for (int k = 1; k <= 4; ++k) {
      // The step is 6 stars here because a hard chapter has 8 stages, and the fourth chest again
      // asks for all of them: 8 times 3 is 24. Chapter 7, chest 4 is {7,16004}.
      want_hard.push_back({"{" + std::to_string(c) + "," + std::to_string(10000 + 1000 * (c - 1) + k) + "}",
                           std::to_string(6 * k), rewards[k - 1]});
    }
  }
  EXPECT_EQ(data_testing::cells(d, "dungeon_pet_reward", {"id", "need_star", "rewards"}), want_pet);
  EXPECT_EQ(data_testing::cells(d, "dungeon_pet_hd_reward", {"id", "need_star", "rewards"}), want_hard);
}

TEST(DungeonTablesTest, NormalChapterSizesStorylinesAndTheClosingRow) {
  const auto& normal = set(StageKind::normal);
  // The sizes add up to 637, the total checked for each storyline below. Both storylines share
  // these sizes, so a stage added to one must be added to the other.
  const int sizes[15] = {10, 10, 10, 33, 33, 49, 64, 64, 64, 50, 50, 50, 50, 50, 50};
  for (int sex : {0, 1}) {
    size_t all = 0;
    for (int c = 1; c <= 15; ++c) {
      SCOPED_TRACE("sex " + std::to_string(sex) + " chapter " + std::to_string(c));
      auto stages = normal.chapter_stages(c, sex);
      ASSERT_EQ(stages.size(), static_cast<size_t>(sizes[c - 1]));
      all += stages.size();
      // The fourth chest is every star of the chapter.
      EXPECT_EQ(normal.stars_possible(c, sex), data().chapter_star_total(c));
    }
    EXPECT_EQ(all, 637u);
  }
  EXPECT_EQ(normal.stars_possible(7, 0), 192);
  auto t = data_testing::data().get("dungeon_normal");
  ASSERT_TRUE(t.ok());
  // Two storylines of 637 stages and one closing row make 1275 rows. The closing row has id 0 and
  // exists only in the raw table; the stage set must drop it, or it would show up as a stage in
  // chapter 0.
  EXPECT_EQ((*t)->size(), 2u * 637 + 1);
  EXPECT_EQ((*t)->rows().back().get_int("id").value(), 0) << "the closing row ends the table";
  EXPECT_EQ(normal.find(0), nullptr);
  EXPECT_EQ(normal.chapter_stages(0).size(), 0u);
  // Each id stands for two stages, one for each sex, with names of their own. A lookup by id alone
  // cannot tell which storyline is meant.
  ASSERT_EQ(normal.find_all(10001).size(), 2u);
  EXPECT_NE(normal.find(10001, 0)->name, normal.find(10001, 1)->name);
  EXPECT_NE(normal.chapter_name(1, 0), normal.chapter_name(1, 1));
}

TEST(DungeonTablesTest, NormalChapterOneAsGivenAndLaterChaptersRising) {
  const auto& normal = set(StageKind::normal);
  EXPECT_EQ(normal.chapter_name(1, 0), "桃园初遇");
  for (int place : {1, 7, 8}) {
    const Stage* s = normal.find(10000 + place, 0);
    EXPECT_EQ(s->name, "杂役宫女") << place;
    EXPECT_EQ(s->show_icon, 10021) << place;
  }
  const Stage* s3 = normal.find(10003, 0);
  EXPECT_TRUE(s3->rare_out == (std::vector<common::ItemCount>{{120000, 1}, {120001, 1}, {120002, 1}, {120003, 1},
                                                              {120004, 1}, {20004, 1}, {20009, 1}, {20027, 1}}));
  const Stage* s6 = normal.find(10006, 1);
  EXPECT_EQ(s6->rare_out.front(), (common::ItemCount{120005, 1}));
  for (const Stage& s : normal.stages()) {
    SCOPED_TRACE(std::to_string(s.id) + "/" + std::to_string(s.sex));
    EXPECT_TRUE(s.cost == (std::vector<common::ItemCount>{{10002, 5}}));
    EXPECT_EQ(s.partner_exp * 2, s.role_exp);
    // Places 3, 6, 9 and so on have drops and allow 5 clears, while the others drop nothing and
    // allow 99. The two columns go together, so a stage that gains a drop must also take the lower
    // limit.
    EXPECT_EQ(s.rare_out.empty(), s.place % 3 != 0) << "every third stage drops";
    EXPECT_EQ(s.max_num, s.place % 3 == 0 ? 5 : 99);
    if (s.chapter == 1) {
      EXPECT_EQ(s.min_lev, 1);
      EXPECT_EQ(s.role_exp, 10);
      EXPECT_EQ(s.coin, 20);
      EXPECT_EQ(s.honor + s.attainment, 0);
      EXPECT_GE(s.show_icon, 10003);
      EXPECT_LE(s.show_icon, 10046);
    } else {
      // Each stage is measured against the first stage of the chapter before in its own storyline.
      // Chapter 1 is handled apart because chapter 0 is empty, and calling front() on an empty
      // list is undefined.
      const Stage* before = normal.chapter_stages(s.chapter - 1, s.sex).front();
      EXPECT_GT(s.min_lev, before->min_lev);
      EXPECT_GT(s.role_exp, before->role_exp);
      EXPECT_GT(s.coin, before->coin);
    }
  }
}

TEST(DungeonTablesTest, DreamStagesDaysAndDrops) {
  const auto& dream = set(StageKind::dream);
  EXPECT_EQ(dream.stages().size(), 90u);
  struct Day {
    int32_t weekday;
    std::vector<int32_t> open;
  };
  // Days 0 and 8 lie just outside the week and must open nothing, instead of wrapping round to a
  // Sunday or Monday.
  for (const Day& d : {Day{7, {101, 102, 103, 201, 202, 203, 301, 302, 303}}, Day{3, {301, 302, 303}},
                       Day{1, {101, 102, 103}}, Day{0, {}}, Day{8, {}}}) {
    EXPECT_EQ(data().dream_chapters_open(d.weekday), d.open) << d.weekday;
  }
  const Stage* first = dream.find(10001);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "初探秘境");
  EXPECT_EQ(first->chapter_name, "道法崖");
  EXPECT_EQ(first->rule_text, "所有单位施法范围变为一行");
  EXPECT_EQ(dream.find(11001)->rule_text, "所有单位施法范围变为一行；初始气势值变为50");
  EXPECT_EQ(dream.find(12001)->rule_text, "所有单位施放范围变为一行；使用技能后气势值增加20点") << "as written";
  EXPECT_EQ(dream.find(21001)->rule_text, "对晕眩单位造成伤害提高30%，恢复效果无效");
  EXPECT_EQ(dream.find(32001)->rule_text,
            "使用技能后，施法者将被晕眩2回合，且获得每回合降低10%气血的中毒效果，持续2回合");
  EXPECT_EQ(first->min_lev, 75);
  EXPECT_EQ(first->role_exp, 16500);
  EXPECT_EQ(first->partner_exp, 8250);
  EXPECT_EQ(first->coin, 1300);
  const Stage* last = dream.find(32010);
  EXPECT_EQ(last->min_lev, 95);
  EXPECT_EQ(last->role_exp, 25700);
  EXPECT_EQ(last->partner_exp, 12800);
  EXPECT_EQ(last->coin, 7100);
  EXPECT_EQ(last->show_icon, 20025);
  EXPECT_EQ(last->shownpc, 20084);
  EXPECT_EQ(first->show_icon, 20031);
  EXPECT_EQ(first->shownpc, 20052);
  struct Drop {
    int32_t id;
    std::vector<common::ItemCount> drops;
  };
  // Drops widen within a chapter: stage 10001 has one group, while 10004, 10007 and 10010 have a
  // second. The order of the groups is compared too, and it matters because a clear draws its
  // group by index.
  for (const Drop& d : {Drop{10001, {{21009, 1}}}, Drop{10004, {{21009, 1}, {21012, 1}}},
                        Drop{10007, {{21009, 1}, {21012, 1}}}, Drop{10010, {{21009, 1}, {21012, 1}}},
                        Drop{20005, {{21010, 1}}}, Drop{22007, {{21010, 1}, {21013, 1}}},
                        Drop{32010, {{21008, 1}, {21011, 1}}}}) {
    EXPECT_TRUE(dream.find(d.id)->rare_out == d.drops) << d.id;
  }
  for (const Stage& s : dream.stages()) {
    // The last two digits of a chapter number are its difficulty, so 203 is difficulty 3.
    EXPECT_EQ(s.difficulty, s.chapter % 100);
    EXPECT_TRUE(s.cost == (std::vector<common::ItemCount>{{10002, 8}}));
    EXPECT_EQ(s.max_num, 1);
  }
}

TEST(DungeonTablesTest, BondGatesPlotsAndDrops) {
  const auto& love = set(StageKind::love);
  ASSERT_EQ(love.stages().size(), 42u);
  std::set<int32_t> plots;
  auto table = data_testing::data().get("dungeon_love_plot");
  ASSERT_TRUE(table.ok());
  std::set<int32_t> shipped;
  // The ids of the plot table are gathered first, so that each plot a stage names can be looked up
  // and a dangling reference is caught.
  for (const auto& row : (*table)->rows()) shipped.insert(row.key());
  for (const Stage& s : love.stages()) {
    SCOPED_TRACE(s.id);
    ASSERT_TRUE(s.gate);
    EXPECT_EQ(s.gate->hero_id, s.show_icon);
    EXPECT_EQ(s.gate->need, s.place == 1 ? 3 : 7);
    // Each chapter takes four dialogue ids, two for each of its two stages. Chapter 21, place 2
    // starts at 30001 + 80 + 2 = 30083 and ends with 30084, as the last stage shows below.
    EXPECT_EQ(s.front_plot, 30001 + 4 * (s.chapter - 1) + 2 * (s.place - 1));
    EXPECT_EQ(s.behind_plot, s.front_plot + 1);
    EXPECT_TRUE(shipped.count(s.front_plot) && shipped.count(s.behind_plot));
    plots.insert(s.front_plot);
    plots.insert(s.behind_plot);
    // Two drop ids belong to each chapter, one for each stage: chapter 21, place 2 gives 58500 +
    // 40 + 1 = 58541.
    EXPECT_TRUE(s.rare_out == (std::vector<common::ItemCount>{{58500 + 2 * (s.chapter - 1) + s.place - 1, 1}}));
    // The final character takes three bytes in UTF-8, so cutting three bytes removes exactly that
    // one and leaves the hero's name for the rule text. A name shorter than three bytes would wrap
    // the subtraction and make substr throw.
    EXPECT_EQ(s.chapter_name.substr(s.chapter_name.size() - 3), "传");
    EXPECT_EQ(s.rule_text, s.chapter_name.substr(0, s.chapter_name.size() - 3) + "上场时，属性大幅提升");
    EXPECT_EQ(s.min_lev, 75);
    EXPECT_TRUE(s.cost == (std::vector<common::ItemCount>{{10002, 30}}));
  }
  // The 42 stages name two dialogues each. As a set drops duplicates, a size of 84 proves that no
  // two stages share one.
  EXPECT_EQ(plots.size(), 84u) << "dialogues 30001-30084, each once";
  EXPECT_EQ(*plots.begin(), 30001);
  EXPECT_EQ(*plots.rbegin(), 30084);
  const Stage* last = love.find(120002);
  EXPECT_EQ(last->front_plot, 30083);
  EXPECT_EQ(last->behind_plot, 30084);
  EXPECT_EQ(last->show_icon, 20075);
  EXPECT_EQ(last->shownpc, 20277);
  EXPECT_EQ(last->hero_fashion_id, 22079);
  struct Given {
    int32_t id, hero, npc, look;
  };
  for (Given g : {Given{100001, 20017, 20163, 21021}, Given{100002, 20017, 20163, 22021},
                  Given{101002, 20013, 20148, 22017}, Given{102001, 20057, 20246, 20161}}) {
    const Stage* s = love.find(g.id);
    EXPECT_EQ(s->show_icon, g.hero) << g.id;
    EXPECT_EQ(s->shownpc, g.npc) << g.id;
    EXPECT_EQ(s->hero_fashion_id, g.look) << g.id;
  }
  EXPECT_EQ(love.find(100001)->name, "一骑当千");
  // Stage 100002 opens with awakening 6, not 5.
  EXPECT_FALSE(love.find(100002)->gate->met_by(5));
  EXPECT_TRUE(love.find(100002)->gate->met_by(6));
}

TEST(DungeonTablesTest, PetStagesAndChests) {
  const auto& pet = set(StageKind::pet);
  ASSERT_EQ(pet.stages().size(), 48u);
  struct Level {
    int32_t id, lev, max_num, icon;
  };
  // The clear limit does not follow from the place alone: 10003 and 11003 are both third in their
  // chapter, yet allow 5 and 10.
  for (Level l : {Level{10001, 70, 10, 30001}, Level{10003, 70, 5, 30002}, Level{10004, 72, 10, 30001},
                  Level{10009, 74, 5, 30002}, Level{11003, 78, 10, 30002}, Level{13012, 100, 2, 30012}}) {
    const Stage* s = pet.find(l.id);
    EXPECT_EQ(s->min_lev, l.lev) << l.id;
    EXPECT_EQ(s->max_num, l.max_num) << l.id;
    EXPECT_EQ(s->show_icon, l.icon) << l.id;
  }
  EXPECT_EQ(pet.find(10001)->name, "猪卑狗险");
  EXPECT_EQ(pet.chapter_name(2), "汪汪旺旺");
  EXPECT_EQ(pet.chapter_name(3), "瑞猫招福");
  EXPECT_EQ(pet.find(13012)->rare_out.size(), 10u);
  EXPECT_EQ(pet.find(10003)->rare_out.size(), 12u) << "two, 320001-320006 and four of 23101-23108";

  const auto& hard = set(StageKind::pet_hard);
  ASSERT_EQ(hard.stages().size(), 64u);
  const int32_t exp1[8] = {1000, 1024, 1049, 1073, 1097, 1122, 1146, 1171};
  for (int s = 1; s <= 8; ++s) EXPECT_EQ(hard.find(10000 + s)->pet_hd_exp, exp1[s - 1]) << s;
  EXPECT_EQ(hard.find(17008)->pet_hd_exp, 1542);
  EXPECT_EQ(hard.find(17008)->show_icon, 10092);
  int32_t before = 0;
  for (const Stage& s : hard.stages()) {
    // The value before is kept across chapters, so the pet exp must rise strictly through the
    // whole table. A table sorted differently would fail even with the right numbers.
    EXPECT_GT(s.pet_hd_exp, before) << s.id;
    before = s.pet_hd_exp;
    EXPECT_EQ(s.role_exp + s.partner_exp + s.coin + s.honor + s.attainment, 0) << s.id;
    EXPECT_TRUE(s.cost.empty()) << s.id;
    // The chance is out of ten thousand, so 85 means 0.85 percent, as in the draw_extra test.
    // These stages cost nothing and pay none of the usual exp or goods, which leaves the pet exp
    // and drops.
    EXPECT_TRUE(s.extra_out == (common::ExtraDrop{85, {21014, 1}})) << s.id;
  }
  EXPECT_EQ(hard.chapter_name(2), "扑风花影");
  EXPECT_EQ(hard.chapter_name(8), "风萧易水");
  const auto& chests = data().pet_chests(true);
  // The chests of a hard chapter need 6, 12, 18 and 24 stars, and the threshold itself counts as
  // reached. So 24 stars open all four, and 23 stop at the third.
  EXPECT_EQ(chests.opened_by(3, 24).size(), 4u);
  EXPECT_EQ(chests.opened_by(3, 23).size(), 3u);
  EXPECT_EQ(chests.chapter_chests(7)[3]->rewards.front().item_id, 150026);
  EXPECT_EQ(chests.chapter_chests(6)[3]->rewards.front().item_id, 150021);
  EXPECT_EQ(data().pet_refresh().pet_free, 10);
}

TEST(DungeonTablesTest, TheBondCheckFindsGatesAndPlotsOutOfRule) {
  // The first row is right and must raise nothing. The second gates on hero 20013 while showing
  // 20017, and skips a plot id. The third leaves its gate cell empty.
  const std::string text =
      "id:key\tchapter:int\tname:str\tchapter_name:str\tlimit:str\tmax_num:int\tmin_lev:int\tcost:str\tfront_plot:int\t"
      "behind_plot:int\tadditional_rule_desc:str\trole_exp:int\tpartner_exp:int\tcoin:int\thonor:int\tattainment:int\t"
      "rare_out:str\tshowIcon:int\tshownpc:int\thero_fashion_id:int\n"
      "100001\t1\ta\tb\t{20017,3}\t1\t75\t{10002,30}\t30001\t30002\tr\t100\t100\t100\t0\t0\t{58500,1}\t20017\t20163\t21021\n"
      "100002\t1\ta\tb\t{20013,7}\t1\t75\t{10002,30}\t30003\t30005\tr\t100\t100\t100\t0\t0\t{58501,1}\t20017\t20163\t22021\n"
      "101001\t2\ta\tc\t\t1\t75\t{10002,30}\t30005\t30006\tr\t100\t100\t100\t0\t0\t{58502,1}\t20013\t20148\t21017\n";
  auto t = common::parse_table("dungeon_love", text, "love.tsv");
  ASSERT_TRUE(t.ok()) << t.error().format();
  auto rows = common::stage_binding(StageKind::love).read(*t);
  ASSERT_TRUE(rows.ok()) << rows.error().format();
  common::CheckReport report;
  check_bond_stages(*t, *rows, report);
  std::vector<std::string> got;
  for (const Error& e : report.errors()) got.push_back(e.format());
  // Both faults of the second row are listed, so the check goes on after its first finding. An
  // empty cell still has a position: the missing gate is reported at column 14, where its text
  // would have begun.
  EXPECT_EQ(got, (std::vector<std::string>{
                     "love.tsv:3:14: error: the gate's hero 20013 is not the stage's hero (showIcon 20017)",
                     "love.tsv:3:46: error: behind_plot 30005 must be front_plot + 1 (30004)",
                     "love.tsv:4:14: error: a bond stage needs a hero gate {heroId,n}",
                 }));
}

TEST(DungeonTablesTest, TheDreamDayCheckFindsDaysAndChaptersOutOfRule) {
  // Chapter 104 belongs to no dream stage, and 0 is no weekday. Both rows still parse, since these
  // are faults of meaning that only the check can find.
  const std::string text = "id:key\tdate:str\tchapter:str\n1\t1,4,7\t101,104\n2\t2,5,0\t201\n";
  auto t = common::parse_table("dungeon_dream_date", text, "date.tsv");
  ASSERT_TRUE(t.ok()) << t.error().format();
  auto rows = dungeon_dream_date_binding().read(*t);
  ASSERT_TRUE(rows.ok()) << rows.error().format();
  common::CheckReport report;
  check_dream_dates(*t, *rows, set(StageKind::dream), report);
  std::vector<std::string> got;
  for (const Error& e : report.errors()) got.push_back(e.format());
  // Cell errors point at the start of the cell, not at the bad entry in its list, so 104 is
  // reported at column 9. The valid days left are 1, 2, 4, 5 and 7. Days 3 and 6 are missing from
  // the table as a whole, so they are reported at its first cell.
  EXPECT_EQ(got, (std::vector<std::string>{
                     "date.tsv:2:9: error: chapter: 104 is no chapter of dungeon_dream_base",
                     "date.tsv:3:3: error: date: dream weekdays run 1 (Monday) to 7 (Sunday), not 0",
                     "date.tsv:1:1: error: no dream chapter is open on weekday 3",
                     "date.tsv:1:1: error: no dream chapter is open on weekday 6",
                 }));
}

}  // namespace
}  // namespace court::modules::dungeon
