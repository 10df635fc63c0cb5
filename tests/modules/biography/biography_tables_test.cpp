// The biography and fashion stage tables and the fashion chests as shipped, and the
// biography checks on broken rows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/stage_model.h"
#include "data/shipped_data.h"
#include "modules/biography/feature.h"

namespace court::modules::biography {
namespace {

using common::Stage;
using common::StageKind;

// Loads the shipped biography and fashion stages and compares their counts, ids, rewards and
// chests with fixed values and with each other. Tests get a stage set through set(), which loads
// both kinds on its first call and then returns the same constant objects. The fashion tests lean
// on the biography set as a reference for names and characters. The last test works on small
// tables written in place and passes them through parsing, reading and checking, with both checks
// adding to one report.
const common::StageSet& set(StageKind kind) {
  static const common::StageSet kMemoirist = [] {
    auto s = common::load_stages(data_testing::data(), StageKind::memoirist);
    EXPECT_TRUE(s.ok()) << s.error().format();
    // A lambda that returns a value cannot use the fatal assertions, so a failed load is recorded
    // above and an empty set stands in. The stage count asserted at the start of each test then
    // stops it before a lookup is dereferenced.
    return s.ok() ? std::move(s).value() : common::StageSet(StageKind::memoirist, {});
  }();
  static const common::StageSet kFashion = [] {
    auto s = common::load_stages(data_testing::data(), StageKind::fashion);
    EXPECT_TRUE(s.ok()) << s.error().format();
    return s.ok() ? std::move(s).value() : common::StageSet(StageKind::fashion, {});
  }();
  return kind == StageKind::fashion ? kFashion : kMemoirist;
}

TEST(BiographyTablesTest, BiographyChaptersPortraitsAndTheLastStage) {
  const auto& m = set(StageKind::memoirist);
  // 107 is 8 stages in chapter 1 plus 9 in each of the other eleven: 8 + 11 * 9.
  ASSERT_EQ(m.stages().size(), 107u);
  EXPECT_EQ(m.chapter_stages(1).size(), 8u);
  for (int c = 2; c <= 12; ++c) EXPECT_EQ(m.chapter_stages(c).size(), 9u) << c;
  EXPECT_EQ(m.find(10001)->name, "如梦令");
  struct Portrait {
    int32_t id, hero;
  };
  for (Portrait p : {Portrait{10001, 20031}, Portrait{10002, 20025}, Portrait{10003, 20031}, Portrait{21009, 20033}}) {
    EXPECT_EQ(m.find(p.id)->show_icon, p.hero) << p.id;
  }
  EXPECT_TRUE(m.find(10008)->rare_out == (std::vector<common::ItemCount>{{20025, 3}, {110008, 1}}));
  const Stage* last = m.find(21009);
  EXPECT_EQ(last->min_lev, 92);
  EXPECT_EQ(last->role_exp, 23270);
  EXPECT_EQ(last->partner_exp, 11635);
  EXPECT_EQ(last->coin, 7000);
  EXPECT_EQ(last->shownpc, 20231);
  EXPECT_TRUE(last->rare_out == (std::vector<common::ItemCount>{{20033, 2}, {20014, 1}, {130008, 1}, {12003, 1}}));
  // Biography chapter 12 ends at stage 9, while the fashion set does have a stage 21010.
  EXPECT_EQ(m.find(21010), nullptr);
  for (const Stage& s : m.stages()) {
    SCOPED_TRACE(s.id);
    // The portrait is the hero whose soul is the first drop, so the order of the drops carries
    // meaning and each stage needs at least one.
    EXPECT_EQ(s.show_icon, s.rare_out.front().item_id);
    EXPECT_EQ(s.max_num, 1);
    EXPECT_EQ(s.honor, 33);
    // Doubling the partner's share, instead of halving the role's, also fails on an odd role_exp,
    // which integer division would hide.
    EXPECT_EQ(s.partner_exp * 2, s.role_exp);
    EXPECT_TRUE(s.cost == (std::vector<common::ItemCount>{{10002, 8}}));
    if (s.chapter == 1) {
      EXPECT_EQ(s.min_lev, 32);
      EXPECT_EQ(s.role_exp, 1280);
      EXPECT_EQ(s.coin, 100);
      EXPECT_EQ(s.shownpc, 20052);
    }
  }
}

TEST(BiographyTablesTest, FashionStagesTellTheSameBiographies) {
  const auto& f = set(StageKind::fashion);
  const auto& m = set(StageKind::memoirist);
  // 118 is ten chapters of 10 stages and two, chapters 2 and 4, of 9.
  ASSERT_EQ(f.stages().size(), 118u);
  for (int c = 1; c <= 12; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(f.chapter_stages(c).size(), (c == 2 || c == 4) ? 9u : 10u);
    EXPECT_EQ(f.chapter_name(c), m.chapter_name(c));
    EXPECT_EQ(f.chapter_stages(c).front()->shownpc, m.chapter_stages(c).front()->shownpc);
  }
  for (int s = 1; s <= 8; ++s) EXPECT_EQ(f.find(10000 + s)->name, m.find(10000 + s)->name) << s;
  // Stages 10001 to 10007 are judged by subjects 20201 to 20207. The offset does not hold for the
  // whole table: stage 21010 has subject 21110, just 100 higher.
  for (int s = 1; s <= 7; ++s) EXPECT_EQ(f.find(10000 + s)->fashion_subject, 10200 + 10000 + s) << s;
  EXPECT_EQ(f.find(21010)->fashion_subject, 21110);
  // The twelve lists by ascending 1-star value in chapter order.
  const int32_t ones[12] = {3600, 4320, 7140, 11220, 11580, 12360, 14800, 17760, 21320, 25580, 30700, 36840};
  // A set drops repeats, so its final size of 118 shows that no two stages share a subject.
  std::set<int32_t> subjects;
  for (const Stage& s : f.stages()) {
    SCOPED_TRACE(s.id);
    subjects.insert(s.fashion_subject);
    EXPECT_GE(s.fashion_subject, 20201);
    EXPECT_LE(s.fashion_subject, 21110);
    // Chapters count from 1 and the array from 0. All stages of a chapter pay the same one-star
    // value.
    EXPECT_EQ(s.coin_for(1), ones[s.chapter - 1]);
    EXPECT_EQ(s.min_lev, 32);
    EXPECT_EQ(s.max_num, 1);
    EXPECT_TRUE(s.cost.empty() && s.rare_out.empty());
    EXPECT_EQ(s.show_icon, 0);
  }
  EXPECT_EQ(subjects.size(), 118u);
  struct Pay {
    int32_t id;
    int stars;
    int32_t coin;
  };
  // Two stars pay three halves of the one-star value and three stars twice: in chapter 12, 36840
  // gives 55260 and 73680. Zero stars pay nothing.
  for (Pay p : {Pay{10001, 2, 5400}, Pay{10001, 3, 7200}, Pay{10001, 0, 0}, Pay{21010, 2, 55260},
                Pay{21010, 3, 73680}}) {
    EXPECT_EQ(f.find(p.id)->coin_for(p.stars), p.coin) << p.id << " " << p.stars;
  }
  // Every subject ships in the subject table.
  auto subject_table = data_testing::data().get("fashion_score_score_base");
  // The pointer in the result is read in the loop below, so a failed lookup of the table has to
  // end the test here.
  ASSERT_TRUE(subject_table.ok());
  for (int32_t id : subjects) EXPECT_NE((*subject_table)->find(id), nullptr) << id;
}

TEST(BiographyTablesTest, FashionChestsAsGiven) {
  auto chests = common::load_chests(data_testing::data(), StageKind::fashion);
  ASSERT_TRUE(chests.ok()) << chests.error().format();
  const char* first[12] = {"{51001,2}", "{51001,2}", "{51023,2}", "{51023,3}", "{51023,4}",  "{51023,5}",
                           "{51023,6}", "{51023,7}", "{51023,8}", "{51023,9}", "{51023,10}", "{51023,11}"};
  const int gold[12] = {50, 60, 70, 80, 100, 120, 140, 160, 180, 200, 220, 240};
  data_testing::Rows want;
  for (int c = 1; c <= 12; ++c) {
    // The full star count of a chapter is three per stage: 9 stages give 27 and 10 give 30.
    const int all = (c == 2 || c == 4) ? 27 : 30;
    const int second = c <= 2 ? 1 : c <= 4 ? 2 : 3;
    for (int k = 1; k <= 3; ++k) {
      // Ids follow the chapter up to 11, so chapter 3's second chest is 10000 + 20 + 2 = 10022.
      // Chapter 12 breaks the pattern with 10201, 10302 and 10303.
      const int id = c == 12 ? (k == 1 ? 10201 : 10300 + k) : 10000 + 10 * (c - 1) + k;
      std::string reward = k == 1 ? first[c - 1]
                           : k == 2 ? "{11201," + std::to_string(second) + "}"
                                    : "{10001," + std::to_string(gold[c - 1]) + "}";
      // The three chests open at a third, two thirds and all of the stars: 9, 18 and 27, or 10, 20
      // and 30. Both totals divide by 3, so nothing is rounded.
      want.push_back({"{" + std::to_string(c) + "," + std::to_string(id) + "}", std::to_string(all * k / 3), reward});
    }
  }
  // The comparison is on cell text in file order, so it also catches a row that moved or a reward
  // written differently.
  EXPECT_EQ(data_testing::cells(data_testing::data(), "dungeon_fashion_reward", {"id", "need_star", "rewards"}), want);
  struct Open {
    int32_t chapter, stars;
    size_t open;
  };
  // A chest opens when its star count is reached exactly, and lower ones stay open: in chapter 3,
  // 19 stars open one chest and 20 open two.
  for (Open o : {Open{2, 8, 0}, Open{2, 9, 1}, Open{2, 27, 3}, Open{3, 19, 1}, Open{3, 20, 2}, Open{3, 30, 3}}) {
    EXPECT_EQ(chests->opened_by(o.chapter, o.stars).size(), o.open) << o.chapter << " at " << o.stars;
  }
  // A chest is found by chapter and id together.
  const common::StarChest* second = chests->find({12, 10302});
  ASSERT_NE(second, nullptr);
  // This compares addresses, so both lookups must lead to the same stored chest and not to equal
  // copies.
  EXPECT_EQ(chests->chapter_chests(12)[1], second) << "the second chest of chapter 12";
}

TEST(BiographyTablesTest, TheChecksFindPortraitsSubjectsAndCoinOutOfRule) {
  // The first row keeps the portrait rule. The second shows hero 20031 but drops 20025 first, and
  // the third has no drop to take a portrait from.
  const std::string memoirist =
      "id:key\tchapter:int\tname:str\tchapter_name:str\tmin_lev:int\tcost:str\tmax_num:int\trole_exp:int\t"
      "partner_exp:int\tcoin:int\thonor:int\tattainment:int\trare_out:str\tshowIcon:int\tshownpc:int\n"
      "10001\t1\ta\tb\t32\t{10002,8}\t1\t1280\t640\t100\t33\t0\t{20031,3},{110000,1}\t20031\t20052\n"
      "10002\t1\ta\tb\t32\t{10002,8}\t1\t1280\t640\t100\t33\t0\t{20025,3},{110005,1}\t20031\t20052\n"
      "10003\t1\ta\tb\t32\t{10002,8}\t1\t1280\t640\t100\t33\t0\t\t0\t20052\n";
  auto mt = common::parse_table("dungeon_memoirist", memoirist, "m.tsv");
  ASSERT_TRUE(mt.ok()) << mt.error().format();
  auto mrows = common::stage_binding(StageKind::memoirist).read(*mt);
  ASSERT_TRUE(mrows.ok()) << mrows.error().format();
  common::CheckReport report;
  check_memoirist_portraits(*mt, *mrows, report);

  // The second row repeats the first row's subject and pays 5000 for two stars where 3600 * 3 / 2
  // = 5400 is due. The third has its own subject but an empty coin cell.
  const std::string fashion =
      "id:key\tchapter:int\tname:str\tchapter_name:str\tmin_lev:int\tcost:str\tmax_num:int\tfashion_subject:int\t"
      "role_exp:str\tpartner_exp:str\tcoin:str\thonor:str\tattainment:str\trare_out:str\tshowIcon:int\tshownpc:int\n"
      "10001\t1\ta\tb\t32\t\t1\t20201\t\t\t{1,3600},{2,5400},{3,7200}\t\t\t\t0\t20052\n"
      "10002\t1\ta\tb\t32\t\t1\t20201\t\t\t{1,3600},{2,5000},{3,7200}\t\t\t\t0\t20052\n"
      "10003\t1\ta\tb\t32\t\t1\t20203\t\t\t\t\t\t\t0\t20052\n";
  auto ft = common::parse_table("dungeon_fashion", fashion, "f.tsv");
  ASSERT_TRUE(ft.ok()) << ft.error().format();
  auto frows = common::stage_binding(StageKind::fashion).read(*ft);
  ASSERT_TRUE(frows.ok()) << frows.error().format();
  // The same report is passed on, so these errors follow those of the biography table.
  check_fashion_stages(*ft, *frows, report);

  std::vector<std::string> got;
  for (const Error& e : report.errors()) got.push_back(e.format());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "m.tsv:3:67: error: showIcon 20031 is not the first drop 20025",
                     "m.tsv:4:46: error: a biography stage drops its hero's soul first",
                     "f.tsv:3:19: error: fashion_subject 20201 also judges line 2",
                     "f.tsv:3:27: error: coin: 2 stars pay 3/2 and 3 stars twice the 1-star 3600",
                     "f.tsv:4:27: error: coin: a fashion stage pays by stars {1,a},{2,b},{3,c}",
                 }));
}

}  // namespace
}  // namespace court::modules::biography
