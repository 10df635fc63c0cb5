// The banquet's client side over the local service: a drawn subject plays its
// presenting dialogue once (not again while it stays pending), a challenge plays the
// success dialogue with a star and the failure one without, and a refusal plays nothing.
#include "modules/fashion_battle/fashion_battle_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/feature_service_fixture.h"
#include "component/story/story_view.h"

namespace court::modules::fashion_battle {
namespace {

class BanquetManagerTest : public app::testing::FeatureServiceTest {
 protected:
  BanquetManagerTest() : FeatureServiceTest("court_banquet_", 1767225600) {}
  void SetUp() override {
    player.play = [this](std::optional<std::string>, int32_t id, component::story::StoryCallbacks) -> Status {
      played.push_back(id);
      return Status::success();
    };
    context.provide<component::story::DialoguePlayer>(player);
    serve_and_enter();
    ASSERT_TRUE(service->operator_set_level(session.role_id, 39).ok());
    run_for(50);
  }

  component::story::DialoguePlayer player;
  std::vector<int32_t> played;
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
