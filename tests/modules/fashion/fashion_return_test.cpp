// Fashion return's rules over the shipped tables: offers and prices by sex and sale,
// seeded draws and their frequencies, tokens and exchanges.
#include "modules/fashion/fashion_return.h"

#include <gtest/gtest.h>

#include <map>

#include "common/data_manager.h"

namespace court::modules::fashion {
namespace {

// Checks suit offers, random draws and token exchanges against literal ids, prices and chances.
// The tests share one table object, loaded on the first call here and kept until the program ends,
// so none may depend on changing it. Draws take their randomness from a generator the test seeds
// itself, which makes even the frequency checks repeat exactly from run to run.
const FashionReturnData& shipped() {
  static common::DataManager data{common::default_data_dir(), Region::zh_cn};
  // Initialised once, after `data`, which the lambda reads; the two statics must keep this order.
  static const FashionReturnData d = [] {
    auto r = FashionReturnData::load(data);
    EXPECT_TRUE(r.ok()) << r.error().format();
    return std::move(r).value();
  }();
  return d;
}

// Gives each drawn piece its share of the draws by adding 1/draws per hit. A piece that never
// comes has no entry, and a failed draw leaves the shares summing to less than 1.
std::map<int32_t, double> frequencies(int32_t suit, int sex, int draws, uint64_t seed) {
  SeededRandom random(seed);
  std::map<int32_t, double> out;
  for (int i = 0; i < draws; ++i) {
    auto d = draw_piece(shipped(), suit, sex, random);
    EXPECT_TRUE(d.ok());
    if (d.ok()) out[d->piece] += 1.0 / draws;
  }
  return out;
}

TEST(FashionReturn, SeededDrawsFollowTheWeights) {
  struct Case {
    int32_t suit;
    int sex;
    std::map<int32_t, double> expected;  // every piece that may come, with its chance
  };
  // For 70002 the chances run inversely to the full prices in the offer cases below: 1500 x 0.2105
  // and 3600 x 0.0877 both come to about 316.
  const Case cases[] = {
      {70002, 0, {{10501, 0.2105}, {10502, 0.2632}, {10503, 0.2632}, {10504, 0.0877}, {10505, 0.1754}}},
      // Three pieces a sex: never a jewelry or hand-held piece.
      {70007, 0, {{10621, 0.3478}, {10622, 0.4348}, {10624, 0.2174}}},
      {70007, 1, {{10631, 0.3478}, {10632, 0.4348}, {10634, 0.2174}}},
  };
  for (const Case& c : cases) {
    auto got = frequencies(c.suit, c.sex, 40000, 7);
    // Catches a piece outside the list; the next loop catches a listed piece that never came,
    // since got[piece] then inserts 0. With 40000 draws the standard deviation is at most 0.0025,
    // so 0.01 leaves wide room.
    for (const auto& [piece, share] : got) EXPECT_TRUE(c.expected.count(piece)) << c.suit << " drew " << piece;
    for (const auto& [piece, chance] : c.expected) EXPECT_NEAR(got[piece], chance, 0.01) << c.suit << " " << piece;
  }
}

TEST(FashionReturn, ASeedGivesTheSameDraws) {
  EXPECT_EQ(frequencies(70002, 0, 50, 42), frequencies(70002, 0, 50, 42));
  // Equal seeds keep the two generators in step only while both make the same calls, hence one
  // draw from each per turn.
  SeededRandom a(9), b(9);
  for (int i = 0; i < 20; ++i) {
    auto x = draw_piece(shipped(), 70031, 1, a);
    auto y = draw_piece(shipped(), 70031, 1, b);
    ASSERT_TRUE(x.ok() && y.ok());
    EXPECT_EQ(x->piece, y->piece);
    EXPECT_EQ(x->token, shipped().piece(x->piece)->item_id);
  }
}

TEST(FashionReturn, OffersBySexAndSale) {
  struct Case {
    int32_t suit;
    int sex;
    int sale;
    std::vector<std::pair<int32_t, int64_t>> pieces;  // id, price
    // In these cases it equals the cheapest piece after the sale, such as 1020 at 85.
    int64_t draw_cost;
  };
  const Case cases[] = {
      {70002, 1, 100, {{10511, 1500}, {10512, 1200}, {10513, 1200}, {10514, 3600}, {10515, 1800}}, 1200},
      {70002, 0, 100, {{10501, 1500}, {10502, 1200}, {10503, 1200}, {10504, 3600}, {10505, 1800}}, 1200},
      // floor(price x sale / 100): 1500 x 85 = 1275, 3600 x 85 = 3060.
      {70002, 0, 85, {{10501, 1275}, {10502, 1020}, {10503, 1020}, {10504, 3060}, {10505, 1530}}, 1020},
      {70016, 0, 100, {{10861, 1500}, {10864, 3600}, {10865, 1800}}, 1500},
      // floor(1500 x 33 / 100) = 495.
      {70016, 0, 33, {{10861, 495}, {10864, 1188}, {10865, 594}}, 495},
  };
  for (const Case& c : cases) {
    auto offer = suit_offer(shipped(), c.suit, c.sex, c.sale);
    ASSERT_TRUE(offer.ok()) << c.suit;
    std::vector<std::pair<int32_t, int64_t>> got;
    for (const auto& p : offer->pieces) got.emplace_back(p.id, p.price);
    // Compares order as well as content, so pieces must come in the listed order.
    EXPECT_EQ(got, c.pieces) << c.suit << " sex " << c.sex << " sale " << c.sale;
    EXPECT_EQ(offer->draw_cost, c.draw_cost) << c.suit;
  }
  EXPECT_EQ(offered_suits(shipped(), 0, 100).size(), 30u);
}

TEST(FashionReturn, UnlistedSuitsAndTokens) {
  SeededRandom random(1);
  for (int32_t missing : {70018, 70001, 70037, 80002}) {
    EXPECT_FALSE(suit_offer(shipped(), missing, 0, 100).ok()) << missing;
    EXPECT_FALSE(draw_piece(shipped(), missing, 0, random).ok()) << missing;
  }
  struct Case {
    int32_t token;
    int32_t piece;  // 0: no piece's token
  };
  // 82006 lies between two valid tokens, and 10501 is a piece id, which must not pass as a token.
  const Case cases[] = {{82001, 10501}, {82015, 10515}, {82873, 11755}, {82006, 0}, {10501, 0}};
  for (const Case& c : cases) {
    auto p = exchange_piece(shipped(), c.token);
    EXPECT_EQ(p.ok() ? (*p)->id : 0, c.piece) << c.token;
  }
}

}  // namespace
}  // namespace court::modules::fashion
