// The contest's client side over the local service: the introduction on the first
// entry, the election's and the backing's dialogues at backing, the questions' before
// the first question, each once; a refusal plays nothing; the raters' lines picked
// from the band of each election score and by the answer's quality.
#include "modules/fashion_contest/fashion_contests_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "common/data_manager.h"
#include "modules/fashion_contest/contest_rules.h"
#include "common/layout.h"
#include "common/layout_frames.h"
#include "component/story/story_view.h"
#include "engine/scene.h"
#include "localservice/local_game_service.h"
#include "platform/temp_folder.h"

namespace court::modules::fashion_contest {
namespace {

struct KeyWords : common::WordSource {
  std::string word(std::string_view key) const override { return std::string(key); }
};

class ContestManagerTest : public ::testing::Test {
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
    ASSERT_TRUE(service->operator_set_level(role.id, 50).ok());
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

  platform::testing::TempDir temp{"court_contest_"};
  ManualClock clock{0, 1798344000};  // a Sunday at 12:00 in the service's zone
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

TEST_F(ContestManagerTest, DialoguesOnceEachAndLinesFromTheBands) {
  FashionContestsManager m(context);
  using State = service::ContestState;
  using Consts = FashionContestsConstants;
  auto first = wait<State>([&](auto done) { return m.refresh(done); });
  ASSERT_TRUE(first && first->ok());
  EXPECT_EQ(played, std::vector<int32_t>{Consts::kIntroDialogue});
  auto refused = wait<State>([&](auto done) { return m.back(10007, done); });
  ASSERT_TRUE(refused && !refused->ok());
  EXPECT_EQ(played.size(), 1u) << "a refusal plays nothing";
  auto backed = wait<State>([&](auto done) { return m.back(10003, done); });
  ASSERT_TRUE(backed && backed->ok());
  EXPECT_EQ(played, (std::vector<int32_t>{Consts::kIntroDialogue, Consts::kElectionDialogue, Consts::kBackingDialogue}));
  auto q = wait<State>([&](auto done) { return m.question(done); });
  ASSERT_TRUE(q && q->ok());
  (void)wait<State>([&](auto done) { return m.refresh(done); });
  EXPECT_EQ(played.back(), Consts::kQuestionsDialogue);
  EXPECT_EQ(played.size(), 4u) << "the introduction plays once";

  // The election's lines: the emperor's verdict and the rater's reply from the band of
  // each score.
  const ContestTables* t = m.tables();
  ASSERT_TRUE(t);
  const auto lines = m.election_lines();
  ASSERT_EQ(lines.size(), 6u);
  for (const ElectionLine& l : lines) {
    const LineList& verdicts = band_for(find_rater(*t, ContestConstants::kEmperor)->normal, l.score)->lines;
    const LineList& replies = band_for(find_rater(*t, l.rater_id)->normal, l.score)->lines;
    EXPECT_NE(std::find(verdicts.begin(), verdicts.end(), l.verdict), verdicts.end()) << l.rater_id;
    EXPECT_NE(std::find(replies.begin(), replies.end(), l.reply), replies.end()) << l.rater_id;
  }
  const auto [announce, answer] = m.best_lines();
  EXPECT_EQ(announce, find_rater(*t, ContestConstants::kEmperor)->best.front());
  EXPECT_EQ(answer, find_rater(*t, m.data().state->best_rater)->best.front());
  EXPECT_EQ(m.unchecked_line(10007), "") << "the emperor's placeholders never show";
  EXPECT_EQ(m.choose_line(10003), find_rater(*t, 10003)->choose.front());
  service::ContestQuestion good;
  good.answered = true;
  good.good = true;
  const LineList& excellent = find_rater(*t, 10003)->excellent;
  EXPECT_NE(std::find(excellent.begin(), excellent.end(), m.comment_line(good)), excellent.end());
  good.good = false;
  const LineList& badly = find_rater(*t, 10003)->badly;
  EXPECT_NE(std::find(badly.begin(), badly.end(), m.comment_line(good)), badly.end());
}

}  // namespace
}  // namespace court::modules::fashion_contest
