// The dress-up rules over the shipped tables: catalogue, tags, style points, subjects
// and grading, as tables of cases from the edge cases the tables fix.
#include "modules/fashion/fashion_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "common/feature_registry.h"
#include "platform/temp_folder.h"

namespace court::modules::fashion {
namespace {

// Checks the dress-up rules from single lookups up to a graded outfit, then the table reading
// beneath them. The fixture loads the catalogue once and its tests only read it, so they can run
// in any order. Lookups of points, weights and bonuses are pinned first, because grading
// multiplies and adds those same values. The last two tests leave the fixture aside and feed small
// texts to the readers, checking which value is taken or where a fault is reported. The word
// source here echoes its key in brackets, which shows whether a label came from it.
struct KeyWords : common::WordSource {
  std::string word(std::string_view key) const override { return "[" + std::string(key) + "]"; }
};

// GoogleTest builds a new fixture object for each test, so the loaded tables sit in a static
// pointer instead of being read again every time.
class Shipped : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    common::DataManager data(common::default_data_dir(), Region::zh_cn);
    auto loaded = FashionData::load(data);
    ASSERT_TRUE(loaded.ok()) << loaded.error().format();
    // Moved to the heap because the local result and the DataManager both end with this function,
    // while the tests need the tables afterwards.
    data_ = new FashionData(std::move(*loaded));
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }
  const FashionData& data() const { return *data_; }
  // Returns a reference, so it cannot use ASSERT, which needs a void function. An unknown id is
  // recorded as a failure and the caller gets an empty subject instead of a null dereference.
  const FashionSubject& subject(int32_t id) const {
    const FashionSubject* s = data_->subject(id);
    EXPECT_NE(s, nullptr) << id;
    static const FashionSubject kNone;
    return s ? *s : kNone;
  }
  static FashionData* data_;
};
FashionData* Shipped::data_ = nullptr;

TEST_F(Shipped, CatalogueLookups) {
  struct Case {
    int32_t id;
    // When false, the item must be absent and the remaining columns are not looked at.
    bool has_row;
    int type, sex, quality, rule;
  };
  const Case cases[] = {
      {999918, true, 16, 1, 3, 3407}, {10006, true, 6, 0, 3, 0}, {10001, true, 1, 0, 0, 1},
      {10011, true, 1, 1, 0, 1},      {999908, false, 0, 0, 0, 0}, {7, false, 0, 0, 0, 0},
      {8001, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const FashionItem* item = data().item(c.id);
    ASSERT_EQ(item != nullptr, c.has_row);
    // Rows expected to be missing stop here, before the pointer is used.
    if (!item) continue;
    EXPECT_EQ(item->type, c.type);
    EXPECT_EQ(item->sex, c.sex);
    EXPECT_EQ(item->quality, c.quality);
    EXPECT_EQ(item->rule_id, c.rule);
  }
  // The picture's number can differ from the item's own id: 10012 uses 10002's picture, while
  // 10011 uses its own.
  EXPECT_EQ(icon_frame(*data().item(10012)), "res/fashion_10002.png");
  EXPECT_EQ(icon_frame(*data().item(10011)), "res/fashion_10011.png");
}

TEST_F(Shipped, PartTypeLabels) {
  KeyWords words;
  EXPECT_EQ(part_type_label(data(), words, 9), "粉底");
  EXPECT_EQ(part_type_label(data(), words, 10), "眼线");
  EXPECT_EQ(part_type_label(data(), words, 16), "花钿");
  // The brackets prove that type 4 is looked up in the word source under this key. The three
  // labels above come back without brackets, so they do not pass through it, and types 0 and 17
  // give an empty label.
  EXPECT_EQ(part_type_label(data(), words, 4), "[fashion.part_type.4]");
  EXPECT_EQ(part_type_label(data(), words, 0), "");
  EXPECT_EQ(part_type_label(data(), words, 17), "");
}

TEST_F(Shipped, TagsAndOccasions) {
  struct Case {
    int32_t tag;
    std::string female, male;
  };
  // Tags 3 and 6 read differently for each sex; tag 1 has the same name for both.
  const Case cases[] = {{3, "成熟", "沉稳"}, {1, "童趣", "童趣"}, {6, "娇媚", "潇洒"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    ASSERT_NE(data().tag(c.tag), nullptr);
    EXPECT_EQ(tag_name(*data().tag(c.tag), 0), c.female);
    EXPECT_EQ(tag_name(*data().tag(c.tag), 1), c.male);
  }
  EXPECT_EQ(data().tag(401), nullptr);
  ASSERT_NE(data().way(6), nullptr);
  EXPECT_EQ(data().way(6)->name, "遮雨");

  // Reduces the pointers to ids, keeping their order, so the comparisons below also fix the order
  // of the tags.
  auto ids = [](const std::vector<const FashionTag*>& tags) {
    std::vector<int32_t> out;
    for (const FashionTag* t : tags) out.push_back(t->id);
    return out;
  };
  EXPECT_EQ(ids(tags_of(data(), 2, 1)), (std::vector<int32_t>{4, 5, 6, 7, 8, 9, 15}));
  EXPECT_EQ(ids(tags_of(data(), 3, 1)), (std::vector<int32_t>{10, 11}));
  EXPECT_EQ(ids(tags_of(data(), 4, 2)).front(), 501);
  EXPECT_EQ(ids(tags_of(data(), 1, 2)), (std::vector<int32_t>{101, 102, 103}));
}

TEST_F(Shipped, StylePoints) {
  struct Case {
    int32_t item;
    bool occasion;
    int32_t id;
    int32_t points;
  };
  // A key that the item does not list, or an item without a row, reads as 0 points and not as an
  // error. Grading can therefore ask for any key without checking first.
  const Case cases[] = {
      {10004, true, 7, 1140}, {10004, true, 2, 855}, {10004, true, 1, 0},  {10014, true, 7, 1140},
      {10004, false, 7, 0},   // "{7,1140}" is an occasion, never tag 7
      {10021, false, 1, 0},   {10021, false, 2, 0}, {10021, false, 201, 600},  // generation 2
      {10001, false, 201, 0},  // generation 1
      {10006, false, 1, 0},   {999918, true, 9, 0},  // no row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + (c.occasion ? " occasion " : " tag ") + std::to_string(c.id));
    // Tags and occasions have separate number ranges that overlap: for item 10004, id 7 is worth
    // 1140 as an occasion and 0 as a tag.
    EXPECT_EQ(c.occasion ? occasion_points(data(), c.item, c.id) : tag_points(data(), c.item, c.id), c.points);
  }
}

TEST_F(Shipped, SubjectWeightsBonusesRecommendations) {
  const FashionSubject& s = subject(10004);
  // An unlisted key weighs 0. This is why item 10004's 855 points for occasion 2 add nothing to
  // its score in the grading test.
  EXPECT_EQ(occasion_weight(s, 7), Decimal(3));
  EXPECT_EQ(occasion_weight(s, 2), Decimal(0));
  EXPECT_EQ(tag_weight(s, 2), Decimal(1));
  EXPECT_EQ(tag_weight(s, 7), Decimal(0));
  EXPECT_EQ(item_bonus(s, 10383), 500);
  // 10393 is the male counterpart of 10383, ten ids higher, and has the same bonus.
  EXPECT_EQ(item_bonus(s, 10393), 500);
  EXPECT_EQ(item_bonus(s, 10384), 0);
  EXPECT_EQ(recommendation(s, 1), (std::vector<int32_t>{10211, 10212, 10213, 10214, 10215}));
  EXPECT_EQ(recommendation(s, 0), (std::vector<int32_t>{10381, 10382, 10383, 10384, 10385}));
  // Compared as Decimal, so a weight with a fraction is matched exactly, without floating-point
  // rounding.
  EXPECT_EQ(*Decimal::parse("2.5"), occasion_weight(subject(10005), 8));
}

TEST_F(Shipped, StarsReachEqualThresholds) {
  struct Case {
    int64_t score;
    int stars;
  };
  // The thresholds of subject 10003 are 3000, 5000 and 6000. Each is tried one point below and
  // exactly on it, and a score far above the last still gives 3 stars.
  const Case cases[] = {{999, 0}, {2999, 0}, {3000, 1}, {4999, 1}, {5000, 2}, {5999, 2}, {6000, 3}, {99999, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(star_count(subject(10003), c.score), c.stars);
  }
}

TEST_F(Shipped, GradingCountsWeightedPointsAndBonuses) {
  // 10004 under 10004: occasion 7 at 1140 x 3, occasion 2 weighs nothing; tag 3, 8,
  // 10, 13 are not weighted either.
  auto g = grade_outfit(data(), subject(10004), 0, std::vector<int32_t>{10004});
  ASSERT_TRUE(g.ok()) << g.error().message;
  ASSERT_EQ(g->items.size(), 1u);
  // The item has points for several keys, but only those the subject weights are listed as
  // counted.
  ASSERT_EQ(g->counted.size(), 1u);
  EXPECT_EQ(g->counted[0].kind, KeyKind::occasion);
  EXPECT_EQ(g->counted[0].id, 7);
  EXPECT_EQ(g->counted[0].value, Decimal(3420));
  EXPECT_EQ(g->score, 3420);
  // 3420 earns one star, which is enough for success. The half-point case below earns none and
  // fails, and each outcome brings its own dialogue.
  EXPECT_EQ(g->stars, 1);
  EXPECT_TRUE(g->success);
  EXPECT_EQ(g->dialogue_id, 30017);

  // The bonus item earns its bonus for either sex.
  struct Bonus {
    int sex;
    int32_t item;
  };
  for (Bonus b : {Bonus{0, 10383}, Bonus{1, 10393}}) {
    SCOPED_TRACE(b.item);
    auto one = grade_outfit(data(), subject(10004), b.sex, std::vector<int32_t>{b.item});
    ASSERT_TRUE(one.ok()) << one.error().message;
    // The bonus is held apart from the weighted points and added once, unweighted, giving 2168 in
    // all.
    EXPECT_EQ(one->items[0].bonus, 500);
    // 300 for tag 2, 456 x 3 for occasion 7, and the bonus.
    EXPECT_EQ(one->score, 300 + 1368 + 500);
  }

  // A half point is cut: 571 x 2.5 = 1427.5 for occasion 8 under 10005, with 400 for tag 7.
  auto half = grade_outfit(data(), subject(10005), 0, std::vector<int32_t>{10301});
  ASSERT_TRUE(half.ok()) << half.error().message;
  // The exact sum keeps its fraction and only the final score is cut. Cutting matters at a
  // threshold, since a score just under it must not be rounded up into a star.
  EXPECT_EQ(half->sum, *Decimal::parse("1827.5"));
  EXPECT_EQ(half->score, 1827);
  EXPECT_EQ(half->stars, 0);
  EXPECT_FALSE(half->success);
  EXPECT_EQ(half->dialogue_id, 30023);
}

// Ties the recommendation lists to the grading rules: a list must be a valid outfit for its sex,
// with no second item of a part type, and must also reach the top threshold. Changing points,
// weights, bonuses or thresholds in the tables can break this for a single subject, which the
// trace names.
TEST_F(Shipped, EveryRecommendationEarnsThreeStars) {
  for (const FashionSubject& s : data().subjects()) {
    for (int sex : {0, 1}) {
      SCOPED_TRACE(std::to_string(s.subject_id) + " sex " + std::to_string(sex));
      auto items = recommendation(s, sex);
      auto g = grade_outfit(data(), s, sex, items);
      ASSERT_TRUE(g.ok()) << g.error().message;
      EXPECT_EQ(g->stars, 3) << g->score;
    }
  }
}

TEST_F(Shipped, BadOutfitsNameTheItem) {
  struct Case {
    int sex;
    std::vector<int32_t> items;
    std::string error;
  };
  // The messages are matched in full, so the order of the checks counts. 10001 and 10011 are both
  // of part type 1, yet the wrong sex is what must be reported. Ids 7, 10010 and 999908 are three
  // different ways of not being an item, each with its own message.
  const Case cases[] = {
      {0, {10004, 10384}, "item 10384 is a second item of part type 4 (after 10004)"},
      {0, {10001, 10011}, "item 10011 is worn by sex 1, not 0"},
      {1, {7}, "item 7 is a shape-only id, not a catalogue item"},
      {0, {10010}, "item 10010 is no wearable item id"},
      {1, {999908}, "item 999908 has no catalogue row"},
      {2, {10001}, "sex must be 0 or 1, not 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto g = grade_outfit(data(), subject(10004), c.sex, c.items);
    ASSERT_FALSE(g.ok());
    EXPECT_EQ(g.error().message, c.error);
  }
}

// The header holds the column name ways_df twice, and the row puts "first" and "second" under
// them. A reader that stopped at the first match would return the wrong cell.
TEST(SubjectTable, TheSecondWaysDfCellIsTheValue) {
  // Declared before the DataManager that reads from it, so the folder still exists during the load
  // and is destroyed last.
  platform::testing::TempDir dir("fashion_ways_df_");
  dir.write("fashion_score_score_base.tsv",
            "subject_id:key\ttalk_id:int\tsuccess_id:int\tfailure_id:int\tfeature:str\tways:str\thide_add:str\t"
            "feature_df:str\tways_df:str\tways_df:str\trecommend:str\tcost:str\tscore_star:str\tscore_key:str\t"
            "subject:str\n"
            "10001\t30001\t30002\t30003\t{5,1}\t{1,1}\t\t\tfirst\tsecond\t{0,10141},{1,10151}\t{10001,20}\t"
            "{1,1000},{2,2000},{3,3000}\t{2,1}\t\n");
  common::DataManager data(dir.path().string(), Region::zh_cn);
  auto rows = fashion_score_score_base_binding().load(data);
  ASSERT_TRUE(rows.ok()) << rows.error().format();
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].ways_df, "second");
}

// The readers return different value types; dropping the value lets one Status variable in the
// loop hold the outcome of any of them.
template <class T>
Status status_of(const Result<T>& r) {
  return r.ok() ? Status() : Status(r.error());
}

TEST(CellNotations, ShapesAndTheirFaults) {
  struct Case {
    // The form selects the reader in the loop below, and the column is compared only when an error
    // is expected.
    std::string form, text, error;  // error "" = reads
    int column;
  };
  const Case cases[] = {
      {"points", "{7,1140},{2,855}", "", 0},
      {"points", "{7,1140},{7,855}", "id 7 given twice", 11},
      {"points", "{7,1140,3}", "expected a group {id,points}", 1},
      {"points", "{7,11.5}", "points must be a whole number", 4},
      {"weights", "{103,1.5},{202,1}", "", 0},
      {"weights", "{1,0}", "weight must be above 0", 4},
      {"bonus", "{10383,500},{10393,500}", "", 0},
      {"bonus", "{10383,-5}", "bonus must not be negative", 8},
      {"sex", "{0,10141,10142},{1,10151}", "", 0},
      {"sex", "{2,10141}", "sex must be 0 or 1", 2},
      {"sex", "{0,1},{0,2}", "sex 0 given twice", 8},
      {"sex", "{0}", "expected a group {sex,id,...}", 1},
      {"keys", "{2,1},{1,5}", "", 0},
      {"keys", "{3,1}", "kind must be 1 (tag) or 2 (occasion)", 2},
      {"colour", "6dabce", "", 0},
      {"colour", "6dabc", "expected six hexadecimal digits", 1},
      {"colour", "6dabcg", "not a hexadecimal digit", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form + " " + c.text);
    // Starts out as success, so a new form needs its own line here: without one, a case that
    // expects no error would pass with nothing read.
    Status st;
    if (c.form == "points") st = status_of(read_point_list(c.text));
    if (c.form == "weights") st = status_of(read_weight_list(c.text));
    if (c.form == "bonus") st = status_of(read_bonus_list(c.text));
    if (c.form == "sex") st = status_of(read_sex_ids(c.text));
    if (c.form == "keys") st = status_of(read_score_keys(c.text));
    if (c.form == "colour") st = status_of(read_hex_colour(c.text));
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << st.error().message;
    } else {
      ASSERT_FALSE(st.ok());
      EXPECT_EQ(st.error().message, c.error);
      // Columns count from 1 within the cell text and point at the faulty part. In
      // "{7,1140},{7,855}" the first group takes 8 characters, then come the comma and the brace,
      // so the repeated 7 stands at 11.
      EXPECT_EQ(st.error().pos.column, c.column);
    }
  }
}

}  // namespace
}  // namespace court::modules::fashion
