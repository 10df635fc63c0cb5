// What the manager shows of a pool the service reported: each prize's chance over the
// prizes still available, per ten thousand at two places; a used-up prize none.
#include <gtest/gtest.h>

#include "modules/prize_draws/prize_draws_manager.h"

namespace court::modules::prize_draws {
namespace {

service::PrizeState national(int32_t first_left) {
  // The national pool's weights, prize 1 limited to 3 wins.
  const int32_t weights[] = {1, 50, 1540, 2, 840, 50, 125, 1900, 2015, 500, 1650, 1298};
  service::PrizeState s;
  s.type = kNationalTreasure;
  for (int32_t i = 0; i < 12; ++i) {
    s.pool.push_back({i + 1, 0, 0, 1, weights[i], 0, i == 0 ? first_left : -1});
  }
  return s;
}

TEST(PrizeDrawsManager, ChancesStandOverThePrizesStillAvailable) {
  struct Case {
    int32_t first_left;
    size_t index;
    const char* chance;
  };
  const Case cases[] = {
      {3, 0, "1.00"},      // 1 / 9971
      {3, 1, "50.15"},     // 50 / 9971, half up
      {3, 8, "2020.86"},   // 2015 / 9971
      {0, 0, "0.00"},      // prize 1 used up
      {0, 8, "2021.06"},   // 2015 / 9970
      {-1, 3, "2.01"},     // unlimited counts as available
  };
  for (const Case& c : cases) {
    const auto lines = pool_lines_of(national(c.first_left));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[c.index].chance, c.chance) << c.first_left << " " << c.index;
  }
  service::PrizeState empty;
  EXPECT_TRUE(pool_lines_of(empty).empty());
}

TEST(PrizeDrawsManager, PetHelperGivesStarsTokensOfTheHighestRowAndTheNextPrice) {
  PrizeDrawsCfg cfg;
  cfg.pets_star = {{3000, 1, {{90781, 10}}, 0}, {9000, 2, {{90781, 30}}, 0}, {15000, 3, {{90781, 80}}, 0}};
  cfg.petsvip_buy = {{0, 100, 0}, {1, 200, 0}};
  const ActOperPopGameHelper h{&cfg};
  EXPECT_EQ(h.stars(2999), 0);
  EXPECT_TRUE(h.tokens(2999).empty());
  EXPECT_EQ(h.stars(14999), 2);
  EXPECT_EQ(h.tokens(14999), (std::vector<common::ItemCount>{{90781, 30}}));
  EXPECT_EQ(h.next_game_price(1), 200);
  EXPECT_EQ(h.next_game_price(2), std::nullopt);
}

}  // namespace
}  // namespace court::modules::prize_draws
