// The forge's client side over the local service: the pieces kept as last answered
// (a change applied, a return dropping its piece, an operator's grant heard and asked
// again), the offers' prices a screen confirms, the ask verbs' words, and the forge
// script as `court run --fresh --road --script` runs it.
#include "modules/forge/forge_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/feature_service_fixture.h"
#include "app/run_command.h"
#include "modules/forge/forge_helper.h"

namespace court::modules::forge {
namespace {

using service::EqmPiece;

class ForgeManagerTest : public app::testing::FeatureServiceTest {
 protected:
  ForgeManagerTest() : FeatureServiceTest("court_forge_", 1767225600) {}
  void SetUp() override {
    serve_and_enter();
    ASSERT_TRUE(service->operator_set_guides(session.role_id, {14}).ok());
  }
  std::optional<service::Answer<service::EqmChange>> change(
      const std::function<Status(ForgeManager::Done)>& send) {
    return wait<service::EqmChange>(send);
  }
};

TEST_F(ForgeManagerTest, KeepsThePiecesAsLastAnsweredAndHearsAGrant) {
  ForgeManager m(context);
  EXPECT_FALSE(m.pieces().has_value());
  ASSERT_TRUE(service->operator_give_item(session.role_id, 120000, 1).ok());
  auto first = wait<service::EqmPieces>([&](auto done) { return m.refresh(done); });
  ASSERT_TRUE(first && first->ok());
  ASSERT_EQ(m.pieces()->size(), 1u);

  // A grant the service tells of is asked for again.
  ASSERT_TRUE(service->operator_give_piece(session.role_id, 130001, 5, 9).ok());
  run_for(200);
  ASSERT_EQ(m.pieces()->size(), 2u);
  EXPECT_EQ(*m.piece(2), (EqmPiece{2, 130001, 5, 9, {}, 0}));

  // A step-up's answer replaces the piece; a return's drops it (130001 at quality 5 has a row).
  for (auto [item, n] : std::vector<std::pair<int, int64_t>>{{12001, 10}, {12002, 15}, {12003, 3}, {10000, 1200000}}) {
    ASSERT_TRUE(service->operator_give_item(session.role_id, item, n).ok());
  }
  ASSERT_TRUE(service->operator_give_piece(session.role_id, 120005, 2, 0).ok());
  run_for(200);
  auto up = change([&](auto done) { return m.step_up(3, done); });
  ASSERT_TRUE(up && up->ok());
  EXPECT_EQ(m.piece(3)->quality, 3);
  auto back = change([&](auto done) { return m.give_back(2, done); });
  ASSERT_TRUE(back && back->ok()) << (back && !back->ok() ? service::reason_name(back->reason()) : "");
  EXPECT_EQ(m.piece(2), nullptr);
  EXPECT_EQ(m.pieces()->size(), 2u);
}

TEST_F(ForgeManagerTest, WithoutARoleNothingIsSent) {
  common::PlayerSession out_of_zone;
  context.provide<common::PlayerSession>(out_of_zone);
  ForgeManager m(context);
  EXPECT_FALSE(m.reinforce(1, 1, {}).ok());
  EXPECT_FALSE(m.refresh({}).ok());
}

TEST_F(ForgeManagerTest, TheOfferedPricesAreTheOnesTheServiceTakes) {
  ForgeManager m(context);
  ASSERT_TRUE(service->operator_give_piece(session.role_id, 140004, 4, 9).ok());
  (void)wait<service::EqmPieces>([&](auto done) { return m.refresh(done); });
  auto tables = m.data().tables();
  ASSERT_TRUE(tables.ok()) << tables.error().format();
  const EqmPiece held = *m.piece(1);
  const std::vector<ForgeOffer> offers = ForgeHelper::offers(**tables, held);
  std::vector<std::string_view> names;
  for (const auto& o : offers) names.push_back(o.request);
  EXPECT_EQ(names, (std::vector<std::string_view>{"eqm_reinforce", "eqm_step_up", "eqm_bless_open", "eqm_transform",
                                                  "eqm_return"}));
  // Each offer's price paid whole is accepted and takes exactly that.
  const ForgeOffer& reinforce = offers[0];
  ASSERT_FALSE(reinforce.refused);
  EXPECT_EQ(reinforce.price, (std::vector<common::ItemCount>{{10000, 630}}));
  const ForgeOffer& transform = offers[3];
  EXPECT_EQ(transform.target, 140009);
  for (const ForgeOffer* o : {&reinforce, &transform}) {
    for (const auto& c : o->price) ASSERT_TRUE(service->operator_give_item(session.role_id, c.item_id, c.count).ok());
  }
  auto r = change([&](auto done) { return m.reinforce(1, 1, done); });
  ASSERT_TRUE(r && r->ok());
  EXPECT_EQ(r->value().spent, (std::vector<service::ItemCredit>{{10000, 630}}));
  auto t = change([&](auto done) { return m.transform(1, done); });
  ASSERT_TRUE(t && t->ok());
  EXPECT_EQ(m.piece(1)->id, 140009);
  // A piece at its top refuses the step-up offer as the service would.
  EXPECT_EQ(offers[1].refused, std::nullopt);
  EqmPiece top = held;
  top.quality = 5;
  EXPECT_EQ(ForgeHelper::offers(**tables, top)[1].refused, ForgeRefusal::at_top);
  // Inheriting prices by the giver's level; crafting by the id.
  EqmPiece low = held;
  low.level = 0;
  EXPECT_EQ(ForgeHelper::inherit_offer(**tables, held, low).price, (std::vector<common::ItemCount>{{10000, 2000}}));
  EXPECT_EQ(ForgeHelper::craft_offer(**tables, 150000).price,
            (std::vector<common::ItemCount>{{10000, 10000}, {13001, 30}, {13002, 5}, {13201, 1}}));
  EXPECT_EQ(ForgeHelper::craft_offer(**tables, 130000).refused, ForgeRefusal::not_offered);
}

TEST_F(ForgeManagerTest, AskVerbsReadTheirWordsBeforeSending) {
  common::AskVerbs verbs;
  register_forge_ask_verbs(verbs);
  ForgeManager m(context);
  context.provide<ForgeManager>(m);
  const struct {
    const char* verb;
    std::vector<std::string> words;
  } bad[] = {{"eqm_reinforce", {"1"}}, {"eqm_reinforce", {"1", "x"}}, {"eqm_wear", {"20017"}},
             {"eqm_pieces", {"1"}},    {"eqm_craft", {"-1"}},       {"eqm_bless_reroll", {"1", "2", "3"}}};
  for (const auto& b : bad) {
    const common::AskVerb* v = verbs.find(b.verb);
    ASSERT_NE(v, nullptr) << b.verb;
    bool answered = false;
    EXPECT_FALSE(v->send(context, b.words, [&](const common::AskOutcome&) { answered = true; }).ok()) << b.verb;
    run_for(100);
    EXPECT_FALSE(answered) << b.verb;
  }
  std::optional<common::AskOutcome> got;
  ASSERT_TRUE(verbs.find("eqm_craft")->send(context, {"140000"}, [&](const common::AskOutcome& o) { got = o; }).ok());
  run_for(100);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text(), "refused short_of_goods");
}

// The forge script, as `court run --fresh --road --seed 7 --script` runs it: every
// answer matched, the step-up's popup and the return's items shown.
TEST(ForgeScript, CraftsReinforcesBlessesStepsUpWearsAndReturns) {
  platform::testing::TempDir temp{"court_forge_script_"};
  app::RunOptions options;
  app::apply_default_folders(options, temp.path());
  options.script_file = (std::filesystem::path(COURT_SOURCE_DIR) / "tests/fixtures/forge/forge.script").string();
  options.road_then_script = true;
  options.seed = 7;
  std::vector<std::string> out, err;
  ASSERT_EQ(app::run_client(options, [&](const std::string& l) { out.push_back(l); },
                            [&](const std::string& l) { err.push_back(l); }),
            0)
      << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
  EXPECT_NE(std::find(out.begin(), out.end(), "ask eqm_return: refused in_use"), out.end())
      << ::testing::PrintToString(out);
}

}  // namespace
}  // namespace court::modules::forge
