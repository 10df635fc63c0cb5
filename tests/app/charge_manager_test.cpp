// The store's client side over the local service: a purchase whose answer times out is
// kept on the device and sent again, granting once; a receipt the service could not
// take is redeemed on the next entry; a cancelled sale keeps nothing; the build's store
// team is checked at start.
#include "modules/charge/charge_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <optional>
#include <vector>

#include "app/client.h"
#include "app/feature_service_fixture.h"
#include "app/run_command.h"
#include "engine/scene.h"
#include "localservice/local_game_service.h"
#include "platform/device_storage.h"
#include "platform/payment_channel.h"
#include "platform/temp_folder.h"

namespace court::modules::charge {
namespace {

class ChargeManagerTest : public app::testing::FeatureServiceTest {
 protected:
  ChargeManagerTest() : FeatureServiceTest("court_charge_", 1767225600) {}
  void SetUp() override {
    auto d = platform::DeviceStorage::open((temp.path() / "device").string());
    ASSERT_TRUE(d.ok());
    device.emplace(std::move(d).value());
    context.provide<platform::DeviceStorage>(*device);
    context.provide<engine::Scene>(scene);
    context.provide<common::PlayerSession>(session);
    channel = std::make_unique<platform::PaymentChannel>(
        scene.scheduler(), platform::PaymentSettings{"charge_team_test", (temp.path() / "charge_receipt.key").string(), 0},
        secure);
    context.provide<platform::PaymentChannel>(*channel);
  }
  // A service over the one file (earlier ones stay up: their answers may still be on the way).
  localservice::LocalGameService& serve(int64_t delay_ms, int64_t timeout_ms) {
    localservice::LocalServiceSettings s;
    s.answer_delay_ms = delay_ms;
    s.timeout_ms = timeout_ms;
    return FeatureServiceTest::serve(s);
  }
  int64_t gold() {
    auto items = service->role_items(session.role_id);
    return items.ok() ? (*items)[10001] : -1;
  }
  std::optional<ChargeResult> buy(ChargeManager& m, const std::string& product, int64_t wait_ms) {
    std::optional<ChargeResult> r;
    EXPECT_TRUE(m.buy(product, [&](const ChargeResult& x) { r = x; }).ok());
    run_for(wait_ms);
    return r;
  }

  std::optional<platform::DeviceStorage> device;
  SecureRandom secure;
  std::unique_ptr<platform::PaymentChannel> channel;
};

TEST_F(ChargeManagerTest, ATimedOutRedemptionIsKeptAndSentAgainGrantingOnce) {
  serve(0, 10000);
  enter();
  serve(2000, 1000);  // the answers now come after the client has stopped waiting
  ChargeManager m(context);
  auto r = buy(m, "velm.dev.1001", 1500);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, ChargeResult::Kind::refused);
  EXPECT_EQ(r->reason, service::Reason::timeout);
  EXPECT_EQ(m.kept_receipts().size(), 1u) << "kept until the service says it is redeemed";
  EXPECT_EQ(gold(), 60) << "the service did redeem it: only the answer was lost";

  serve(0, 10000);  // the line is good again: the resend after the timeout gets through
  run_for(kResendDelayMs + 500);
  EXPECT_TRUE(m.kept_receipts().empty()) << "already_redeemed lets it go";
  EXPECT_EQ(gold(), 60) << "granted once";
}

TEST_F(ChargeManagerTest, AReceiptTheServiceCouldNotTakeIsRedeemedOnTheNextEntry) {
  serve(0, 10000);
  enter();
  {
    service->close_store();
    ChargeManager m(context);
    auto r = buy(m, "velm.dev.1002", 100);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->reason, service::Reason::service_fault);
    EXPECT_EQ(m.kept_receipts().size(), 1u);
  }
  // The client starts again; the receipt waits on the device for the role's entry.
  const common::PlayerSession played = session;
  session = {};
  serve(0, 10000);
  ChargeManager again(context);
  ASSERT_EQ(again.kept_receipts().size(), 1u);
  run_for(500);
  EXPECT_EQ(gold(), 0) << "nothing is sent before a role is in play";
  session = played;
  run_for(500);
  EXPECT_TRUE(again.kept_receipts().empty());
  EXPECT_EQ(gold(), 300);
}

TEST_F(ChargeManagerTest, ACancelledSaleKeepsNothingAndTheTeamsProductsOnlySell) {
  serve(0, 10000);
  enter();
  ChargeManager m(context);
  channel->spoil_next_sale(platform::SaleOutcome::cancelled);
  auto r = buy(m, "velm.dev.1001", 100);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, ChargeResult::Kind::cancelled);
  EXPECT_TRUE(m.kept_receipts().empty());
  EXPECT_EQ(gold(), 0);
  EXPECT_FALSE(m.buy("pemra.drulk.cn.18", {}).ok()) << "another team's product is not sold by this build";
  std::vector<std::string> ids;
  for (const ChargeProduct* p : m.products()) ids.push_back(p->id);
  EXPECT_EQ(ids.size(), 8u);
  EXPECT_EQ(ids.front(), "velm.dev.1001");
  EXPECT_EQ(ids.back(), "velm.dev.1008");
}

TEST(StoreTeamSetting, AClientOfATeamOffTheCodeFormsDoesNotStart) {
  platform::testing::TempDir temp{"court_team_"};
  ManualClock clock(0, 1767225600);
  app::ClientSettings s;
  s.device_dir = (temp.path() / "device").string();
  s.service_file = (temp.path() / "service" / "service.db").string();
  s.hash_cost = localservice::HashCost::lowest();
  s.store_team = "i_us_charge";
  auto c = app::Client::create(clock, s);
  ASSERT_FALSE(c.ok());
  EXPECT_NE(c.error().message.find("--store-team i_us_charge"), std::string::npos) << c.error().message;
}


// The README's store script, as `court run --fresh --road --script` runs it: every
// answer matched; the channel's key file is owner-only and no line shows the key.
TEST(StoreTreeScript, BuysOnceRefusesTheReplayAndShakesTheTree) {
  platform::testing::TempDir temp{"court_store_script_"};
  app::RunOptions options;
  app::apply_default_folders(options, temp.path());
  options.script_file = (std::filesystem::path(COURT_SOURCE_DIR) / "tests/fixtures/charge/store_tree.script").string();
  options.road_then_script = true;
  std::vector<std::string> out, err;
  ASSERT_EQ(app::run_client(options, [&](const std::string& l) { out.push_back(l); },
                            [&](const std::string& l) { err.push_back(l); }),
            0)
      << (err.empty() ? "" : err[0]) << ::testing::PrintToString(out);
  const std::string want[] = {"ask charge: ok product velm.dev.1001 granted 10001x60 tier g6 first yes x4 yes",
                              "ask charge_again: refused already_redeemed", "ask charge: refused cancelled",
                              "ask shake: refused no_shake_left"};
  for (const std::string& line : want) {
    EXPECT_NE(std::find(out.begin(), out.end(), line), out.end()) << line << ::testing::PrintToString(out);
  }
  const auto key_path = std::filesystem::path(options.service_file).parent_path() / "charge_receipt.key";
  ASSERT_TRUE(std::filesystem::exists(key_path));
  EXPECT_EQ(std::filesystem::status(key_path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::ifstream in(key_path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string key = bytes.str();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : key) hex += std::string{kHex[c >> 4], kHex[c & 15]};
  for (const auto* lines : {&out, &err}) {
    for (const std::string& l : *lines) {
      EXPECT_EQ(l.find(hex), std::string::npos) << l;
      EXPECT_EQ(l.find(key), std::string::npos) << l;
    }
  }
}

}  // namespace
}  // namespace court::modules::charge
