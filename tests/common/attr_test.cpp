// Attributes: combat power in exact decimals, caps by quality, changes 101-108.
#include "common/attr.h"

#include <gtest/gtest.h>

#include "common/data_manager.h"
#include "common/feature_registry.h"

namespace court::common {
namespace {

// Checks attribute maths against the shipped data tables: combat power from ratios, caps by
// quality, and percentage-like changes. The fixture loads ratios and caps afresh for each test and
// stops at a table that fails to load. Tests of changes and names need no tables and do without
// the fixture.
struct AttrTest : ::testing::Test {
  DataManager data{default_data_dir(), Region::zh_cn};
  FightRatios ratios;
  AttrCaps caps;
  void SetUp() override {
    auto r = FightRatios::load(data);
    ASSERT_TRUE(r.ok()) << r.error().format();
    ratios = *r;
    auto c = AttrCaps::load(data);
    ASSERT_TRUE(c.ok()) << c.error().format();
    caps = *c;
  }
  Decimal power(const char* list) {
    auto attrs = read_attribute_list(list);
    EXPECT_TRUE(attrs.ok()) << list;
    auto p = combat_power(ratios, *attrs);
    EXPECT_TRUE(p.ok()) << p.error().format();
    return p.ok() ? *p : Decimal();
  }
};

TEST_F(AttrTest, CombatPower) {
  struct Case {
    const char* list;
    const char* power;
    int64_t shown;
  };
  // The small rows give the ratios: {1,5} is worth 1, so a point of attribute 1 counts 0.2. Then
  // {1,10000} gives 2000, and 500 of attribute 11 add the other 1000. Display drops the fraction:
  // 3.72 shows 3 and 0.6 shows 0.
  const Case cases[] = {
      {"", "0", 0},
      {"{1,235},{2,27},{3,27},{4,7},{5,14},{6,14},{7,14},{8,14}", "215.80", 215},
      {"{1,10000},{11,500}", "3000", 3000},
      {"{14,1}", "500", 500},
      {"{1,5}", "1", 1},
      {"{9,500},{10,500}", "8000", 8000},
      {"{4,1}", "3.72", 3},
      {"{1,3}", "0.6", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    Decimal p = power(c.list);
    EXPECT_EQ(p, *Decimal::parse(c.power)) << p.to_string();
    EXPECT_EQ(combat_power_for_display(p), c.shown);
  }
  // The loop compares by value, so the two decimal places need this check of the text.
  EXPECT_EQ(power("{1,235},{2,27},{3,27},{4,7},{5,14},{6,14},{7,14},{8,14}").to_string(), "215.80");
}

// A change id in the list makes the whole sum fail, and the message names the id.
TEST_F(AttrTest, ChangeIdsHaveNoPower) {
  std::vector<AttrValue> attrs{{102, -1000}};
  auto p = combat_power(ratios, attrs);
  ASSERT_FALSE(p.ok());
  EXPECT_NE(p.error().message.find("102"), std::string::npos);
}

TEST_F(AttrTest, CapsByQuality) {
  struct Case {
    int quality;
    const char* field;
    std::optional<int32_t> cap;
  };
  // An empty cap is a successful answer meaning no limit, unlike the errors below for quality 5 or
  // an unknown field.
  const Case cases[] = {
      {0, "hp_max", 5040}, {4, "def", 9200}, {2, "atk", 6000}, {3, "evasion", 3840},
      {0, "aspd", std::nullopt}, {4, "aspd", std::nullopt}, {1, "dmg_ratio", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " q" + std::to_string(c.quality));
    auto r = caps.cap(c.quality, c.field);
    ASSERT_TRUE(r.ok()) << r.error().format();
    EXPECT_EQ(*r, c.cap);
  }
  EXPECT_FALSE(caps.cap(5, "atk").ok());
  EXPECT_FALSE(caps.cap(0, "attack").ok());
}

// Changes count in ten-thousandths: 2000 with -1000 loses a tenth and gives 1800. The 2000000000
// case ends above the 32-bit range.
TEST(AttrChange, IntegerArithmetic) {
  EXPECT_EQ(apply_change(2000, -1000), 1800);
  EXPECT_EQ(apply_change(2000, 1000), 2200);
  EXPECT_EQ(apply_change(235, -100), 232);  // 232.65 toward zero
  EXPECT_EQ(apply_change(2000000000, 1000), 2200000000);
  // Ids 102 and 106 act on attributes 2 and 6, one change after another: 2000 falls to 1800, then
  // rises by a tenth of that to 1980. Summing them first would give 2000. The entry {1,50} adds no
  // attribute 1.
  std::vector<AttrValue> changes{{102, -1000}, {106, -100}, {102, 1000}, {1, 50}};
  auto out = apply_changes({{2, 2000}, {3, 100}, {6, 1000}}, changes);
  EXPECT_EQ(out, (std::map<int, int64_t>{{2, 1980}, {3, 100}, {6, 990}}));
}

// Words that name the key they were asked for, and count the asks.
class KeyEcho final : public WordSource {
 public:
  std::string word(std::string_view key) const override {
    ++asks;
    return "<" + std::string(key) + ">";
  }
  // Mutable because word() is const and still has to count.
  mutable int asks = 0;
};

TEST(AttrWordsTest, FieldNamesAndWords) {
  EXPECT_EQ(attr_field_name(1), "hp_max");
  EXPECT_EQ(attr_field_name(10), "hurt_ratio");
  EXPECT_EQ(attr_field_name(11), "");
  EXPECT_EQ(attr_of_field("tenacity"), 8);
  // An empty name finds nothing, although attribute 11 has an empty field name.
  EXPECT_EQ(attr_of_field(""), std::nullopt);
  EXPECT_EQ(attr_icon(3), "attr_icon_3");

  // The names come from the words by key; an attribute the client never names asks
  // for no words at all.
  KeyEcho words;
  EXPECT_EQ(attr_display_name(words, 1), "<attr.name.1>");
  EXPECT_EQ(attr_display_name(words, 10), "<attr.name.10>");
  EXPECT_EQ(words.asks, 2);
  // Attributes 11 and 14 add combat power yet have no display name.
  for (int id : {0, 11, 14, 15, 101}) {
    EXPECT_EQ(attr_name_key(id), "") << id;
    EXPECT_EQ(attr_display_name(words, id), "") << id;
  }
  EXPECT_EQ(words.asks, 2);
}

}  // namespace
}  // namespace court::common
