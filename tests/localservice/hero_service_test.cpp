// The hero requests of the local service: the role's heroes with their totals,
// awakening steps and openings, feeding the arts, the operator's grant, refusals that
// leave the file as it was, and state kept over a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "localservice/hero_operator.h"
#include "localservice/wardrobe_fixture.h"

namespace court::localservice::testing {
namespace {

using service::Reason;

class HeroService : public WardrobeFixture {
 protected:
  void SetUp() override {
    start();
    enter_with_role();
    service_->subscribe_notices([this](const service::Notice& n) { heard_.push_back(n); });
  }
  // Opens the hero view (tutorial step 40) and, with `arts`, the arts (level 35).
  void open_features(bool arts) {
    ASSERT_TRUE(service_->operator_set_guides(role_id_, {40}).ok());
    if (arts) {
      ASSERT_TRUE(service_->operator_set_level(role_id_, 35).ok());
    }
    run_for(50);
    heard_.clear();
  }
  service::Answer<service::HeroesState> heroes() {
    return ask(&service::GameService::heroes, service::HeroesRequest{session_, 1});
  }
  service::Answer<service::HeroChange> step(int32_t hero) {
    return ask(&service::GameService::hero_step, service::HeroRequest{session_, 1, hero});
  }
  service::Answer<service::HeroChange> open(int32_t hero) {
    return ask(&service::GameService::hero_open, service::HeroRequest{session_, 1, hero});
  }
  service::Answer<service::ArtFeedReply> feed(int32_t art, std::vector<service::ItemCredit> items) {
    return ask(&service::GameService::art_feed, service::ArtFeedRequest{session_, 1, art, std::move(items)});
  }
  const service::HeroAttrShare* share(const service::HeroRecord& h, const std::string& source) {
    for (const auto& s : h.sources) {
      if (s.source == source) return &s;
    }
    return nullptr;
  }
  std::vector<int32_t> changed_heroes() {
    run_for(50);
    std::vector<int32_t> out;
    for (const auto& n : heard_) {
      if (const auto* c = std::get_if<service::HeroesChanged>(&n.body)) out.insert(out.end(), c->heroes.begin(), c->heroes.end());
    }
    heard_.clear();
    return out;
  }
  std::vector<service::Notice> heard_;
};

TEST_F(HeroService, TheHeroViewMustBeOpen) {
  EXPECT_EQ(heroes().reason(), Reason::feature_locked);
  EXPECT_EQ(step(20001).reason(), Reason::feature_locked);
  open_features(false);
  auto h = heroes();
  ASSERT_TRUE(h.ok());
  EXPECT_TRUE(h.value().heroes.empty());
  ASSERT_EQ(h.value().arts.size(), 8u);
  EXPECT_EQ(h.value().arts[0].art_id, 10001);
  // The arts need feature 10010 (level 35) besides.
  give(20005, 1);
  EXPECT_EQ(feed(10001, {{20005, 1}}).reason(), Reason::feature_locked);
}

TEST_F(HeroService, AGrantedHeroSteppedAndOpened) {
  open_features(false);
  ASSERT_TRUE(service_->operator_set_hero(role_id_, 20017).ok());
  EXPECT_EQ(changed_heroes(), (std::vector<int32_t>{20017}));
  auto h = heroes();
  ASSERT_TRUE(h.ok());
  ASSERT_EQ(h.value().heroes.size(), 1u);
  const service::HeroRecord& fresh = h.value().heroes[0];
  EXPECT_EQ(fresh.star, 1);
  EXPECT_EQ(fresh.awake_level, 0);
  EXPECT_TRUE(fresh.total.empty());
  EXPECT_EQ(fresh.power, 0);

  // Hero 20017 is of class 2 (roster): steps cost 21009, the opening 21012.
  give(21009, 14);
  give(21012, 1);
  for (int i = 0; i < 14; ++i) ASSERT_TRUE(step(20017).ok()) << i;
  EXPECT_EQ(step(20017).reason(), Reason::out_of_turn);
  EXPECT_EQ(open(20017).reason(), Reason::short_of_goods);
  give(21012, 1);
  auto opened = open(20017);
  ASSERT_TRUE(opened.ok());
  EXPECT_TRUE(opened.value().opened);
  EXPECT_EQ(opened.value().spent, (std::vector<service::ItemCredit>{{21012, 2}}));
  EXPECT_EQ(opened.value().hero.awake_level, 1);
  EXPECT_EQ(opened.value().hero.awake_steps, 0);
  const auto* awake = share(opened.value().hero, "awake");
  ASSERT_NE(awake, nullptr);
  EXPECT_EQ(awake->attrs, (std::vector<std::pair<int, int64_t>>{
                              {1, 1327}, {2, 195}, {3, 195}, {4, 7}, {5, 14}, {6, 14}, {7, 14}, {8, 14}}));
  EXPECT_GT(opened.value().hero.power, 0);
  EXPECT_EQ(items()[21009], 0);
  EXPECT_EQ(open(20017).reason(), Reason::out_of_turn);
  EXPECT_EQ(changed_heroes().size(), 15u);
}

TEST_F(HeroService, RefusalsLeaveTheFileAsItWas) {
  open_features(true);
  ASSERT_TRUE(service_->operator_set_hero(role_id_, 20001, 2, 3, 8).ok());
  give(20005, 1);
  run_for(50);
  const std::string before = file_bytes(db_path_);
  struct Case {
    const char* what;
    std::function<Reason()> ask;
    Reason want;
  };
  const Case cases[] = {
      {"a hero not held", [&] { return step(20002).reason(); }, Reason::not_owned},
      {"no such hero", [&] { return step(20076).reason(); }, Reason::unknown_id},
      {"awakening at the top", [&] { return step(20001).reason(); }, Reason::at_top},
      {"the top's opening", [&] { return open(20001).reason(); }, Reason::at_top},
      {"no such art", [&] { return feed(10009, {{20005, 1}}).reason(); }, Reason::unknown_id},
      {"an item no art takes", [&] { return feed(10001, {{21008, 1}}).reason(); }, Reason::unknown_id},
      {"an art above the role's level", [&] { return feed(10007, {{20005, 1}}).reason(); }, Reason::level_too_low},
      {"more units than held", [&] { return feed(10001, {{20005, 2}}).reason(); }, Reason::short_of_goods},
      {"a count of 0", [&] { return feed(10001, {{20005, 0}}).reason(); }, Reason::bad_request},
      {"no items", [&] { return feed(10001, {}).reason(); }, Reason::bad_request},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ask(), c.want) << c.what;
  EXPECT_EQ(file_bytes(db_path_), before);
}

TEST_F(HeroService, ArtsRaiseEveryHeroAndCountTheDailyTask) {
  open_features(true);
  ASSERT_TRUE(service_->operator_set_hero(role_id_, 20001).ok());
  ASSERT_TRUE(service_->operator_set_hero(role_id_, 20002).ok());
  changed_heroes();
  give(20005, 1);
  auto fed = feed(10001, {{20005, 1}});
  ASSERT_TRUE(fed.ok());
  EXPECT_EQ(fed.value().art, (service::ArtRecord{10001, 4, 43}));
  EXPECT_EQ(fed.value().used, (std::vector<service::ItemCredit>{{20005, 1}}));
  EXPECT_EQ(fed.value().bonus, 0);
  EXPECT_EQ(items()[20005], 0);
  EXPECT_EQ(changed_heroes(), (std::vector<int32_t>{20001, 20002}));
  auto h = heroes();
  ASSERT_TRUE(h.ok());
  for (const auto& hero : h.value().heroes) {
    const auto* arts = share(hero, "arts");
    ASSERT_NE(arts, nullptr);
    EXPECT_EQ(arts->attrs, (std::vector<std::pair<int, int64_t>>{{1, 570}})) << hero.hero_id;
  }
  auto daily = ask(&service::GameService::daily_state, service::SessionRequest{session_});
  ASSERT_TRUE(daily.ok());
  const auto& tasks = daily.value().tasks;
  auto task = std::find_if(tasks.begin(), tasks.end(), [](const service::TaskProgress& t) { return t.uid == 10004; });
  ASSERT_NE(task, tasks.end());
  EXPECT_EQ(task->done, 1);
}

TEST_F(HeroService, TheArtsLuckyDayAddsAFifth) {
  open_features(true);
  give(20005, 1);
  const int64_t now = clock_.unix_seconds();
  ASSERT_TRUE(service_->operator_set_lucky_day(10008, now - 10, now + 3600).ok());
  auto fed = feed(10001, {{20005, 1}});
  ASSERT_TRUE(fed.ok());
  EXPECT_EQ(fed.value().bonus, 32);
  EXPECT_EQ(fed.value().art, (service::ArtRecord{10001, 4, 75}));
}

TEST_F(HeroService, StateOutlivesARestart) {
  open_features(true);
  ASSERT_TRUE(service_->operator_set_hero(role_id_, 20013, 4, 12, 3).ok());
  give(20901, 1);
  ASSERT_TRUE(feed(10002, {{20901, 1}}).ok());
  auto before = heroes();
  ASSERT_TRUE(before.ok());
  restart();
  auto after = ask(&service::GameService::heroes, service::HeroesRequest{session_, 1});
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(after.value().heroes, before.value().heroes);
  EXPECT_EQ(after.value().arts, before.value().arts);
  EXPECT_EQ(after.value().heroes[0].breakthrough, 12);
}

TEST_F(HeroService, TheOperatorForm) {
  const OperatorForm* form = find_operator_form("hero");
  ASSERT_NE(form, nullptr);
  struct Case {
    std::vector<std::string> words;
    bool fits;
  };
  const Case cases[] = {{{"20001"}, true},        {{"20001", "6", "30", "8"}, true}, {{}, false},
                        {{"20001", "7"}, false},  {{"20001", "1", "31"}, false},     {{"20001", "1", "0", "9"}, false},
                        {{"x"}, false},           {{"20001", "1", "0", "0", "0"}, false}};
  for (const Case& c : cases) EXPECT_EQ(form->fits(c.words), c.fits) << (c.words.empty() ? "" : c.words[0]);
  auto out = form->run(*service_, role_id_, {"20075", "3", "5"});
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out, "20075 star 3 break 5 awake 0");
  EXPECT_FALSE(form->run(*service_, role_id_, {"20075", "0"}).ok());
  EXPECT_FALSE(form->run(*service_, role_id_, {"19999"}).ok());
}

}  // namespace
}  // namespace court::localservice::testing
