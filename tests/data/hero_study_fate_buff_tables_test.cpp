// The shipped study, fate and buff tables: the rows given exactly, the rules the
// generated rows keep, and the generated files as their generators write them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "data/shipped_data.h"
#include "modules/buff/buff_data.h"
#include "modules/hero/hero_fate.h"
#include "modules/hero/hero_study.h"

namespace court {
namespace {

namespace hero = modules::hero;
namespace buff = modules::buff;

using data_testing::kSource;
using data_testing::read_file;
using data_testing::data;
using data_testing::rows;

// Each expected pair is break_lev, then open_route: the first route needs level 0 and the fourth
// needs 20.
TEST(StudyTables, OpenLimitAsGiven) {
  auto pages = rows(hero::education_open_limit_binding());
  ASSERT_EQ(pages.size(), 4u);
  const int32_t want[4][2] = {{0, 1}, {5, 2}, {10, 3}, {20, 4}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pages[i].break_lev, want[i][0]);
    EXPECT_EQ(pages[i].open_route, want[i][1]);
  }
}

TEST(StudyTables, TellingRows) {
  auto nodes = rows(hero::education_point_light_binding());
  std::map<int32_t, const hero::StudyNode*> by_id;
  // The map holds pointers into nodes, so that vector must stay alive and unchanged while by_id is
  // in use.
  for (const auto& n : nodes) by_id[n.point_id] = &n;
  // In each case a is the count of item 21022 and b the count of item 21023, while x and y are the
  // node's display point.
  struct Case {
    int32_t id;
    std::vector<int32_t> pre, post;
    int32_t route, a, b, attr, value, x, y;
  };
  const Case cases[] = {
      {1001, {}, {1101}, 1, 10, 1, 1, 250, 666, 461},       {1101, {1001}, {1102}, 1, 16, 2, 3, 250, 748, 528},
      {1102, {1101}, {1103}, 1, 27, 2, 6, 120, 848, 528},   {1103, {1102}, {1104}, 1, 40, 2, 1, 500, 948, 528},
      {1104, {1103}, {1201}, 1, 53, 2, 8, 120, 1048, 528},  {1111, {1001}, {1112}, 1, 16, 2, 2, 250, 748, 393},
      {1112, {1111}, {1113}, 1, 27, 2, 7, 120, 848, 393},   {1113, {1112}, {1114}, 1, 40, 2, 4, 72, 948, 393},
      {1114, {1113}, {1221}, 1, 53, 2, 5, 120, 1048, 393},  {1201, {1104}, {1202}, 1, 57, 3, 3, 500, 1154, 568},
      {1202, {1201}, {1203}, 1, 72, 3, 8, 240, 1254, 568},  {1203, {1202}, {1204}, 1, 88, 3, 1, 1000, 1354, 568},
      {4401, {4301, 4311}, {}, 4, 432, 24, 10, 192, 1654, 461},
      // The page link: page 2's root follows page 1's last node, which names it.
      {2001, {1401}, {2101}, 2, 132, 4, 1, 500, 666, 461},
  };
  for (const Case& c : cases) {
    // Checked before the lookup because operator[] would insert a null pointer for an id that
    // isn't there, and the next line dereferences it.
    ASSERT_TRUE(by_id.count(c.id)) << c.id;
    const hero::StudyNode& n = *by_id[c.id];
    EXPECT_EQ(n.pre_point_id, c.pre) << c.id;
    EXPECT_EQ(n.post_point_id, c.post) << c.id;
    EXPECT_EQ(n.route, c.route) << c.id;
    // The order inside need_item matters: 21022 comes first and 21023 second, and the cost test
    // below reads them by index.
    EXPECT_EQ(n.need_item, (std::vector<common::ItemCount>{{21022, c.a}, {21023, c.b}})) << c.id;
    EXPECT_EQ(n.extra_attrs, (std::vector<common::AttrValue>{{c.attr, c.value}})) << c.id;
    ASSERT_TRUE(n.point_display) << c.id;
    EXPECT_EQ(*n.point_display, (common::ScreenPoint{Decimal(c.x), Decimal(c.y)})) << c.id;
  }
  // Checks the other end of the page link: 2001 lists 1401 as its predecessor, and 1401 has to
  // list 2001 as its successor.
  EXPECT_EQ(by_id[1401]->post_point_id, (std::vector<int32_t>{2001}));
}

// Works on the loaded HeroStudyData instead of raw rows, because it needs the routes that class
// builds across pages.
TEST(StudyTables, CostsNeverFallAndAttributesComeFromTheirSets) {
  auto d = hero::HeroStudyData::load(data());
  ASSERT_TRUE(d.ok()) << d.error().format();
  ASSERT_EQ(d->nodes().size(), 112u);
  // Maps each attribute id to the amounts a node may give for it. An id outside 1 to 10 makes
  // values.at throw, which fails the test too.
  const std::map<int, std::set<int32_t>> values{
      {1, {250, 500, 1000, 2000, 3000, 4000}}, {2, {250, 500, 1000, 1500, 2000}}, {3, {250, 500, 1000, 1500, 2000}},
      {4, {72, 144, 288, 432}}, {5, {120, 240, 720, 960}}, {6, {120, 240, 480, 720}}, {7, {120, 240, 480, 960}},
      {8, {120, 240, 480, 960}}, {9, {24, 48, 96}}, {10, {24, 48, 192}}};
  for (const auto& n : d->nodes()) {
    ASSERT_EQ(n.extra_attrs.size(), 1u) << n.point_id;
    EXPECT_TRUE(values.at(n.extra_attrs[0].attr_id).count(n.extra_attrs[0].value)) << n.point_id;
  }
  auto cost = [&](int32_t id) { return d->node(id)->need_item; };
  for (int32_t r : d->route_ids()) {
    // Joins the pages of a route into one list, so the cost comparison also covers the step from
    // the last node of a page to the root of the next.
    std::vector<int32_t> all;
    for (int page = 1; page <= hero::kStudyPages; ++page) {
      auto ids = d->route(r, page);
      // A page's route has a root, two runs of four nodes and two closing nodes, which makes 11.
      ASSERT_EQ(ids.size(), 11u) << r << " " << page;
      all.insert(all.end(), ids.begin(), ids.end());
    }
    for (size_t k = 1; k < all.size(); ++k) {
      // Equal costs are allowed and each item is compared separately. From 1101 to 1102 the first
      // count goes from 16 to 27 while the second stays at 2.
      EXPECT_GE(cost(all[k])[0].count, cost(all[k - 1])[0].count) << all[k];
      EXPECT_GE(cost(all[k])[1].count, cost(all[k - 1])[1].count) << all[k];
    }
  }
  // The two branches after the first root cost the same at each depth: 1101 and 1111 both take 16
  // and 2, and 1104 and 1114 both take 53 and 2.
  for (int32_t index = 1; index <= 4; ++index) EXPECT_EQ(cost(1100 + index), cost(1110 + index)) << index;
  // These two lists pin which branch a route takes. Route 1 on page 1 goes through 1101 and 1201,
  // route 4 on page 4 through 4111 and 4231, and they reach their last node through 1301 and 4311.
  EXPECT_EQ(d->route(1, 1), (std::vector<int32_t>{1001, 1101, 1102, 1103, 1104, 1201, 1202, 1203, 1204, 1301, 1401}));
  EXPECT_EQ(d->route(4, 4), (std::vector<int32_t>{4001, 4111, 4112, 4113, 4114, 4231, 4232, 4233, 4234, 4311, 4401}));
}

// Both tables come from the same generator, so a row changed by hand has to change in
// gen_hero_study as well or the comparison fails.
TEST(StudyTables, AreTheGeneratorsOutput) {
  data_testing::expect_generator_writes("gen_hero_study", true, data_testing::Written::as_in_tree,
                                        {"education_point_light", "education_sort"});
}

TEST(FateTables, OpenLimitByRule) {
  auto open = rows(hero::fate_open_limit_binding());
  ASSERT_EQ(open.size(), 18u);
  for (size_t i = 0; i < open.size(); ++i) {
    EXPECT_EQ(open[i].fate_id, 10001 + static_cast<int32_t>(i));
    // Integer division puts three fates on each star: indexes 0 to 2 need star 1, and indexes 15
    // to 17, fates 10016 to 10018, need star 6.
    EXPECT_EQ(open[i].hero_star, static_cast<int32_t>(i) / 3 + 1) << open[i].fate_id;
  }
}

TEST(FateTables, TheFirstStarsAndTheMarkAsGiven) {
  auto stars = rows(hero::fate_star_data_binding());
  ASSERT_EQ(stars.size(), 198u);
  struct Case {
    int32_t id, star_id, count, hp, atk, def, aspd, hit;
    const char *star, *name;
  };
  const Case cases[] = {
      {1, 1001, 5, 354, 0, 0, 0, 0, "{771.5,454}", "{750,454}"},   {2, 1002, 6, 354, 177, 0, 0, 0, "{769.5,390}", "{769,390}"},
      {3, 1003, 7, 354, 177, 177, 0, 0, "{836,286}", "{836,286}"}, {4, 1004, 8, 354, 177, 177, 88, 0, "{871,260}", "{871,260}"},
      {5, 1005, 9, 354, 177, 177, 88, 88, "{945,339.5}", "{945,340}"},
  };
  for (const Case& c : cases) {
    // Uses the id as a position, which works because ids run from 1 without gaps;
    // StarsKeepTheirRules checks that for all rows before the last.
    const hero::FateStar& s = stars[c.id - 1];
    EXPECT_EQ(s.fate_id, 10001);
    EXPECT_EQ(s.star_id, c.star_id);
    EXPECT_EQ(s.star_active, (hero::StarCost{false, {21006, c.count}}));
    // attributes() leaves out the zero columns. In these five rows the number of non-zero values
    // happens to equal the id: row 3 has 354, 177, 177 and two zeros, so its list has three
    // entries.
    EXPECT_EQ(s.attributes().size(), static_cast<size_t>(c.id)) << c.id;
    EXPECT_EQ(std::vector<int32_t>({s.hp_max, s.atk, s.def, s.aspd, s.hitrate}),
              std::vector<int32_t>({c.hp, c.atk, c.def, c.aspd, c.hit})) << c.id;
    // The expected points go through the same reader as the table cells, so fractions such as
    // 771.5 compare as parsed values and not as text.
    EXPECT_EQ(s.star_display1, *common::read_screen_point(c.star)) << c.id;
    EXPECT_EQ(s.name_display1, *common::read_screen_point(c.name)) << c.id;
  }
  // The last row is no ordinary star. Its fate 10019 is one past the 18 fates of the open limit
  // table, and it has no name, cost or attributes, only places on the screen.
  const hero::FateStar& mark = stars.back();
  EXPECT_EQ(mark.id, 198);
  EXPECT_EQ(mark.fate_id, 10019);
  EXPECT_EQ(mark.star_id, 0);
  EXPECT_EQ(mark.star_name, "");
  EXPECT_TRUE(mark.star_active.none);
  EXPECT_TRUE(mark.attributes().empty());
  const char* places[] = {"{1004,551}", "{732,403}", "{678,472}"};
  EXPECT_EQ(mark.star_display1, *common::read_screen_point(places[0]));
  EXPECT_EQ(mark.star_display2, *common::read_screen_point(places[1]));
  EXPECT_EQ(mark.star_display3, *common::read_screen_point(places[2]));
  // A name is drawn at the star's own place in this row, whereas ordinary rows may set them apart,
  // as row 1 does with 750 against 771.5.
  EXPECT_EQ(mark.name_display1, mark.star_display1);
  EXPECT_EQ(mark.name_display2, mark.star_display2);
  EXPECT_EQ(mark.name_display3, mark.star_display3);
}

TEST(FateTables, StarsKeepTheirRules) {
  auto stars = rows(hero::fate_star_data_binding());
  std::map<int32_t, int> per_fate;
  std::set<std::string> names;
  int32_t last_count = 0;
  // Stops one short of the end to leave out the mark row, which has no cost and would break the
  // rising count.
  for (size_t i = 0; i + 1 < stars.size(); ++i) {
    const hero::FateStar& s = stars[i];
    EXPECT_EQ(s.id, static_cast<int32_t>(i) + 1);
    ++per_fate[s.fate_id];
    EXPECT_EQ(s.star_active.item.item_id, 21006) << s.id;
    // The count has to rise strictly over the whole table, not just within a fate, so last_count
    // is not reset when a new fate begins.
    EXPECT_GT(s.star_active.item.count, last_count) << s.id;
    last_count = s.star_active.item.count;
    names.insert(s.star_name);
    // Attributes are compared only between neighbours of the same fate, so the first star of a
    // fate may start lower than the last star of the one before.
    if (i > 0 && stars[i - 1].fate_id == s.fate_id) {
      for (int a = 1; a <= hero::kFateAttrs; ++a) EXPECT_GE(s.attr(a), stars[i - 1].attr(a)) << s.id;
    }
  }
  EXPECT_EQ(per_fate.size(), 18u);
  int total = 0;
  for (const auto& [fate, n] : per_fate) {
    EXPECT_TRUE(n == 10 || n == 11) << fate;
    total += n;
  }
  // With 18 fates of 10 or 11 stars each, a total of 197 means that 17 fates have 11 stars and one
  // has 10: 187 + 10.
  EXPECT_EQ(total, 197);
  // A star's name therefore can't serve as a key; use its id.
  EXPECT_LT(names.size(), 197u);  // a few names repeat
}

TEST(FateTables, AreTheGeneratorsOutput) {
  data_testing::expect_generator_writes("gen_hero_fate", true, data_testing::Written::as_in_tree,
                                        {"fate_open_limit", "fate_star_data"});
}

TEST(BuffTables, TypesGroupsAndLooksAsGiven) {
  auto types = rows(buff::buff_type_binding());
  // There is no row for type 8, although buff 80001 uses it, so a lookup of a buff's type in this
  // table can come up empty.
  ASSERT_EQ(types.size(), 3u);
  EXPECT_EQ(types[0].type, 1);
  EXPECT_EQ(types[0].name, "宫斗类");
  EXPECT_EQ(types[1].type, 2);
  EXPECT_EQ(types[1].name, "全服类");
  EXPECT_EQ(types[2].type, 4);
  EXPECT_EQ(types[2].name, "夫妻类");
  auto groups = rows(buff::buff_replace_binding());
  // Both the order of the groups and the order of ids inside them are compared. The groups are not
  // sorted: {30008, 30016} stands before {30006, 30014}.
  const std::vector<std::vector<int32_t>> want_groups = {
      {10001, 10011}, {10003, 10008, 10009, 10010, 10015, 10016, 10017, 10022},
      {10012, 10013, 10014, 10018, 10019, 10020, 10021}, {30001, 30009}, {30002, 30010}, {30003, 30011},
      {30004, 30012}, {30005, 30013}, {30008, 30016}, {30006, 30014}, {30007, 30015}, {30024, 30027},
      {30025, 30028}, {30017, 30022}, {30018, 30023}, {30020, 30029}};
  ASSERT_EQ(groups.size(), want_groups.size());
  for (size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(groups[i].id, want_groups[i]) << i;
  auto looks = rows(buff::buff_fashion_replace_binding());
  ASSERT_EQ(looks.size(), 6u);
  // Each entry is buff id, sex and the id for part type 4; the other three parts are 0. The first
  // entry expects {4,9},{2,0},{3,0},{5,0}.
  const int32_t want_looks[6][3] = {{10025, 0, 9}, {10025, 1, 10}, {10026, 0, 11}, {10026, 1, 12}, {70003, 0, 13}, {70003, 1, 14}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(looks[i].buff_id, want_looks[i][0]);
    EXPECT_EQ(looks[i].sex, want_looks[i][1]);
    EXPECT_EQ(looks[i].look, (std::vector<common::PartTypeId>{{4, want_looks[i][2]}, {2, 0}, {3, 0}, {5, 0}})) << i;
  }
}

TEST(BuffTables, GivenRowsExactly) {
  auto all = rows(buff::buff_base_binding());
  std::map<int32_t, const buff::BuffRow*> by_id;
  for (const auto& b : all) by_id[b.id] = &b;
  struct Case {
    int32_t id;
    const char* name;
    int32_t trickery, type, mod, val;
    const char *effect, *attr, *desc, *icon;
  };
  // The texts show the scale of attribute values: -1000 goes with a 10% drop and -100 with 1%. An
  // icon can't be derived from the buff id, since 10008 shares the icon of 10003 and 80001 uses
  // buff_icon_50001.
  const Case cases[] = {
      {10001, "宫斗——掌嘴", 11, 1, 1, 30, "{1}", "", "在世界频道发言受到影响", "buff_icon_10001"},
      {10002, "宫斗——下毒", 4, 1, 1, 10, "{2}", "{102,-1000}", "主角、随从攻击降低10%，主角脸型变化", "buff_icon_10002"},
      {10003, "宫斗——诅咒", 6, 1, 1, 60, "{3,10001}", "{102,-100}", "主角、随从攻击下降1%，主角头像变化", "buff_icon_10003"},
      {10004, "宫斗——扎针", 7, 1, 1, 10, "{13,10001}", "{101,-1000}", "主角、随从气血降低10%，主角头像变化", "buff_icon_10004"},
      {10005, "宫斗——杖责", 0, 1, 1, 10, "", "{108,-1000}", "韧性降低10%", "buff_icon_10005"},
      {10006, "宫斗——抄书", 9, 1, 1, 10, "{4}", "{104,-1000}", "主角、随从敏捷降低10%，宫中频道胡言乱语", "buff_icon_10006"},
      {10007, "宫斗——冷宫", 8, 1, 1, 30, "{5,10000}", "", "所有宫斗效果加强100%", "buff_icon_10007"},
      {10008, "宫斗——诅咒", 6, 1, 1, 60, "{3,10002}", "{103,-100}", "主角、随从防御下降1%，头像变化", "buff_icon_10003"},
      {80001, "皇子变身卡", 0, 8, 1, 60, "", "", "", "buff_icon_50001"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(by_id.count(c.id)) << c.id;
    const buff::BuffRow& b = *by_id[c.id];
    EXPECT_EQ(b.name, c.name) << c.id;
    EXPECT_EQ(b.trickery_type, c.trickery) << c.id;
    EXPECT_EQ(b.type, c.type) << c.id;
    EXPECT_EQ(b.time_mod, c.mod) << c.id;
    EXPECT_EQ(b.time_val, c.val) << c.id;
    // Effect and attribute cells are compared after parsing, by running the expected text through
    // the tables' own readers.
    EXPECT_EQ(b.effect, *buff::read_buff_effect(c.effect)) << c.id;
    EXPECT_EQ(b.attr, *common::read_attribute_list(c.attr)) << c.id;
    EXPECT_EQ(b.partner_attr, b.attr) << c.id;
    EXPECT_EQ(b.source, c.id == 80001 ? "" : c.name) << c.id;
    EXPECT_EQ(b.desc, c.desc) << c.id;
    ASSERT_TRUE(b.buff_icon) << c.id;
    EXPECT_EQ(b.buff_icon->name, c.icon) << c.id;
  }
}

TEST(BuffTables, OneRowPerIdInUseInTheTablesForms) {
  auto all = rows(buff::buff_base_binding());
  // Builds the full id list in ascending order, 26 + 29 + 3 = 58 ids. Comparing it with the ids as
  // read catches a missing, extra, repeated or misplaced row.
  std::vector<int32_t> want;
  for (int32_t id = 10001; id <= 10026; ++id) want.push_back(id);
  for (int32_t id = 30001; id <= 30029; ++id) want.push_back(id);
  for (int32_t id : {40001, 70003, 80001}) want.push_back(id);
  std::vector<int32_t> got;
  std::set<std::string> names, texts;
  for (const auto& b : all) {
    got.push_back(b.id);
    names.insert(b.name);
    texts.insert(b.desc);
    // rfind with position 0 can match only at the start, so this picks the names that begin with
    // the prefix.
    if (b.name.rfind("宫斗——", 0) == 0) {
      EXPECT_EQ(b.type, buff::kCategoryIntrigue) << b.id;
      EXPECT_EQ(b.source, b.name) << b.id;
      EXPECT_EQ(b.attr, b.partner_attr) << b.id;
    }
    EXPECT_EQ(b.time_mod, 1) << b.id;
    EXPECT_TRUE(b.time_val == 10 || b.time_val == 30 || b.time_val == 60) << b.id;
    EXPECT_TRUE(b.type == 1 || b.type == 2 || b.type == 4 || b.type == 8) << b.id;
    for (const auto* list : {&b.attr, &b.partner_attr}) {
      for (const auto& a : *list) {
        // Buff attributes use ids 101 to 108, unlike the study nodes, whose ids run from 1 to 10.
        EXPECT_TRUE(a.attr_id >= 101 && a.attr_id <= 108) << b.id;
        EXPECT_TRUE(a.value == 100 || a.value == -100 || a.value == 1000 || a.value == -1000) << b.id;
      }
    }
    ASSERT_TRUE(b.buff_icon) << b.id;
    // Together with the next check this fixes the form of an icon name: the prefix, then exactly
    // five more bytes.
    EXPECT_EQ(b.buff_icon->name.size(), std::string("buff_icon_").size() + 5) << b.id;
    EXPECT_EQ(b.buff_icon->name.rfind("buff_icon_", 0), 0u) << b.id;
  }
  EXPECT_EQ(got, want);
  for (const char* n : {"宫斗——鞭笞", "宫斗——鸿门宴", "宫斗——流言", "宫斗——皇恩浩荡", "烹饪", "老友回归", "夫妻玩法——风月",
                        "万圣节——诅咒", "愚人节——“新时装”", "愚人节——涂抹头像", "愚人节——改名"}) {
    EXPECT_TRUE(names.count(n)) << n;
  }
  for (const char* t : {"主角、随从闪躲减少10%，持续10分钟", "吃饱了，火力全开~攻击增加10%", "主角、随从闪避下降1%，称号变化"}) {
    EXPECT_TRUE(texts.count(t)) << t;
  }
  // Finds the row by its text and ties the promised 10% to the value 1000. The text check above
  // makes sure that such a row exists, so the loop can't pass by finding nothing.
  for (const auto& b : all) {
    if (b.desc == "吃饱了，火力全开~攻击增加10%") {
      EXPECT_EQ(b.attr, (std::vector<common::AttrValue>{{102, 1000}}));
    }
  }
}

}  // namespace
}  // namespace court
