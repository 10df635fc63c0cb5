// The shipped unlock tables hold the rows they must, in their forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "common/condition_token.h"
#include "common/data_manager.h"
#include "modules/activate/activate_cfg.h"
#include "modules/activate/unlock_rules.h"

namespace court {
namespace {

using modules::activate::ActivateCfg;
using modules::activate::ActivateRule;

// The flat frame name of an icon cell, "" for none.
std::string icon_of(const std::optional<common::IconName>& icon) { return icon ? icon->name : ""; }

// GoogleTest builds a new fixture for each test, so each one loads the tables afresh and cannot
// see another test's changes. The tests read parsed records through cfg and go back to data only
// where they need a cell as it was written.
struct ActivateTables : ::testing::Test {
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  ActivateCfg cfg;
  void SetUp() override {
    auto c = ActivateCfg::load(data);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against an
    // empty cfg. The check must also come before the move below, which dereferences the result.
    ASSERT_TRUE(c.ok()) << c.error().format();
    cfg = std::move(*c);
  }
};

// Pins the list row by row, because its order cannot be derived from the ids: 10067 stands before
// 10066, and 10078 appears three times under different window names. An empty name is an expected
// value too, so a row that gains a window name fails here.
TEST_F(ActivateTables, WinIsCompleteInStoredOrder) {
  const std::vector<std::pair<std::string, int>> expected = {
      {"FashionView", 10001}, {"HeroView", 10002}, {"OfficialGradeSceneView", 10003}, {"ForgeView", 10004},
      {"TrickeryView", 10005}, {"", 10006}, {"", 10007}, {"AdventureSceneView", 10008}, {"", 10009},
      {"", 10010}, {"", 10011}, {"", 10012}, {"", 10013}, {"", 10014}, {"CourtyardUIView", 10015},
      {"", 10016}, {"", 10017}, {"", 10018}, {"OfficialBattleSceneView", 10019}, {"", 10020},
      {"", 10021}, {"", 10022}, {"TitleView", 10023}, {"", 10024}, {"GuildUIView", 10025}, {"", 10027},
      {"", 10028}, {"ArenaBattleView", 10029}, {"", 10030}, {"", 10031}, {"SearchTreasureView", 10032},
      {"", 10033}, {"", 10035}, {"", 10036}, {"StepScareView", 10037}, {"FashionBattleView", 10038},
      {"", 10039}, {"", 10041}, {"CourtyardBedRoomView", 10048}, {"DungeonCoupleOrdealView", 10050},
      {"DungeonCoupleChallengeView", 10051}, {"", 10052}, {"MakeupCompeteMainView", 10056},
      {"PetLotteryView", 10067}, {"PetAdventureView", 10066}, {"", 10068}, {"StoryDungeonChapterView", 10070},
      {"EmperorCruiseMapView", 10072}, {"ArenaPlusView", 10073}, {"RecallDungeonChapterView", 10078},
      {"RecallDungeonLoveChapterView", 10078}, {"RecallDungeonSceneView", 10078}, {"PetJewelleryView", 10079},
      {"HiredWareView", 10080}, {"ProbeDistanceTravelSubView", 10081}, {"BoardGameMainView", 10083},
      {"ArenaSwordView", 10085}, {"StarsPlatformView", 10087}, {"ShakeTreeMainView", 10089},
  };
  // The loop below runs to expected.size(), also 59, so this check keeps its indexing of wins() in
  // range. A new row needs both this number and the list above changed.
  ASSERT_EQ(cfg.wins().size(), 59u);
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(cfg.wins()[i].win, expected[i].first);
    EXPECT_EQ(cfg.wins()[i].id, expected[i].second);
  }
}

// Pins chosen rows field by field, looked up by id. The rows between 10012 and 10089 are covered
// only by the checks on form further down.
TEST_F(ActivateTables, BaseHoldsTheGivenRows) {
  // The fields hold the text of the cells. Conditions and positions pass through the same parsers
  // as the table before they are compared, while an empty icon stands for a record that has none.
  struct Given {
    int id;
    const char* cond1;
    const char* cond2;
    const char* forbid;
    const char* icon;
    const char* out_pos;
    int hide_btn;
  };
  const Given given[] = {
      {10001, "lev_2", "", "到达2级可开启时装", "i18n_anniu1_shizhuang", "5", 1},
      {10002, "guide_40", "", "到达4级可开启暗卫", "i18n_anniu1_anwei", "7", 1},
      {10003, "lev_7", "", "到达7级可开启晋升", "i18n_activate_official", "1030,335,0,50", 0},
      {10004, "guide_14", "", "完成主线任务可开启装备", "i18n_anniu1_zhuangbei", "6", 1},
      {10005, "grade_2", "gradeup_2", "到达16级可开启宫斗", "i18n_anniu1_gongdou", "1", 1},
      {10006, "lev_20", "", "到达20级可开启暗卫技能", "i18n_activate_hero_skill", "7", 0},
      {10007, "guide_41", "", "到达23级可开启暗卫突破", "i18n_activate_hero_breach", "7", 0},
      {10008, "lev_25", "", "到达25级可开启奇遇", "i18n_activate_adventure", "690,320,0,10", 0},
      {10009, "guide_35", "", "到达25级可开启时装制作", "i18n_activate_fashion_craft", "5", 0},
      {10010, "lev_35", "", "到达35级可开启暗卫德艺", "i18n_activate_hero_art", "7", 0},
      {10011, "guide_42", "", "到达40级可开启装备宝石镶嵌", "i18n_activate_forge_inlay", "6", 0},
      {10012, "lev_44", "", "到达44级可开启暗卫册封", "i18n_activate_hero_stepup", "7", 0},
      {10089, "lev_68", "", "到达68级开放摇钱树", "", "", 0},
  };
  for (const auto& g : given) {
    SCOPED_TRACE(g.id);
    const ActivateRule* r = cfg.rule(g.id);
    // The lookup yields a pointer, so a missing row has to end the test before the fields are
    // read.
    ASSERT_NE(r, nullptr);
    // Both sides are parsed values, so this compares meaning and not spelling. The parse result is
    // dereferenced directly, so each condition in the list above must be one the parser accepts,
    // including the empty text used for cond2.
    EXPECT_EQ(r->cond1, *common::parse_condition(g.cond1));
    EXPECT_EQ(r->cond2, *common::parse_condition(g.cond2));
    EXPECT_EQ(r->forbid, g.forbid);
    EXPECT_EQ(icon_of(r->icon), g.icon);
    EXPECT_EQ(r->out_pos, *modules::activate::parse_out_pos(g.out_pos));
    EXPECT_EQ(r->hide_btn, g.hide_btn);
  }
  // Stored order begins 10001..10012 and ends with 10089.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(cfg.rules()[i].id, 10001 + i);
  EXPECT_EQ(cfg.rules().back().id, 10089);
}

// Checks the two tables against each other in both directions: a window entry without a rule
// fails, and so does a rule that no window entry names. Window entries may share an id, rules may
// not, so the 59 entries come down to 57 distinct ids and thus 57 rules.
TEST_F(ActivateTables, BaseHasOneRowPerFeatureThatIsNamed) {
  std::set<int> named, rows;
  for (const auto& w : cfg.wins()) named.insert(w.id);
  // insert reports false in second when the id is already in the set, which is how a repeated rule
  // is caught.
  for (const auto& r : cfg.rules()) EXPECT_TRUE(rows.insert(r.id).second) << "duplicate " << r.id;
  EXPECT_EQ(named, rows);
  // is_sorted accepts equal neighbours, but the duplicate check above rules those out, so together
  // they demand strictly ascending ids.
  EXPECT_TRUE(std::is_sorted(cfg.rules().begin(), cfg.rules().end(),
                             [](const ActivateRule& a, const ActivateRule& b) { return a.id < b.id; }));
}

// Works as a two-way check. Each row may use only the tokens listed here, and each listed token
// must be used by some row. Dropping the last row that uses lev_26, for example, fails until 26 is
// taken off the list.
TEST_F(ActivateTables, BaseRowsAreInTheirForms) {
  const std::set<int> lev_in_use = {2,  7,  20, 25, 26, 27, 29, 32, 33, 35, 39, 40, 44,
                                    45, 47, 48, 50, 64, 68, 70, 72, 75, 88, 90, 92};
  const std::set<int> guide_in_use = {14, 35, 40, 41, 42};
  // Tokens that are neither lev nor guide are compared as whole text. The empty one belongs here
  // because many rows leave cond2 blank.
  const std::set<std::string> other_tokens = {"", "grade_2", "gradeup_2", "notincheck"};
  // Accepts three or four numbers. In "1030,335,0,50" the third is 0 and the fourth 50;
  // "450,665,5" leaves out the optional fourth.
  const std::regex point(R"(\d+,\d+,(0|5)(,(0|10|25|50|100))?)");
  const std::set<std::string> slots = {"1", "2", "5", "6", "7", "20"};
  // Group 1 is the level and group 3 the feature name. "到达20级可开启暗卫技能" gives 20 and 暗卫技能, and the
  // second verb form serves texts such as "到达68级开放摇钱树".
  const std::regex level_text(R"(到达(\d+)级(可开启|开放)(.+))");
  const std::regex quest_text(R"(完成主线任务可开启.+)");
  // The preview names hero skills "技能升级" where the lock text says "暗卫技能".
  std::map<std::string, int> preview_level;
  // Keyed by the name used in the lock text so that the loop can look it up directly. Preview row
  // 5 is stored as 暗卫技能 with level 20, which then meets rule 10006.
  for (const auto& p : cfg.previews()) preview_level[p.name == "技能升级" ? "暗卫技能" : p.name] = p.lev;
  std::set<std::string> previewed;

  std::set<int> levs_used, guides_used;
  std::set<std::string> others_used, positions_used;
  // The forms as written: the records hold them parsed.
  const common::ConfigTable& base = **data.get("activate_base");
  // Reads a cell by row index and column name. It pairs with cfg.rules()[i] only while loading
  // keeps the table's row order, and the column must exist because the lookup is dereferenced.
  auto raw = [&](size_t i, const char* field) { return std::string(base.rows()[i].str_at(*base.column(field))); };
  for (size_t i = 0; i < cfg.rules().size(); ++i) {
    const ActivateRule& r = cfg.rules()[i];
    const std::string cond1 = raw(i, "cond1"), cond2 = raw(i, "cond2"), out_pos = raw(i, "outPos");
    SCOPED_TRACE(r.id);
    EXPECT_GE(r.id, 10001);
    EXPECT_LE(r.id, 10089);
    for (const std::string& tok : {cond1, cond2}) {
      auto c = common::parse_condition(tok);
      ASSERT_TRUE(c.ok()) << tok;
      using K = common::ConditionKind;
      // The parsed kind decides which list applies. Rule 10005 has grade_2 and gradeup_2, so both
      // of its tokens take the last branch.
      if (c->kind == K::lev) {
        EXPECT_TRUE(lev_in_use.count(c->n)) << tok;
        levs_used.insert(c->n);
      } else if (c->kind == K::guide) {
        EXPECT_TRUE(guide_in_use.count(c->n)) << tok;
        guides_used.insert(c->n);
      } else {
        EXPECT_TRUE(other_tokens.count(tok)) << tok;
        others_used.insert(tok);
      }
    }
    std::smatch m;
    // The match results point into r.forbid, which stays alive because r refers to a record in
    // cfg.
    if (std::regex_match(r.forbid, m, level_text)) {
      // A feature need not be previewed; where it is, the levels agree.
      auto it = preview_level.find(m[3]);
      if (it != preview_level.end()) {
        EXPECT_EQ(it->second, std::stoi(m[1])) << r.forbid;
        previewed.insert(it->first);
      }
      // Only a level condition can be held against the level in the text. Rule 10002 says level 4
      // but is unlocked by guide_40, so its text is compared with the preview alone.
      if (cond1.starts_with("lev_")) {
        EXPECT_EQ(cond1, "lev_" + m[1].str());
      }
    } else {
      EXPECT_TRUE(std::regex_match(r.forbid, quest_text)) << r.forbid;
    }
    // Icon and position come as a pair: a row has both or, like 10089, neither.
    EXPECT_EQ(!r.icon, out_pos.empty());
    if (!out_pos.empty()) {
      EXPECT_TRUE(slots.count(out_pos) || std::regex_match(out_pos, point)) << out_pos;
      positions_used.insert(out_pos);
    }
    EXPECT_TRUE(r.hide_btn == 0 || r.hide_btn == 1);
    // Only the bar buttons hidden at level 1 belong to hideBtn rows.
    bool hidden = r.id == 10001 || r.id == 10002 || r.id == 10004 || r.id == 10005;
    // Ties the flag to a fixed set of ids, so giving another row hideBtn 1 means extending that
    // set.
    EXPECT_EQ(r.hide_btn, hidden ? 1 : 0);
  }
  // Every preview row previews a feature of the table.
  for (const auto& [name, lev] : preview_level) EXPECT_TRUE(previewed.count(name)) << name;
  // The reverse half of the check: a listed token that no row used shows up as a difference
  // between the sets.
  EXPECT_EQ(levs_used, lev_in_use);
  EXPECT_EQ(guides_used, guide_in_use);
  EXPECT_EQ(others_used, other_tokens);
  // A one-way check: these positions must occur, but others of a valid form may occur as well. All
  // six single-number slots are in the list.
  for (const char* p : {"1030,335,0,50", "690,320,0,10", "245,390,0,0", "675,175,0,50", "825,485,0,100",
                        "645,390,0,0", "700,460,0,25", "450,665,5", "1", "2", "5", "6", "7", "20"}) {
    EXPECT_TRUE(positions_used.count(p)) << p;
  }
}

TEST_F(ActivateTables, PreviewHoldsTheGivenRows) {
  // A nullptr icon or desc means the exact text is not pinned; such a cell still has to pass the
  // general checks in the first loop.
  struct Given {
    int id, lev;
    const char* name;
    const char* icon;
    const char* desc;
  };
  const Given given[] = {
      {1, 2, "时装", "i18n_activate_shizhuang_level_up", "小主可以穿上好看的时装打扮自己了哦~"},
      {2, 4, "暗卫", nullptr, nullptr},
      {3, 7, "晋升", nullptr, nullptr},
      {4, 16, "宫斗", nullptr, nullptr},
      {5, 20, "技能升级", nullptr, nullptr},
      {6, 23, "暗卫突破", nullptr, nullptr},
      {7, 25, "奇遇", nullptr, "御花园中会出现什么趣事呢？大量时装材料等着你！"},
      {8, 25, "时装制作", nullptr, "制作您喜欢的时装吧~"},
      {9, 26, "化妆盒", nullptr, "小主可以给自己化上一个美美哒妆容了哦~"},
      {10, 27, "送花", nullptr, nullptr},
      {11, 29, "派系", nullptr, nullptr},
      {12, 29, "灵戒", nullptr, "给暗卫装备灵戒，增强暗卫的战斗力吧！"},
      {13, 32, "挑战传记", "i18n_activate_dungeon_memoirist", nullptr},
      {14, 32, "时装传记", nullptr, nullptr},
      {54, 92, "众星台", "i18n_activate_stars_platform", "激活众星台，提供被动和属性"},
  };
  // Only the given rows ship: the rows between 14 and 54 would be invented texts that
  // nothing names, so the ids keep their given values with a gap.
  const auto& rows = cfg.previews();
  // Both loops run over rows.size() and the second indexes given with it, so the sizes must match
  // first.
  ASSERT_EQ(rows.size(), std::size(given));
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) {
      // Ids must rise strictly, though gaps are fine, while levels may repeat: rows 7 and 8 both
      // have level 25.
      EXPECT_GT(rows[i].id, rows[i - 1].id);
      EXPECT_GE(rows[i].lev, rows[i - 1].lev);
    }
    EXPECT_FALSE(rows[i].name.empty() || rows[i].desc.empty());
    // A missing icon turns into an empty string, which lacks the prefix, so this also requires
    // each row to have an icon.
    EXPECT_TRUE(icon_of(rows[i].icon).starts_with("i18n_activate_")) << icon_of(rows[i].icon);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const Given& g = given[i];
    SCOPED_TRACE(g.id);
    const auto& r = rows[i];
    EXPECT_EQ(r.id, g.id);
    EXPECT_EQ(r.lev, g.lev);
    EXPECT_EQ(r.name, g.name);
    if (g.icon) {
      EXPECT_EQ(icon_of(r.icon), g.icon);
    }
    if (g.desc) {
      EXPECT_EQ(r.desc, g.desc);
    }
  }
}

}  // namespace
}  // namespace court
