// The gear's client side over the local service: the hero manager's celestial pieces,
// the forge manager's ring and the artifact's manager keep what the service last
// answered and ask again when told of a change; the ask verbs refuse words that do not
// fit before sending; and the gear script as `court run --fresh --road --script` runs it.
#include "modules/forge/forge_manager.h"
#include "modules/hero/hero_manager.h"
#include "modules/hired_ware/hired_ware_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/feature_service_fixture.h"
#include "app/run_command.h"
#include "localservice/operator_forms.h"

namespace court::app {
namespace {

// Drives the hero, forge and hired ware managers against a local service on which a role has
// already entered. A test changes the role through operator calls or command forms, lets time run
// so the notice and the new answer can arrive, and then reads the state the manager kept. The verb
// test goes through the registered verbs and finds the managers in the shared context. The script
// test at the end stands apart from the fixture and runs the whole client in its own folder.
class GearManagerTest : public testing::FeatureServiceTest {
 protected:
  GearManagerTest() : FeatureServiceTest("court_gear_", 1767225600) {}
  // Entering comes first because the operator calls need session.role_id. The closing run_for lets
  // time pass after these two changes, before a test builds its managers.
  void SetUp() override {
    serve_and_enter();
    ASSERT_TRUE(service->operator_set_guides(session.role_id, {14, 40}).ok());
    ASSERT_TRUE(service->operator_set_level(session.role_id, 88).ok());
    run_for(50);
  }
  // Runs an operator form on the entered role by its name. An unknown name comes back as an Error,
  // so a misspelt form fails the caller's ok() check instead of dereferencing null.
  Result<std::string> form(const std::string& name, const std::vector<std::string>& words) {
    const localservice::OperatorForm* f = localservice::find_operator_form(name);
    if (!f) return Error("no form " + name);
    return f->run(*service, session.role_id, words);
  }
};

TEST_F(GearManagerTest, CelestialPiecesAreKeptAndAGrantIsHeard) {
  modules::hero::HeroManager m(context);
  auto& c = m.celestial();
  // The optional tells "not asked yet" from "asked, and the role has none"; it has no value until
  // the first refresh is answered.
  EXPECT_FALSE(c.pieces().has_value());
  ASSERT_TRUE(service->operator_give_item(session.role_id, 200002, 1).ok());
  auto first = wait<service::CelestialPieces>([&](auto done) { return c.refresh(done); });
  ASSERT_TRUE(first && first->ok());
  ASSERT_EQ(c.pieces()->size(), 1u);
  // An item credit and the operator's piece are told of and asked for again.
  ASSERT_TRUE(service->operator_give_item(session.role_id, 200004, 1).ok());
  // No refresh is called here: the second piece can reach the manager only through the notice and
  // its own new request.
  run_for(200);
  ASSERT_EQ(c.pieces()->size(), 2u);
  // Pieces are looked up by id, and the ids here follow the order of giving: the two items became
  // 1 and 2, and the form's piece becomes 3.
  EXPECT_NE(c.piece(2)->quality, 0) << "shown before its draw";
  ASSERT_TRUE(form("celestial", {"200003", "2", "3"}).ok());
  run_for(200);
  ASSERT_EQ(c.pieces()->size(), 3u);
  EXPECT_EQ(c.piece(3)->star, 2);
  // A break-down's answer drops the piece.
  auto gone = wait<service::CelestialChange>([&](auto done) { return c.break_down(3, done); });
  ASSERT_TRUE(gone && gone->ok());
  // A piece that is gone is reported as null, while the size check shows that the other two
  // stayed.
  EXPECT_EQ(c.piece(3), nullptr);
  EXPECT_EQ(c.pieces()->size(), 2u);
}

TEST_F(GearManagerTest, TheArtifactIsKeptAndAnOperatorsChangeIsHeard) {
  modules::hired_ware::HiredWareManager m(context);
  auto first = wait<service::ArtifactState>([&](auto done) { return m.refresh(done); });
  ASSERT_TRUE(first && first->ok());
  EXPECT_EQ(m.state()->grade, 1);
  ASSERT_TRUE(form("artifact", {"3", "0"}).ok());
  // As with the pieces, nothing is asked for by hand; grade 3, the form's first word, has to
  // arrive by way of the notice.
  run_for(200);
  EXPECT_EQ(m.state()->grade, 3);
  ASSERT_TRUE(service->operator_give_item(session.role_id, 21015, 4).ok());
  auto fed = wait<service::ArtifactChange>([&](auto done) { return m.step(1, done); });
  ASSERT_TRUE(fed && fed->ok());
  // Read straight after the answer with no run_for between, so the answer to the step must itself
  // update the kept state.
  EXPECT_EQ(m.state()->steps, 1);
}

TEST_F(GearManagerTest, WithoutARoleNothingIsSent) {
  common::PlayerSession out_of_zone;
  // Puts a default session, with no role entered, in the context before the managers are built
  // from it.
  context.provide<common::PlayerSession>(out_of_zone);
  modules::hero::HeroManager heroes(context);
  modules::forge::ForgeManager forge(context);
  modules::hired_ware::HiredWareManager artifact(context);
  // The refusal is read from the returned status, so the empty callbacks are enough.
  EXPECT_FALSE(heroes.celestial().star_up(1, {}).ok());
  EXPECT_FALSE(forge.ring_make({}).ok());
  EXPECT_FALSE(artifact.wash(2, {10001}, {}).ok());
  EXPECT_FALSE(artifact.look_at(2, {}).ok());
}

TEST_F(GearManagerTest, AskVerbsReadTheirWordsBeforeSending) {
  common::AskVerbs verbs;
  modules::hero::register_celestial_ask_verbs(verbs);
  modules::forge::register_ring_ask_verbs(verbs);
  modules::hired_ware::register_hired_ware_ask_verbs(verbs);
  modules::hero::HeroManager heroes(context);
  modules::forge::ForgeManager forge(context);
  modules::hired_ware::HiredWareManager artifact(context);
  // A verb's send receives the context and not a manager, so the managers are provided there
  // before any verb is sent.
  context.provide<modules::hero::HeroManager>(heroes);
  context.provide<modules::forge::ForgeManager>(forge);
  context.provide<modules::hired_ware::HiredWareManager>(artifact);
  // Each entry breaks one rule: too few or too many words, text where a number belongs, a number
  // out of range, an unknown wash kind, or one bad id inside a comma list.
  const struct {
    const char* verb;
    std::vector<std::string> words;
  } bad[] = {{"celestial_wear", {"20017"}},          {"celestial_star_up", {"x"}},
             {"celestial_pieces", {"1"}},            {"ring_make", {"1"}},
             {"ring_enchant", {"1"}},                {"ring_skin", {"1", "-2"}},
             {"artifact_step", {"0"}},               {"artifact_step", {"2001"}},
             {"artifact_break", {"1"}},              {"artifact_wash", {}},
             {"artifact_wash", {"gold"}},            {"artifact_wash", {"senior", "10001,x"}},
             {"artifact_wash", {"senior", "1", "2"}}, {"artifact_of", {"0"}}};
  for (const auto& b : bad) {
    const common::AskVerb* v = verbs.find(b.verb);
    ASSERT_NE(v, nullptr) << b.verb;
    bool answered = false;
    EXPECT_FALSE(v->send(context, b.words, [&](const common::AskOutcome&) { answered = true; }).ok())
        << b.verb << " " << ::testing::PrintToString(b.words);
    // Time runs on after the refusal so that a request sent by mistake could still be answered and
    // set the flag.
    run_for(100);
    EXPECT_FALSE(answered) << b.verb;
  }
  // These words do fit, so send succeeds and a refusal arrives later as the outcome's text:
  // ring_make with no words is sent, then answered "refused short_of_goods".
  const struct {
    const char* verb;
    std::vector<std::string> words;
    std::string text;
  } answered[] = {
      {"celestial_pieces", {}, "ok pieces none"},
      {"ring_make", {}, "refused short_of_goods"},
      {"artifact_wash", {"senior", "10001,10003"}, "refused not_offered"},
      {"artifact_break", {}, "refused not_reached"},
  };
  for (const auto& a : answered) {
    std::optional<common::AskOutcome> got;
    ASSERT_TRUE(verbs.find(a.verb)->send(context, a.words, [&](const common::AskOutcome& o) { got = o; }).ok());
    run_for(100);
    ASSERT_TRUE(got) << a.verb;
    EXPECT_EQ(got->text(), a.text) << a.verb;
  }
}

// The gear script, as `court run --fresh --road --seed 7 --script` runs it: every
// answer matched, the popups of the star-up, the fairy level-up and the breakthrough shown.
TEST(GearScript, GivesStarsWearsMakesARingAndRaisesTheArtifact) {
  platform::testing::TempDir temp{"court_gear_script_"};
  RunOptions options;
  apply_default_folders(options, temp.path());
  options.script_file = (std::filesystem::path(COURT_SOURCE_DIR) / "tests/fixtures/gear/gear.script").string();
  options.road_then_script = true;
  options.seed = 7;
  std::vector<std::string> out, err;
  ASSERT_EQ(run_client(options, [&](const std::string& l) { out.push_back(l); },
                       [&](const std::string& l) { err.push_back(l); }),
            0)
      << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
  // rfind with position 0 tests for a prefix, so whatever follows "ok" on the line may vary.
  EXPECT_NE(std::find_if(out.begin(), out.end(),
                         [](const std::string& l) { return l.rfind("ask artifact_wash: ok", 0) == 0; }),
            out.end())
      << ::testing::PrintToString(out);
}

}  // namespace
}  // namespace court::app
