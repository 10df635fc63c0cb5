// The shipped dress-up tables hold the rows and facts their definitions give, exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/data_manager.h"

namespace court {
namespace {

// One static manager serves all the tests in this file, so the returned reference does not point
// into a manager that ends with the call. The load is checked with EXPECT because ASSERT macros
// return without a value and cannot be used in a function that returns one.
const common::ConfigTable& table(const char* name) {
  static common::DataManager data{common::default_data_dir(), Region::zh_cn};
  auto t = data.get(name);
  EXPECT_TRUE(t.ok()) << t.error().format();
  return **t;
}

// The cells of a row joined by tabs, integers in decimal.
std::string cells(const common::ConfigTable& t, const common::ConfigRow& row) {
  std::string out;
  for (size_t c = 0; c < t.fields().size(); ++c) {
    // The tab goes before each cell except the first. An empty last cell therefore leaves a
    // trailing tab, which the expected rows have to carry too.
    if (c) out += '\t';
    // The column's declared type decides which accessor is used, so integers are compared by
    // value: leading zeros in the file, for example, would not show up here.
    out += t.fields()[c].is_integer() ? std::to_string(row.int_at(c)) : std::string(row.str_at(c));
  }
  return out;
}

// Keeps the table's own row order, so comparing the result with a list also pins the order and the
// number of rows.
std::vector<std::string> all_rows(const common::ConfigTable& t) {
  std::vector<std::string> out;
  for (const auto& row : t.rows()) out.push_back(cells(t, row));
  return out;
}

// Joins the column names in table order, so an added, dropped or moved column fails the header
// comparison before the cells are looked at.
std::string header(const common::ConfigTable& t) {
  std::string out;
  for (const auto& f : t.fields()) out += (out.empty() ? "" : "\t") + f.name;
  return out;
}

TEST(FashionTables, StyleTagsAreComplete) {
  const auto& t = table("fashion_features");
  EXPECT_EQ(t.kind(), common::TableKind::keyed);
  EXPECT_EQ(header(t), "id\ttype\tmale_name\tfemale_name\ttxt_color\tsel_type\tsort");
  // The sort column does not follow the ids: tag 15 has sort 10 and so falls between tags 9 and
  // 10, whose sorts are 9 and 11. The tags of type 2 have sort 0. The male and female names differ
  // for tags 3, 6, 7 and 8 alone.
  const std::vector<std::string> rows = {
      "1\t1\t童趣\t童趣\t6dabce\t1\t1",   "2\t1\t青春\t青春\t6dabce\t1\t2",   "3\t1\t沉稳\t成熟\t6dabce\t1\t3",
      "4\t1\t活泼\t活泼\t9e7ed8\t2\t4",   "5\t1\t文雅\t文雅\t9e7ed8\t2\t5",   "6\t1\t潇洒\t娇媚\t9e7ed8\t2\t6",
      "7\t1\t庄重\t端庄\t9e7ed8\t2\t7",   "8\t1\t英勇\t英气\t9e7ed8\t2\t8",   "9\t1\t阴沉\t阴沉\t9e7ed8\t2\t9",
      "10\t1\t简约\t简约\te87979\t3\t11", "11\t1\t华丽\t华丽\te87979\t3\t12", "12\t1\t清凉\t清凉\teca74e\t4\t13",
      "13\t1\t适温\t适温\teca74e\t4\t14", "14\t1\t保暖\t保暖\teca74e\t4\t15", "15\t1\t圣洁\t圣洁\t9e7ed8\t2\t10",
      "101\t2\t极简\t极简\t6dabce\t1\t0", "102\t2\t自然\t自然\t6dabce\t1\t0", "103\t2\t华贵\t华贵\t6dabce\t1\t0",
      "201\t2\t清纯\t清纯\t9e7ed8\t2\t0", "202\t2\t优雅\t优雅\t9e7ed8\t2\t0", "203\t2\t性感\t性感\t9e7ed8\t2\t0",
      "301\t2\t复古\t复古\te87979\t3\t0", "302\t2\t现代\t现代\te87979\t3\t0", "303\t2\t前卫\t前卫\te87979\t3\t0",
      "501\t2\t东方\t东方\teca74e\t4\t0", "502\t2\t西方\t西方\teca74e\t4\t0", "503\t2\t日系\t日系\teca74e\t4\t0",
      "504\t2\t洛丽塔\t洛丽塔\teca74e\t4\t0", "505\t2\t哥特\t哥特\teca74e\t4\t0",
      "506\t2\t洛可可\t洛可可\teca74e\t4\t0", "507\t2\t桃花\t桃花\teca74e\t4\t0", "508\t2\t小丑\t小丑\teca74e\t4\t0",
      "509\t2\t唐风\t唐风\teca74e\t4\t0", "510\t2\t忧伤\t忧伤\teca74e\t4\t0", "511\t2\t鬼怪\t鬼怪\teca74e\t4\t0",
      "512\t2\t人鱼\t人鱼\teca74e\t4\t0", "513\t2\t表白\t表白\teca74e\t4\t0", "514\t2\t艺伎\t艺伎\teca74e\t4\t0",
      "515\t2\t埃及\t埃及\teca74e\t4\t0", "516\t2\t将军\t将军\teca74e\t4\t0", "517\t2\t搞怪\t搞怪\teca74e\t4\t0",
      "518\t2\t京剧\t京剧\teca74e\t4\t0", "519\t2\t印第安\t印第安\teca74e\t4\t0",
      "520\t2\t魔幻\t魔幻\teca74e\t4\t0", "521\t2\t晚宴\t晚宴\teca74e\t4\t0", "522\t2\t猫咪\t猫咪\teca74e\t4\t0",
      "523\t2\t花语\t花语\teca74e\t4\t0", "524\t2\t时间\t时间\teca74e\t4\t0", "525\t2\t星星\t星星\teca74e\t4\t0",
      "526\t2\t兔子\t兔子\teca74e\t4\t0", "527\t2\t害羞\t害羞\teca74e\t4\t0", "528\t2\t精灵\t精灵\teca74e\t4\t0",
  };
  EXPECT_EQ(all_rows(t), rows);
}

TEST(FashionTables, OccasionsAndMakeupPartTypesAreComplete) {
  const auto& ways = table("fashion_ways");
  EXPECT_EQ(header(ways), "id\tname");
  const char* names[] = {"文人", "休闲", "运动", "江湖", "战争", "遮雨", "舞蹈", "官服", "礼服", "婚宴",
                         "丧服", "隐匿", "戏曲", "狩猎", "帝服", "道士", "烹饪", "礼佛", "天仙", "演奏",
                         "告白", "魔术", "圣诞", "魔法", "民国", "苗服", "拜年", "表演", "和服", "赛马",
                         "睡觉", "游泳", "卖萌", "田园", "演唱", "洋服", "商人"};
  std::vector<std::string> want;
  // The id is the position in the list plus one, so the first name has id 1 and the last id 37.
  // The loop bound must change together with the names.
  for (int i = 0; i < 37; ++i) want.push_back(std::to_string(i + 1) + "\t" + names[i]);
  EXPECT_EQ(all_rows(ways), want);

  const auto& box = table("box_box_base");
  // This table is a list, not keyed, and its rows are not in numeric order: type 9 stands between
  // 12 and 13. The comparison below holds that order in place.
  EXPECT_EQ(box.kind(), common::TableKind::list);
  EXPECT_EQ(header(box), "type\tname\topen_lev");
  EXPECT_EQ(all_rows(box), (std::vector<std::string>{"10\t眼线\t1", "11\t口红\t1", "12\t眉笔\t1", "9\t粉底\t1",
                                                     "13\t美瞳\t1", "14\t腮红\t1", "15\t眼影\t1", "16\t花钿\t1"}));
}

TEST(FashionTables, CatalogueHoldsTheGivenRows) {
  const auto& t = table("fashion_base");
  EXPECT_EQ(header(t),
            "id\tname\ttype\tsex\tquality\tdesc\ticon_id\trule_id\toutput_way\tphoto_show\tpose\tsuit_id\tcustom\tset_num");
  struct Given {
    int32_t id, type, sex, quality, rule;
  };
  // The samples are starter clothes of both sexes, a piece without a rule (10006) and the last
  // item in the catalogue.
  const Given given[] = {{10001, 1, 0, 0, 1}, {10002, 2, 0, 0, 2}, {10003, 3, 0, 0, 3}, {10004, 4, 0, 0, 4},
                         {10005, 5, 0, 0, 5}, {10006, 6, 0, 3, 0}, {10011, 1, 1, 0, 1}, {10012, 2, 1, 0, 2},
                         {10013, 3, 1, 0, 3}, {999918, 16, 1, 3, 3407}};
  // The first item's cell is copied as the reference that the other items are compared with below.
  std::string shared_way = std::string(*t.find(10001)->get_str("output_way"));
  for (const Given& g : given) {
    SCOPED_TRACE(g.id);
    const auto* row = t.find(g.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(*row->get_int("type"), g.type);
    EXPECT_EQ(*row->get_int("sex"), g.sex);
    EXPECT_EQ(*row->get_int("quality"), g.quality);
    EXPECT_EQ(*row->get_int("rule_id"), g.rule);
    for (const char* zero : {"photo_show", "pose", "suit_id", "custom", "set_num"}) EXPECT_EQ(*row->get_int(zero), 0);
    // One line checks both directions: the two sides must agree, so the first nine items must have
    // the shared text and 999918 must have a different one.
    EXPECT_EQ(*row->get_str("output_way") == shared_way, g.id != 999918);
  }
  // Items ten apart are counterparts for the two sexes. Parts 2 and 3 share an icon between them,
  // while 10011 has an icon under its own id.
  EXPECT_EQ(*t.find(10002)->get_str("icon_id"), *t.find(10012)->get_str("icon_id"));
  EXPECT_EQ(*t.find(10003)->get_str("icon_id"), *t.find(10013)->get_str("icon_id"));
  EXPECT_EQ(*t.find(10011)->get_str("icon_id"), "fashion_10011");
  // The id ten below the last item, where a counterpart would stand by the same spacing, has no
  // row.
  EXPECT_EQ(t.find(999908), nullptr);
  EXPECT_EQ(t.rows().back().key(), 999918);
}

TEST(FashionTables, StylePointsHoldTheGivenFacts) {
  const auto& t = table("fashion_base_score");
  EXPECT_EQ(header(t), "id\tinit_ways\tinit_features\tinit_star\tcustom\tcustom_init_ways");
  for (int32_t id = 10001; id <= 10005; ++id) {
    SCOPED_TRACE(id);
    ASSERT_NE(t.find(id), nullptr);
    ASSERT_NE(t.find(id + 10), nullptr);
    // The variable names follow the catalogue, where 10001 to 10005 have sex 0 and the ids ten
    // higher that are listed there have sex 1.
    std::string female = cells(t, *t.find(id)), male = cells(t, *t.find(id + 10));
    // The text is compared from the first tab onward, because the ids in front of it must differ
    // while the remaining cells must match.
    EXPECT_EQ(female.substr(female.find('\t')), male.substr(male.find('\t')));
  }
  EXPECT_EQ(*t.find(10004)->get_str("init_ways"), "{7,1140},{2,855}");
  EXPECT_EQ(*t.find(10014)->get_str("init_ways"), "{7,1140},{2,855}");
  // Returns a copy of the cell. The id must exist, since the row pointer is used without a check.
  auto star = [&t](int32_t id) { return std::string(*t.find(id)->get_str("init_star")); };
  std::string starter = star(10001);
  for (int32_t id : {10002, 10003, 10004, 10005, 10011, 10012, 10013, 10014, 10015}) EXPECT_EQ(star(id), starter);
  // The next group has star points of its own: 10021 and 10023 agree with each other but not with
  // the starter clothes.
  EXPECT_EQ(star(10021), star(10023));
  EXPECT_NE(star(10021), starter);
  // Gathers the star cells of the remaining rows, repeats included. The two items being tested are
  // left out, as each would otherwise match itself.
  std::vector<std::string> others;
  for (const auto& row : t.rows()) {
    // 170608 is 170618's twin, whose points it shares by rule.
    if (row.key() != 10022 && row.key() != 170618 && row.key() != 170608) {
      others.push_back(std::string(*row.get_str("init_star")));
    }
  }
  for (int32_t own : {10022, 170618}) {
    EXPECT_EQ(std::count(others.begin(), others.end(), star(own)), 0) << own;
  }
  // Needed on its own because neither of the two is in the gathered list, so the count above could
  // not show that they were equal.
  EXPECT_NE(star(10022), star(170618));
  // The ways of 170618 serve as the custom default: the loop requires each row, including 170618
  // itself, to repeat them in custom_init_ways while its custom flag stays 0.
  const std::string custom_ways = std::string(*t.find(170618)->get_str("init_ways"));
  for (const auto& row : t.rows()) {
    EXPECT_EQ(*row.get_int("custom"), 0) << row.key();
    EXPECT_EQ(*row.get_str("custom_init_ways"), custom_ways) << row.key();
  }
  EXPECT_EQ(t.rows().back().key(), 170618);
  // The last item in the catalogue has no style points, so a row in fashion_base does not imply
  // one here, and a lookup has to allow for that.
  EXPECT_EQ(t.find(999918), nullptr);
}

TEST(FashionTables, SubjectsHoldTheGivenRowsCellForCell) {
  const auto& t = table("fashion_score_score_base");
  // ways_df is written twice; the loader keeps the later cell.
  EXPECT_EQ(header(t),
            "subject_id\ttalk_id\tsuccess_id\tfailure_id\tfeature\tways\thide_add\tfeature_df\tways_df\trecommend\t"
            "cost\tscore_star\tscore_key\tsubject");
  // Neighbouring string literals join into one, so a row ends at its comma and not at the end of
  // the line. The closing tab of each row stands for an empty subject cell. Weights need not be
  // whole numbers, as {8,2.5} in subject 10005 shows.
  const std::vector<std::string> rows = {
      "10001\t30001\t30002\t30003\t{5,1}\t{1,1}\t\t\t\t{0,10141,10142,10143,10144,10145},{1,10151,10152,10153,10154,"
      "10155}\t{10001,20}\t{1,1000},{2,2000},{3,3000}\t{2,1},{1,5}\t",
      "10002\t30006\t30007\t30008\t{1,1},{4,1},{5,1},{10,1}\t{2,1},{1,1}\t\t\t\t{0,10141,10142,10143,10144,10145},{1,"
      "10151,10152,10153,10154,10155}\t{10001,20}\t{1,1000},{2,3000},{3,5000}\t{1,1},{1,4},{2,2}\t",
      "10003\t30011\t30012\t30013\t{5,1},{12,1}\t{1,1}\t{10025,300},{10035,300},{10345,300},{10355,300}\t\t\t{0,10341,"
      "10342,10343,10344,10345},{1,10351,10352,10353,10354,10355}\t{10001,20}\t{1,3000},{2,5000},{3,6000}\t{2,1},{1,5},"
      "{1,12}\t",
      "10004\t30016\t30017\t30018\t{2,1}\t{7,3}\t{10383,500},{10393,500}\t\t\t{0,10381,10382,10383,10384,10385},{1,"
      "10211,10212,10213,10214,10215}\t{10001,20}\t{1,3000},{2,5000},{3,6000}\t{2,7},{1,2}\t",
      "10005\t30021\t30022\t30023\t{7,1}\t{8,2.5}\t\t\t\t{0,10301,10302,10303,10304,10305},{1,10311,10312,10313,10314,"
      "10315}\t{10001,20}\t{1,3000},{2,6500},{3,8000}\t{2,8},{1,7}\t",
      "10006\t30026\t30027\t30028\t{14,1}\t{14,3},{3,1}\t{10083,500},{10085,500},{10093,500},{10095,500}\t\t\t{0,"
      "10081,10082,10083,10084,10085},{1,10091,10092,10093,10094,10095}\t{10001,20}\t{1,3000},{2,7000},{3,8000}\t{1,"
      "14},{2,14},{2,3}\t",
      "80127\t80179\t80180\t80181\t{6,2}\t{1,2},{9,1.5}\t\t\t\t{0,11061,11062,11063,11064,11065},{1,11071,11072,11073,"
      "11074,11075}\t{10001,20}\t{1,11500},{2,12500},{3,13800}\t{2,1},{2,9},{1,6}\t",
  };
  // The given rows, in key order among the generated subjects of the challenges'
  // pools (tools/gen_fashion_subjects, checked by its own test); 80127 stays last.
  std::vector<std::string> given;
  for (const std::string& r : all_rows(t)) {
    // The key is read back from the text before the first tab, since all_rows returns joined text
    // and not table rows.
    const int key = std::stoi(r.substr(0, r.find('\t')));
    if ((key >= 10001 && key <= 10006) || key == 80127) given.push_back(r);
  }
  EXPECT_EQ(given, rows);
  // The filter above drops the other subjects, so it could not show one that came after 80127.
  // This checks the end of the full table.
  EXPECT_EQ(t.rows().back().key(), 80127);
}

}  // namespace
}  // namespace court
