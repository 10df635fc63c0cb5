// The contest's client side over the local service: the introduction on the first
// entry, the election's and the backing's dialogues at backing, the questions' before
// the first question, each once; a refusal plays nothing; the raters' lines picked
// from the band of each election score and by the answer's quality.
#include "modules/fashion_contest/fashion_contests_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "app/feature_service_fixture.h"
#include "component/story/story_view.h"
#include "modules/fashion_contest/contest_rules.h"

namespace court::modules::fashion_contest {
namespace {

class ContestManagerTest : public app::testing::FeatureServiceTest {
 protected:
  ContestManagerTest() : FeatureServiceTest("court_contest_", 1798344000) {}  // a Sunday at 12:00 in the service's zone
  void SetUp() override {
    player.play = [this](std::optional<std::string>, int32_t id, component::story::StoryCallbacks) -> Status {
      played.push_back(id);
      return Status::success();
    };
    context.provide<component::story::DialoguePlayer>(player);
    serve_and_enter();
    ASSERT_TRUE(service->operator_set_level(session.role_id, 50).ok());
    run_for(50);
  }

  component::story::DialoguePlayer player;
  std::vector<int32_t> played;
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
