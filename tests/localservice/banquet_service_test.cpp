// The night banquet over the local service: the feature's lock, the subject kept until
// challenged, free and bought challenges on the service day, the worn outfit graded by
// the catalogue's function, points, promotion, purchases by VIP level, the next day.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "common/data_manager.h"
#include "localservice/wardrobe_fixture.h"
#include "modules/fashion/fashion_data.h"
#include "modules/fashion/fashion_rules.h"

namespace court::localservice::testing {
namespace {

namespace fashion = modules::fashion;
using service::Reason;

constexpr int64_t kDayStart = 1767225600;  // 2026-01-01 08:00 in the service's zone
constexpr int64_t kDayMs = 24LL * 3600 * 1000;
constexpr int kGold = 10001;

class BanquetService : public WardrobeFixture {
 protected:
  void SetUp() override {
    clock_.set_unix_seconds(kDayStart);
    LocalServiceSettings s = settings();
    s.random_seed = 11;
    start(s);
    enter_with_role();
    ASSERT_TRUE(service_->operator_set_level(role_id_, 39).ok());
  }
  service::BanquetRequest req() const { return {session_, 1}; }
  service::Answer<service::BanquetState> state() { return ask(&service::GameService::banquet_state, req()); }
  service::Answer<service::BanquetState> draw() { return ask(&service::GameService::banquet_subject, req()); }
  service::Answer<service::BanquetResult> challenge() { return ask(&service::GameService::banquet_challenge, req()); }
  service::Answer<service::BanquetBought> buy() { return ask(&service::GameService::banquet_buy, req()); }

  static const fashion::FashionData& catalogue() {
    static const fashion::FashionData d = [] {
      common::DataManager data(common::default_data_dir(), Region::zh_cn);
      auto r = fashion::FashionData::load(data);
      EXPECT_TRUE(r.ok());
      return std::move(r).value();
    }();
    return d;
  }
  // The stars the role's worn outfit earns against a subject, by the catalogue's grading.
  int stars_of(int32_t subject) {
    std::vector<int32_t> worn;
    for (const auto& [type, id] : state_worn()) worn.push_back(id);
    const fashion::FashionItem* first = worn.empty() ? nullptr : catalogue().item(worn.front());
    auto g = fashion::grade_outfit(catalogue(), *catalogue().subject(subject), first ? first->sex : 0, worn);
    EXPECT_TRUE(g.ok());
    return g.ok() ? g->stars : -1;
  }
  std::vector<std::pair<int, int>> state_worn() { return WardrobeFixture::state().worn; }

  // Draws and challenges once, checking the move against the grading; the result.
  service::BanquetResult draw_and_challenge() {
    auto d = draw();
    EXPECT_TRUE(d.ok()) << service::reason_name(d.reason());
    const int32_t subject = d.ok() ? d.value().subject : 0;
    auto r = challenge();
    EXPECT_TRUE(r.ok()) << service::reason_name(r.reason());
    if (!r.ok()) return {};
    const service::BanquetResult& res = r.value();
    EXPECT_EQ(res.subject, subject);
    EXPECT_EQ(res.stars, stars_of(subject)) << subject;
    const int64_t want = res.stars > 0 ? res.points_before + 10 * res.stars : std::max<int64_t>(0, res.points_before - 10);
    EXPECT_EQ(res.state.points, want) << subject;
    EXPECT_EQ(res.state.subject, 0);
    return res;
  }
};

TEST_F(BanquetService, LockedBelowLevel39AndARefusalChangesNothing) {
  ASSERT_TRUE(service_->operator_set_level(role_id_, 38).ok());
  run_for(10);
  EXPECT_EQ(state().reason(), Reason::feature_locked);
  EXPECT_EQ(draw().reason(), Reason::feature_locked);
  EXPECT_EQ(challenge().reason(), Reason::feature_locked);
  give(kGold, 100);
  EXPECT_EQ(buy().reason(), Reason::feature_locked);
  EXPECT_EQ(items()[kGold], 100);
  ASSERT_TRUE(service_->operator_set_level(role_id_, 39).ok());
  run_for(10);
  auto s = state();
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().subject, 0) << "the refused draw kept nothing";
}

TEST_F(BanquetService, ANewRoleStandsAtGradeOneWithFiveFreeChallenges) {
  auto s = state();
  ASSERT_TRUE(s.ok()) << service::reason_name(s.reason());
  EXPECT_EQ(s.value().points, 0);
  EXPECT_EQ(s.value().grade, 1);
  EXPECT_EQ(s.value().free_left, 5);
  EXPECT_EQ(s.value().bought_left, 0);
  EXPECT_EQ(s.value().buy_cap, 1);
  EXPECT_EQ(s.value().subject, 0);
  EXPECT_EQ(challenge().reason(), Reason::out_of_turn) << "no subject drawn yet";
}

TEST_F(BanquetService, TheSubjectIsKeptUntilChallengedAndAcrossARestart) {
  auto first = draw();
  ASSERT_TRUE(first.ok());
  const int32_t subject = first.value().subject;
  EXPECT_TRUE((std::set<int32_t>{40001, 40003, 40009, 40010}.count(subject))) << subject;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(draw().value().subject, subject) << "no redraw";
  restart();
  EXPECT_EQ(state().value().subject, subject);
  EXPECT_EQ(draw().value().subject, subject);
  EXPECT_EQ(state().value().free_left, 5) << "drawing spends nothing";
}

TEST_F(BanquetService, ADayOfFreeAndBoughtChallengesThenTheNextDay) {
  // Five free challenges, each graded on the worn outfit.
  for (int i = 0; i < 5; ++i) {
    const service::BanquetResult r = draw_and_challenge();
    EXPECT_TRUE(r.used_free);
    EXPECT_EQ(r.state.free_left, 4 - i);
  }
  ASSERT_TRUE(draw().ok());
  EXPECT_EQ(challenge().reason(), Reason::at_cap);
  // VIP 0 buys one a day, at the subjects' cost of 20 gold.
  EXPECT_EQ(buy().reason(), Reason::short_of_goods);
  give(kGold, 45);
  auto bought = buy();
  ASSERT_TRUE(bought.ok()) << service::reason_name(bought.reason());
  EXPECT_EQ(bought.value().paid, (std::vector<service::ItemCredit>{{kGold, 20}}));
  EXPECT_EQ(bought.value().state.bought_left, 1);
  EXPECT_EQ(items()[kGold], 25);
  EXPECT_EQ(buy().reason(), Reason::at_cap);
  EXPECT_EQ(items()[kGold], 25) << "a refused purchase spends nothing";
  // The pending subject drawn before the purchase is the one challenged.
  const int32_t pending = state().value().subject;
  auto r = challenge();
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.value().used_free);
  EXPECT_EQ(r.value().subject, pending);
  EXPECT_EQ(r.value().state.bought_left, 0);
  ASSERT_TRUE(draw().ok());
  EXPECT_EQ(challenge().reason(), Reason::at_cap);
  const int64_t points = state().value().points;

  // The next service day: five free challenges again and a purchase; points stay.
  clock_.advance_ms(kDayMs);
  auto next = state();
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(next.value().free_left, 5);
  EXPECT_EQ(next.value().bought_today, 0);
  EXPECT_EQ(next.value().points, points);
  EXPECT_NE(next.value().subject, 0) << "the subject drawn yesterday is still pending";
  EXPECT_TRUE(buy().ok());
  // A bought challenge not used is kept across the day's end.
  clock_.advance_ms(kDayMs);
  EXPECT_EQ(state().value().bought_left, 1);
}

TEST_F(BanquetService, PointsRiseToPromotionAndNeverFallBelowZero) {
  // From 29 points, the first challenge with a star reaches grade 2.
  ASSERT_TRUE(service_->operator_set_banquet_points(role_id_, 29).ok());
  bool promoted = false;
  for (int i = 0; i < 5 && !promoted; ++i) {
    const service::BanquetResult r = draw_and_challenge();
    EXPECT_EQ(r.promoted, r.state.grade > r.grade_before);
    if (r.promoted) {
      promoted = true;
      EXPECT_EQ(r.grade_before, 1);
      EXPECT_EQ(r.state.grade, 2);
    }
  }
  EXPECT_TRUE(promoted) << "seed 11 gives the worn outfit a subject it earns a star on";
  // At 0 points every challenge keeps its points at 0 or above (draw_and_challenge
  // checks each move, a lost one at 0 included).
  ASSERT_TRUE(service_->operator_set_banquet_points(role_id_, 0).ok());
  while (state().value().free_left > 0) draw_and_challenge();
}

TEST_F(BanquetService, PurchasesPerDayFollowTheVipLevel) {
  give(kGold, 1000);
  struct Case {
    int vip;
    int cap;
  };
  for (const Case& c : {Case{3, 1}, Case{4, 2}, Case{19, 8}, Case{20, 8}}) {
    ASSERT_TRUE(service_->operator_set_vip(role_id_, c.vip).ok());
    run_for(10);
    clock_.advance_ms(kDayMs);  // a fresh day for each level
    EXPECT_EQ(state().value().buy_cap, c.cap) << "VIP " << c.vip;
    for (int i = 0; i < c.cap; ++i) EXPECT_TRUE(buy().ok()) << "VIP " << c.vip << " purchase " << i + 1;
    EXPECT_EQ(buy().reason(), Reason::at_cap) << "VIP " << c.vip;
  }
}

}  // namespace
}  // namespace court::localservice::testing
