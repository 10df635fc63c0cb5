// The fate chart's rules over the shipped tables: open fates, the next star, totals
// replaced rather than summed, and the mark.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "common/data_manager.h"
#include "modules/hero/hero_fate.h"

namespace court::modules::hero {
namespace {

// Checks the fate chart's rules on the shipped tables, loaded once and shared read-only by the
// tests. Progress is passed in as a count of lit stars for a fate, and the rules derive from it
// the next star, the refusal and the attributes. If loading fails, the error is recorded and an
// empty chart is returned.
const HeroFateData& fates() {
  static const HeroFateData d = [] {
    common::DataManager data{common::default_data_dir(), Region::zh_cn};
    auto r = HeroFateData::load(data);
    EXPECT_TRUE(r.ok()) << r.error().format();
    return r.ok() ? std::move(r).value() : HeroFateData{};
  }();
  return d;
}

// Each star level shown opens three fates per star: 3 at star 1, 6 at star 2 and 18 at star 6,
// ending at 10018. The mark's fate, 10019, is not among them.
TEST(HeroFate, OpenFatesByStarLevel) {
  EXPECT_EQ(fates().open_fates(1), (std::vector<int32_t>{10001, 10002, 10003}));
  EXPECT_EQ(fates().open_fates(2).size(), 6u);
  EXPECT_EQ(fates().open_fates(6).size(), 18u);
  EXPECT_EQ(fates().open_fates(6).back(), 10018);
}

TEST(HeroFate, RefusalsAndTheMark) {
  using R = FateRefusal;
  struct Case {
    const char* what;
    int32_t star;
    std::map<int32_t, int32_t> lit;
    int32_t fate;
    R want;
  };
  // The count comes from the table, so the all-lit case stays at the exact end if stars are added
  // to the fate.
  const int32_t all = static_cast<int32_t>(fates().stars_of(10001).size());
  const Case cases[] = {
      {"open and unlit", 1, {}, 10001, R::none},
      {"locked at star 1", 1, {}, 10004, R::not_open},
      {"open at star 2", 2, {}, 10004, R::none},
      {"every star lit", 6, {{10001, all}}, 10001, R::all_lit},
      {"the mark's fate offers no lighting", 6, {}, 10019, R::not_open},
      {"no such fate", 6, {}, 10020, R::unknown_fate},
  };
  for (const Case& c : cases) EXPECT_EQ(fate_refusal(fates(), c.star, c.lit, c.fate), c.want) << c.what;
}

// The last argument is how many stars are already lit, which also makes it the index of the next
// one: 0 gives the first star, 1 the second.
TEST(HeroFate, StarsAreLitInIdOrder) {
  const FateStar* first = next_star(fates(), 10001, 0);
  const FateStar* second = next_star(fates(), 10001, 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(first->star_active, (StarCost{false, {21006, 5}}));
  EXPECT_EQ(second->star_id, 1002);
  EXPECT_EQ(second->star_active, (StarCost{false, {21006, 6}}));
  EXPECT_EQ(next_star(fates(), 10002, 0)->fate_id, 10002);
}

// Each star's row holds the running total, so the second repeats the 354 of the first and adds
// {2,177}. Summing the rows would give 708 for attribute 1.
TEST(HeroFate, AFatesTotalIsItsLastLitStarNotASum) {
  EXPECT_EQ(fate_total(fates(), 10001, 0), (std::vector<common::AttrValue>{}));
  EXPECT_EQ(fate_total(fates(), 10001, 1), (std::vector<common::AttrValue>{{1, 354}}));
  EXPECT_EQ(fate_total(fates(), 10001, 2), (std::vector<common::AttrValue>{{1, 354}, {2, 177}}));
  // Over fates the totals add.
  auto both = fate_attributes(fates(), {{10001, 2}, {10002, 1}});
  ASSERT_FALSE(both.empty());
  EXPECT_EQ(both[0].attr_id, 1);
  EXPECT_EQ(both[0].value, 354 + fates().stars_of(10002)[0]->hp_max);
}

TEST(HeroFate, StarCostNotation) {
  struct Case {
    const char* text;
    bool ok;
    StarCost want;
  };
  // A cost is exactly one pair of item and count, or {0}, which sets the flag and leaves the item
  // empty. Two pairs, an item without a count and empty text are all errors.
  const Case cases[] = {
      {"{21006,5}", true, {false, {21006, 5}}},
      {"{0}", true, {true, {0, 0}}},
      {"{21006,5},{21006,6}", false, {}},
      {"{21006}", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    auto r = read_star_cost(c.text);
    ASSERT_EQ(r.ok(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(*r, c.want) << c.text;
    }
  }
}

}  // namespace
}  // namespace court::modules::hero
