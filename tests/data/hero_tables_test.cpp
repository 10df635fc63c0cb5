// The shipped hero tables: the rows given exactly, the generated tables as their
// generators write them and by their rules, and the roster's shape.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "data/shipped_data.h"
#include "modules/hero/hero_cfg.h"
#include "modules/hero/hero_rules.h"

namespace court {
namespace {

namespace hero = modules::hero;

using data_testing::kSource;
using data_testing::read_file;
using data_testing::data;

// Loads the tables once, on the first call, and shares them among the tests of this process. If
// loading fails, the message appears only in the test that called first; later callers get the
// same empty tables.
const hero::HeroTables& tables() {
  static const hero::HeroTables t = [] {
    auto r = hero::HeroTables::load(data());
    EXPECT_TRUE(r.ok()) << r.error().format();
    return r.ok() ? std::move(*r) : hero::HeroTables{};
  }();
  return t;
}

// Writes a list the way a table cell spells it, so expected values can be given as text: two pairs
// become {1,78},{2,12}. An empty list gives an empty string, as awake level 1 expects for
// attr_sum.
std::string attrs(const std::vector<common::AttrValue>& list) {
  std::string out;
  for (const auto& a : list) out += (out.empty() ? "{" : ",{") + std::to_string(a.attr_id) + "," + std::to_string(a.value) + "}";
  return out;
}

// Runs a generator into a temporary file and compares it with the shipped table.
void expect_generated(const std::string& tool, const std::string& table) {
  // The process id in the name keeps test processes that run at the same time from writing to the
  // same file.
  const auto out = std::filesystem::temp_directory_path() / ("court_" + tool + "_" + std::to_string(::getpid()) + ".tsv");
  const std::string cmd = "python3 '" + (kSource / "tools" / tool).string() + "' '" + out.string() + "'";
  // Stops if the generator fails, since there would be no valid output to compare.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  EXPECT_EQ(read_file(out), read_file(kSource / "src/data" / (table + ".tsv")))
      << table << " differs from tools/" << tool << "'s output";
  std::filesystem::remove(out);
}

// Both tables are compared as whole files, so a change to a row belongs in the generator, followed
// by a fresh table.
TEST(HeroTables, TheGeneratedTablesAreTheGeneratorsOutput) {
  expect_generated("gen_artistry_attr", "artistry_artistry_attr");
  expect_generated("gen_awake_description", "awake_description");
}

TEST(HeroTables, TheArtsAreTheEightGivenRows) {
  struct Want {
    int32_t id, attr, open_lv;
    const char* name;
  };
  // Rows are matched by position, so the order of the arts counts as well. open_lv does not follow
  // the id: art 10007 opens at 40, before 10004 at 80.
  const Want want[] = {{10001, 1, 35, "抚琴"}, {10002, 2, 35, "弈棋"}, {10003, 3, 35, "书法"}, {10004, 4, 80, "绘画"},
                       {10005, 5, 60, "作诗"}, {10006, 6, 50, "品酒"}, {10007, 7, 40, "赏花"}, {10008, 8, 70, "饮茶"}};
  auto arts = tables().arts();
  ASSERT_EQ(arts.size(), std::size(want));
  for (size_t i = 0; i < arts.size(); ++i) {
    EXPECT_EQ(arts[i].id, want[i].id);
    EXPECT_EQ(arts[i].attr, want[i].attr) << want[i].id;
    EXPECT_EQ(arts[i].open_lv, want[i].open_lv) << want[i].id;
    EXPECT_EQ(arts[i].name, want[i].name) << want[i].id;
  }
}

TEST(HeroTables, ArtLevelsFollowTheirRules) {
  // need_exp: 1 at level 0, then 4 x (level + 1)^2, 10404 at the top; every art.
  for (const auto& art : tables().arts()) {
    // The starting value is never compared, because level 0 takes the other branch and then stores
    // its own 0 for level 1 to exceed.
    int32_t before = -1;
    for (int level = 0; level <= hero::kArtTop; ++level) {
      const auto* row = tables().art_level(art.id, level);
      ASSERT_NE(row, nullptr) << art.id << " " << level;
      // Level 0 is an exception, as the formula would give 4 there. Level 49 needs 4 x 50 x 50 =
      // 10000 and level 50 needs 4 x 51 x 51 = 10404.
      EXPECT_EQ(row->need_exp, level == 0 ? 1 : 4 * (level + 1) * (level + 1)) << art.id << " " << level;
      EXPECT_EQ(row->attr_id, art.attr);
      if (level == 0) {
        EXPECT_EQ(row->attr_val, 0) << art.id;
      } else {
        EXPECT_GT(row->attr_val, before) << art.id << " level " << level << " does not rise";
      }
      before = row->attr_val;
    }
  }
  // Art 10001: the twenty given steps, then +304 and +303 in turn; the telling rows.
  const int32_t steps[] = {80, 130, 160, 200, 210, 250, 260, 280, 300, 310, 330, 340, 360, 370, 390, 390, 410, 420, 440, 440};
  int32_t v = 0;
  for (int level = 1; level <= hero::kArtTop; ++level) {
    // Odd levels above 20 add 304 and even ones 303. Level 20 stands at 6070, so level 21 gives
    // 6374 and level 22 gives 6677.
    v += level <= 20 ? steps[level - 1] : (level % 2 == 1 ? 304 : 303);
    EXPECT_EQ(tables().art_level(10001, level)->attr_val, v) << "level " << level;
  }
  const std::pair<int, int32_t> telling[] = {{0, 0},     {1, 80},    {2, 210},   {3, 370},   {4, 570},
                                             {5, 780},   {10, 2180}, {15, 3970}, {19, 5630}, {20, 6070},
                                             {21, 6374}, {22, 6677}, {23, 6981}, {24, 7284}, {25, 7588}};
  // These are literal totals, so they also catch a mistake in the steps or in the alternating rule
  // used above.
  for (auto [level, value] : telling) EXPECT_EQ(tables().art_level(10001, level)->attr_val, value) << level;
  EXPECT_EQ(tables().art_level(10008, 50)->attr_val, 2880);
  EXPECT_EQ(tables().art_level(10001, 49)->need_exp, 10000);
  EXPECT_EQ(tables().art_level(10001, 50)->need_exp, 10404);
}

TEST(HeroTables, ItemExperienceIsTheGivenTable) {
  std::map<int32_t, int32_t> want;
  // Fills in the common value first; the lines after it overwrite the exceptions, so this one has
  // to stay on top. An id named in none of them, such as 20005, keeps 160.
  for (int32_t id = 20001; id <= 20075; ++id) want[id] = 160;
  for (int32_t id : {20001, 20002, 20003}) want[id] = 1;
  for (int32_t id : {20004, 20006, 20027}) want[id] = 3;
  for (int32_t id : {20008, 20009, 20021, 20025, 20028, 20029, 20031}) want[id] = 19;
  for (int32_t id : {20007, 20011, 20016, 20018, 20019, 20023, 20026, 20030, 20033, 20037, 20042, 20047, 20049}) want[id] = 63;
  want[20900] = 100;
  want[20901] = 500;
  std::map<int32_t, int32_t> got;
  int32_t last = 0;
  for (const auto& e : tables().art_items()) {
    // Strictly rising keys also rule out duplicates, which the map below would hide by keeping
    // just the last value.
    EXPECT_GT(e.item_id, last) << "keys ascend";
    last = e.item_id;
    got[e.item_id] = e.exp;
  }
  EXPECT_EQ(got, want);
  // An item that is not in the table is worth 0 and is not an error; 20076 is one past the last
  // hero item.
  EXPECT_EQ(tables().item_exp(20076), 0);
}

TEST(HeroTables, AwakeDataIsTheWholeGivenTable) {
  struct Want {
    int32_t experience, step, open;
    const char *attr_up, *open_attr, *attr_sum;
  };
  // step and open are the item counts of expend and open_expend, which are the same for all three
  // classes. The attribute lists are spelled as attrs() writes them.
  const Want want[] = {
      {14, 1, 2, "{1,78},{2,12},{3,12}", "{1,235},{2,27},{3,27},{4,7},{5,14},{6,14},{7,14},{8,14}", ""},
      {18, 2, 5, "{1,113},{2,15},{3,15}", "{1,403},{2,45},{3,45},{4,11},{5,23},{6,23},{7,23},{8,23}",
       "{1,1327},{2,195},{3,195},{4,7},{5,14},{6,14},{7,14},{8,14}"},
      {23, 3, 10, "{1,113},{2,15},{3,15},{5,1},{6,1},{7,1}", "{1,605},{2,68},{3,68},{4,16},{5,35},{6,35},{7,35},{8,35}",
       "{1,3764},{2,510},{3,510},{4,18},{5,37},{6,37},{7,37},{8,37}"},
      {30, 4, 17, "{1,113},{2,15},{3,15},{5,2},{6,2},{7,2}", "{1,823},{2,93},{3,93},{4,22},{5,48},{6,48},{7,48},{8,48}",
       "{1,6968},{2,923},{3,923},{4,34},{5,95},{6,95},{7,95},{8,72}"},
      {36, 5, 26, "{1,118},{2,15},{3,15},{5,2},{6,2},{7,2}",
       "{1,1046},{2,119},{3,119},{4,28},{5,61},{6,61},{7,61},{8,61}",
       "{1,11181},{2,1466},{3,1466},{4,56},{5,203},{6,203},{7,203},{8,120}"},
      {40, 6, 37, "{1,118},{2,15},{3,15},{5,2},{6,2},{7,2},{8,2}",
       "{1,1224},{2,140},{3,140},{4,33},{5,72},{6,72},{7,72},{8,72}",
       "{1,16475},{2,2125},{3,2125},{4,84},{5,336},{6,336},{7,336},{8,181}"},
      {50, 7, 50, "{1,118},{2,10},{3,10},{4,1},{5,2},{6,2},{7,2},{8,2}",
       "{1,1396},{2,160},{3,160},{4,38},{5,83},{6,83},{7,83},{8,83}",
       "{1,22419},{2,2865},{3,2865},{4,117},{5,488},{6,488},{7,488},{8,333}"},
      {57, 8, 65, "{1,118},{2,10},{3,10},{4,2},{5,2},{6,2},{7,2},{8,2}",
       "{1,1588},{2,182},{3,182},{4,44},{5,95},{6,95},{7,95},{8,95},{9,500},{10,500}",
       "{1,29715},{2,3525},{3,3525},{4,205},{5,671},{6,671},{7,671},{8,516}"},
  };
  for (int level = 1; level <= hero::kAwakeTop; ++level) {
    const auto* row = tables().awake_row(level);
    const Want& w = want[level - 1];
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->lev_id, level);
    EXPECT_EQ(row->experience, w.experience) << level;
    EXPECT_EQ(attrs(row->attr_up), w.attr_up) << level;
    EXPECT_EQ(attrs(row->open_attr), w.open_attr) << level;
    EXPECT_EQ(attrs(row->attr_sum), w.attr_sum) << level;
    for (int cls = 1; cls <= 3; ++cls) {
      // Each class pays with its own item: 21008 to 21010 for a step and 21011 to 21013 for
      // opening. At level 2, class 3 pays two of 21010 and five of 21013.
      EXPECT_EQ(hero::class_cost(row->expend, cls), (std::vector<common::ItemCount>{{21007 + cls, w.step}})) << level;
      EXPECT_EQ(hero::class_cost(row->open_expend, cls), (std::vector<common::ItemCount>{{21010 + cls, w.open}}))
          << level;
    }
  }
  // The cells as written, class groups in order (row 1).
  auto table = data().get("awake_data");
  ASSERT_TRUE(table.ok());
  const auto& r1 = (*table)->rows()[0];
  // The result is indexed by the position of a field in the binding, not by the column in the
  // sheet. Indexes 1 and 4 below therefore have to move if the binding's fields are reordered.
  auto cols = common::resolve_columns(**table, hero::awake_data_binding().schema().fields);
  ASSERT_TRUE(cols.ok());
  EXPECT_EQ(r1.str_at((*cols)[1]), "{1,[{21008,1}]},{2,[{21009,1}]},{3,[{21010,1}]}");
  EXPECT_EQ(r1.str_at((*cols)[4]), "{1,[{21011,2}]},{2,[{21012,2}]},{3,[{21013,2}]}");
}

TEST(HeroTables, AwakeTypesAreTheGivenRows) {
  // Pairs of type and sub_type from level 1 up. Levels 4 and 6, whose standard texts speak of the
  // skill, are type 2 with sub types 1 and 2; level 2, with the extra passive skill, is type 3.
  const std::pair<int32_t, int32_t> want[] = {{1, 0}, {3, 0}, {1, 0}, {2, 1}, {1, 0}, {2, 2}, {1, 0}, {1, 0}};
  for (int level = 1; level <= 8; ++level) {
    const auto* t = tables().awake_type(level);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type, want[level - 1].first) << level;
    EXPECT_EQ(t->sub_type, want[level - 1].second) << level;
  }
}

TEST(HeroTables, LevelTextsAreStandardWithBondStagesForBondHeroes) {
  const char* standard[] = {"暗卫职业图标发生改变{newline}暗卫属性提升", "暗卫获得额外被动技能{newline}暗卫属性提升",
                            "暗卫属性提升", "暗卫技能获得额外效果{newline}暗卫属性提升", "暗卫属性提升",
                            "暗卫技能伤害提升{newline}暗卫属性提升", "暗卫属性提升",
                            "暗卫获得5%增伤，5%减伤{newline}暗卫属性提升"};
  std::vector<int32_t> want_heroes;
  for (const auto& e : tables().art_items()) {
    // Texts are expected for exactly the heroes whose item gives 160 experience. The id limit
    // keeps out the items above the hero range, such as 20900.
    if (e.item_id <= 20075 && e.exp == 160) want_heroes.push_back(e.item_id);
  }
  std::vector<int32_t> got_heroes;
  int bonds = 0;
  const std::string bond = "{newline}开放前缘忆梦副本《";
  for (const auto& d : tables().all_texts()) {
    got_heroes.push_back(d.hero_id);
    ASSERT_EQ(d.description.size(), 8u) << d.hero_id;
    // A text for level 2 that is longer than the standard one marks a bond hero. The loop below
    // then requires the bond ending at level 6 as well.
    const bool is_bond = d.description[1].text.size() > std::string(standard[1]).size();
    if (is_bond) ++bonds;
    for (int i = 0; i < 8; ++i) {
      std::string want = standard[i];
      const std::string& got = d.description[i].text;
      if (is_bond && (i == 1 || i == 5)) {
        // Only the start and the closing mark are checked here, because the title between them
        // differs from hero to hero. One full title is checked at the end, for 20017.
        ASSERT_EQ(got.rfind(want + bond, 0), 0u) << d.hero_id << " level " << i + 1;
        EXPECT_TRUE(got.ends_with("》")) << got;
      } else {
        EXPECT_EQ(got, want) << d.hero_id << " level " << i + 1;
      }
    }
  }
  // Compares order as well as content; both lists ascend because the item keys do.
  EXPECT_EQ(got_heroes, want_heroes);
  EXPECT_EQ(got_heroes.size(), 49u);
  EXPECT_EQ(bonds, 21);
  for (int32_t id : {20013, 20057, 20075}) {
    ASSERT_NE(tables().texts(id), nullptr) << id;
    EXPECT_NE(tables().texts(id)->description[1].text.find(bond), std::string::npos) << id;
  }
  EXPECT_EQ(tables().texts(20017)->description[1].text, std::string(standard[1]) + bond + "一骑当千》");
  // Item 20001 gives 1 experience and not 160, so this hero has no texts and the lookup returns
  // null.
  EXPECT_EQ(tables().texts(20001), nullptr);
}

TEST(HeroTables, TheRosterHoldsEveryHeroOnceWithAClass) {
  std::set<std::string> names;
  int32_t want = 20001;
  for (const auto& h : tables().roster()) {
    // The counter allows no gap, repeat or change of order. It starts at 20001, and its final
    // value of 20076 proves that 75 heroes were seen, which an empty roster would fail.
    EXPECT_EQ(h.hero_id, want++);
    EXPECT_GE(h.hero_class, 1);
    EXPECT_LE(h.hero_class, 3);
    EXPECT_TRUE(names.insert(h.name).second) << h.name;
    EXPECT_FALSE(h.name.empty());
    // size() counts bytes, and a Chinese character takes three in UTF-8, so four characters make
    // 12.
    EXPECT_LE(h.name.size(), 12u) << h.name << ": up to four characters";
  }
  EXPECT_EQ(want, 20076);
}

}  // namespace
}  // namespace court
