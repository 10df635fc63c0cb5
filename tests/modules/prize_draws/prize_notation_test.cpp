// The prize tables' four notations: what each reads, and each refusal at its column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/prize_draws/prize_draws_cfg.h"

namespace court::modules::prize_draws {
namespace {

// These tests run the readers of weighted prizes, tier labels, banded amounts and rank bands over
// short texts. Accepted texts are compared with the parsed values. Refused ones go as Bad rows
// through expect_refused, which matches the error's column and part of its message. Columns count
// from 1 over the whole text, and a fault at the end is placed one past the last character.
struct Bad {
  const char* text;
  int column;
  const char* says;  // a part of the message
};

// Works with any of the readers, since it needs only a result with ok() and error(). An empty says
// matches every message, because finding an empty string succeeds at 0, so such rows check the
// column alone.
template <class Read>
void expect_refused(Read read, const std::vector<Bad>& cases) {
  for (const Bad& c : cases) {
    auto r = read(c.text);
    // The error may be read only once the result is known to have failed. A text wrongly accepted
    // ends this helper, leaving the remaining rows untried.
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().pos.column, c.column) << c.text << ": " << r.error().message;
    EXPECT_NE(r.error().message.find(c.says), std::string::npos) << c.text << ": " << r.error().message;
  }
}

TEST(PrizeNotations, WeightedPrizesReadInOrderAndRefuseAtTheFault) {
  auto r = read_weighted_prizes("{60233,30,1,1},{51168,4,1540,0}");
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(*r, (std::vector<WeightedPrize>{{60233, 30, 1, 1}, {51168, 4, 1540, 0}}));
  EXPECT_TRUE(read_weighted_prizes("")->empty());
  // More than an item list's twelve groups, and an item twice: both are the checks' to judge.
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += (i ? ",{" : "{") + std::to_string(58800 + i) + ",1,10,1}";
  EXPECT_EQ(read_weighted_prizes(fifteen)->size(), 15u);
  EXPECT_EQ(read_weighted_prizes("{1,1,1,0},{1,1,1,0}")->size(), 2u);
  // A wrong number of fields is reported at the group's opening brace, a bad field at the field
  // itself. In the fourth text the first group and its comma take 10 characters, so the zero
  // weight of the second group stands at 21.
  expect_refused(read_weighted_prizes, {
                                           {"{60233,30,1}", 1, "{itemId,count,weight,flag}"},
                                           {"{60233,30,1,2}", 13, "flag"},
                                           {"{60233,0,1,1}", 8, "count"},
                                           {"{1,1,1,1},{60233,30,0,1}", 21, "weight"},
                                           {"{0,1,1,1}", 2, "item id"},
                                           {"{1,1,1.5,1}", 6, "whole number"},
                                           {"{1,1,1,1} ", 10, ""},
                                       });
}

TEST(PrizeNotations, TierLabelsAreThreePartsWithAQuality) {
  auto r = read_tier_label("1:极品:仅能选1次");
  ASSERT_TRUE(r.ok()) << r.error().message;
  ASSERT_TRUE(r->has_value());
  EXPECT_EQ(**r, (TierLabel{1, "极品", "仅能选1次"}));
  EXPECT_FALSE(read_tier_label("")->has_value());
  // Columns count characters, not bytes: 1:极品 has four characters, so the missing third part is
  // reported at 5. A fourth part is reported at the colon that opens it, and a quality with a
  // leading zero is refused.
  expect_refused(read_tier_label, {
                                      {"1:极品", 5, "three parts"},
                                      {"1:极品:a:b", 7, "three parts"},
                                      {"x:极品:仅能选1次", 1, "quality"},
                                      {"0:极品:a", 1, "quality"},
                                      {"01:极品:a", 1, "quality"},
                                      {"2::a", 3, "name"},
                                      {"2:高级:", 6, "rule"},
                                  });
}

TEST(PrizeNotations, BandedAmountsHoldAnItemAndItsBands) {
  auto r = read_banded_amount("{10001,[{38,58,95,0},{59,88,5,1}]}");
  ASSERT_TRUE(r.ok()) << r.error().message;
  ASSERT_TRUE(r->has_value());
  EXPECT_EQ((*r)->item_id, 10001);
  EXPECT_EQ((*r)->bands, (std::vector<AmountBand>{{38, 58, 95, 0}, {59, 88, 5, 1}}));
  EXPECT_FALSE(read_banded_amount("")->has_value());
  // The bands need their square brackets even when there is just one. A second amount is reported
  // at its own brace, 22 characters and a comma after the start, at 24.
  expect_refused(read_banded_amount, {
                                         {"{10001,{38,58,95,0}}", 1, "one group"},
                                         {"{10001,[]}", 9, "empty element"},
                                         {"{10001,[{38,58,95}]}", 9, "{min,max,weight,flag}"},
                                         {"{10001,[{58,38,95,0}]}", 13, "most amount"},
                                         {"{10001,[{38,58,0,0}]}", 16, "weight"},
                                         {"{10001,[{38,58,95,3}]}", 19, "flag"},
                                         {"{10001,[{38,58,95,0}]},{1,[{1,1,1,0}]}", 24, "one group"},
                                     });
}

// This notation has no braces and no empty form: unlike the other three readers, this one refuses
// an empty text. Equal places are allowed, so 1,1 is a band of one place.
TEST(PrizeNotations, RankBandsAreTwoPlacesInOrder) {
  for (auto [text, first, last] : {std::tuple{"1,1", 1, 1}, std::tuple{"11,20", 11, 20}}) {
    auto r = read_rank_band(text);
    ASSERT_TRUE(r.ok()) << text;
    EXPECT_EQ(*r, (common::PlaceBand{first, last})) << text;
  }
  expect_refused(read_rank_band, {
                                     {"4", 1, "two places"},
                                     {"", 1, "two places"},
                                     {"1,2,3", 5, "two places"},
                                     {"5,4", 3, "last place"},
                                     {"0,4", 1, "place"},
                                     {"{1,2}", 1, ""},
                                 });
}

}  // namespace
}  // namespace court::modules::prize_draws
