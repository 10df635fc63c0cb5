// The banquet's client side over the local service: a drawn subject plays its
// presenting dialogue once (not again while it stays pending), a challenge plays the
// success dialogue with a star and the failure one without, and a refusal plays nothing.
#include "modules/fashion_battle/fashion_battle_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "common/data_manager.h"
#include "common/layout.h"
#include "common/layout_frames.h"
#include "component/story/story_view.h"
#include "engine/scene.h"
#include "localservice/local_game_service.h"
#include "platform/temp_folder.h"

namespace court::modules::fashion_battle {
namespace {

struct KeyWords : common::WordSource {
  std::string word(std::string_view key) const override { return std::string(key); }
};

class BanquetManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    localservice::LocalServiceSettings s;
    s.database_path = (temp.path() / "service.sqlite").string();
    s.hash_cost = localservice::HashCost::lowest();
    s.random_seed = 7;
    service = std::make_unique<localservice::LocalGameService>(scene.scheduler(), s);
    context.provide<service::GameService>(*service);
    context.provide<common::PlayerSession>(session);
    player.play = [this](std::optional<std::string>, int32_t id, component::story::StoryCallbacks) -> Status {
      played.push_back(id);
      return Status::success();
    };
    context.provide<component::story::DialoguePlayer>(player);
    auto login = got(&service::GameService::quick_login, service::QuickLoginRequest{std::string(64, 'd')});
    (void)got(&service::GameService::enter_zone, service::EnterZoneRequest{login.session, 1});
    auto role = got(&service::GameService::create_role, service::CreateRoleRequest{login.session, 1, 1, 0, "王若雪"});
    session = {login.session, 1, role.id};
    ASSERT_TRUE(service->operator_set_level(role.id, 39).ok());
    run_for(50);
  }
  void run_for(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 10) {
      clock.advance_ms(10);
      scene.scheduler().tick();
    }
  }
  template <class T, class Req>
  T got(void (service::GameService::*request)(const Req&, service::Callback<T>), const Req& req) {
    std::optional<service::Answer<T>> a;
    (service.get()->*request)(req, [&](const service::Answer<T>& x) { a = x; });
    for (int i = 0; i < 100 && !a; ++i) run_for(10);
    EXPECT_TRUE(a && a->ok());
    return a && a->ok() ? a->value() : T{};
  }
  // Sends through the manager and waits for the answer.
  template <class T, class Send>
  std::optional<service::Answer<T>> wait(Send send) {
    std::optional<service::Answer<T>> a;
    EXPECT_TRUE(send([&](const service::Answer<T>& x) { a = x; }).ok());
    for (int i = 0; i < 100 && !a; ++i) run_for(10);
    return a;
  }

  platform::testing::TempDir temp{"court_banquet_"};
  ManualClock clock{0, 1767225600};
  engine::Scene scene{clock};
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  Result<engine::SpriteFrameRegistry> frames = common::load_sprite_frames(COURT_SOURCE_DIR);
  common::LayoutLibrary layouts{COURT_SOURCE_DIR, *frames, nullptr};
  KeyWords words;
  common::FeatureContext context{data, layouts, words, Region::zh_cn};
  common::PlayerSession session;
  component::story::DialoguePlayer player;
  std::vector<int32_t> played;
  std::unique_ptr<localservice::LocalGameService> service;
};

TEST_F(BanquetManagerTest, DialoguesFollowTheDrawAndTheResult) {
  FashionBattleManager m(context);
  using State = service::BanquetState;
  using Outcome = service::BanquetResult;
  auto refused = wait<Outcome>([&](auto done) { return m.challenge(done); });
  ASSERT_TRUE(refused && !refused->ok());
  EXPECT_TRUE(played.empty()) << "a refusal plays nothing";
  for (int round = 0; round < 5; ++round) {
    played.clear();
    auto drawn = wait<State>([&](auto done) { return m.draw(done); });
    ASSERT_TRUE(drawn && drawn->ok());
    EXPECT_EQ(played, std::vector<int32_t>{40901}) << "the banquet's presenting dialogue";
    auto again = wait<State>([&](auto done) { return m.draw(done); });
    ASSERT_TRUE(again && again->ok());
    EXPECT_EQ(again->value().subject, drawn->value().subject);
    EXPECT_EQ(played.size(), 1u) << "a pending subject shown again is not presented again";
    auto r = wait<Outcome>([&](auto done) { return m.challenge(done); });
    ASSERT_TRUE(r && r->ok());
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1], r->value().stars >= 1 ? 40902 : 40903) << r->value().stars << " stars";
    ASSERT_TRUE(m.data().last_result);
    EXPECT_EQ(m.data().state->points, r->value().state.points);
  }
}

}  // namespace
}  // namespace court::modules::fashion_battle
