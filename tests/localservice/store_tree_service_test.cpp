// The store's redemption of receipts and the money tree, over the local service.
#include <gtest/gtest.h>

#include "localservice/wardrobe_fixture.h"
#include "platform/payment_channel.h"

namespace court::localservice::testing {
namespace {

using service::Reason;

class StoreTreeService : public WardrobeFixture {
 protected:
  // The role enters first and the clock is set afterwards; the receipts take their time from it,
  // and the money tree tests start at 08:00 local time, well away from midnight.
  void SetUp() override {
    start();
    enter_with_role();
    clock_.set_unix_seconds(1767225600);  // 2026-01-01 08:00 in the service's zone
  }
  // Loads the key from the test's folder or makes it on first use, so repeated calls sign with the
  // same key and the service can verify the receipts.
  platform::ReceiptKey key() {
    auto k = platform::load_or_make_ticket_key((dir_ / "charge_receipt.key").string());
    EXPECT_TRUE(k.ok());
    return k.ok() ? *k : platform::ReceiptKey{};
  }
  // The purchase id is 32 equal characters, 'a' by default. Two receipts that both use the default
  // count as one purchase, so a test that needs another one passes its own id.
  std::string receipt(const std::string& product, int64_t role, const std::string& team = "charge_team_test",
                      std::string purchase = std::string(32, 'a')) {
    return platform::sign_receipt(key(), {team, product, role, purchase, clock_.unix_seconds()});
  }
  service::Answer<service::ChargeRedeemReply> redeem(const std::string& text) {
    return ask(&service::GameService::charge_redeem, service::ChargeRedeemRequest{session_, 1, text});
  }
  // Sums the gold recorded as topped up, read from the file and apart from the gold held. No rows
  // give 0 and a failed read gives -1, so the two cannot be confused.
  int64_t topups() {
    auto db = platform::SqliteDb::open(db_path_, 200);
    if (!db.ok()) return -1;
    auto n = (*db)->query_int("SELECT COALESCE(SUM(gold), 0) FROM role_topups WHERE role_id = ?", {role_id_});
    return n.ok() ? n->value_or(0) : -1;
  }
};

TEST_F(StoreTreeService, AReceiptGrantsItsRowsGoldTheTopUpAndTheTierOnce) {
  const std::string r = receipt("velm.dev.1001", role_id_);
  auto a = redeem(r);
  ASSERT_TRUE(a.ok()) << service::reason_name(a.reason());
  EXPECT_EQ(a.value().product_id, "velm.dev.1001");
  EXPECT_EQ(a.value().granted, (std::vector<service::ItemCredit>{{10001, 60}}));
  EXPECT_EQ(a.value().tier, "g6");
  EXPECT_TRUE(a.value().first_of_tier);
  EXPECT_TRUE(a.value().quadruple);
  EXPECT_EQ(items()[10001], 60);
  EXPECT_EQ(topups(), 60);

  auto again = redeem(r);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.reason(), Reason::already_redeemed);
  EXPECT_EQ(items()[10001], 60) << "a replay grants nothing";
  EXPECT_EQ(topups(), 60);

  // A second purchase of the tier is not its first; a larger pack takes no part in x4.
  auto second = redeem(receipt("velm.dev.1001", role_id_, "charge_team_test", std::string(32, 'b')));
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(second.value().first_of_tier);
  auto big = redeem(receipt("velm.dev.1004", role_id_, "charge_team_test", std::string(32, 'c')));
  ASSERT_TRUE(big.ok());
  EXPECT_FALSE(big.value().quadruple);
  // The three purchases add their plain amounts, 2100 in all. The first was marked quadruple and
  // still credited 60: the mark does not multiply the gold granted here.
  EXPECT_EQ(items()[10001], 60 + 60 + 1980);
}

TEST_F(StoreTreeService, ReceiptsThatDoNotHoldGrantNothing) {
  const std::string good = receipt("velm.dev.1002", role_id_);
  std::string forged_mac = good;
  // Swaps the last character for one that must differ: '0' becomes '1' and anything else becomes
  // '0'.
  forged_mac.back() = forged_mac.back() == '0' ? '1' : '0';
  std::string forged_product = good;
  forged_product.replace(forged_product.find("1002"), 4, "1008");  // a larger pack, the old signature
  platform::ReceiptKey other{std::string(32, 'k')};
  // The receipts signed here have purchase ids of their own, so none can be refused as a repeat of
  // another. Several are correctly signed and fail only on the role, the team or the product.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"not a receipt", "hello"},
      {"a changed signature", forged_mac},
      {"a changed product", forged_product},
      {"signed with another key", platform::sign_receipt(other, {"charge_team_test", "velm.dev.1002", role_id_,
                                                                 std::string(32, 'd'), 0})},
      {"another role's", receipt("velm.dev.1002", role_id_ + 1, "charge_team_test", std::string(32, 'e'))},
      {"a team not accepted", receipt("pemra.drulk.cn.18", role_id_, "i_cn_lark_charge", std::string(32, 'f'))},
      {"a product the team does not sell", receipt("pemra.drulk.cn.18", role_id_, "charge_team_test", std::string(32, '1'))},
      {"no product at all", receipt("velm.dev.9999", role_id_, "charge_team_test", std::string(32, '2'))},
  };
  // Every case gives the same reason, so the answer does not tell a bad signature from a wrong
  // role or product.
  for (const Case& c : cases) {
    auto a = redeem(c.text);
    ASSERT_FALSE(a.ok()) << c.what;
    EXPECT_EQ(a.reason(), Reason::bad_receipt) << c.what;
  }
  EXPECT_EQ(items()[10001], 0);
  EXPECT_EQ(topups(), 0);
  // The good one still redeems: the refusals spent nothing of it.
  EXPECT_TRUE(redeem(good).ok());
}

TEST_F(StoreTreeService, AnotherTeamIsRedeemedWhereTheServiceAcceptsIt) {
  auto s = settings();
  s.accepted_teams = {"charge_team_test", "i_cn_lark_charge"};
  // Replaces the service that SetUp started, over the same file. The session and role from before
  // still work, so both are read back from the file.
  start(s);
  auto a = redeem(receipt("pemra.drulk.cn.18", role_id_, "i_cn_lark_charge"));
  ASSERT_TRUE(a.ok()) << service::reason_name(a.reason());
  EXPECT_EQ(a.value().tier, "c18");
  EXPECT_EQ(items()[10001], 180);
}

TEST_F(StoreTreeService, ThePurchaseIdIsRedeemedOnceAcrossARestart) {
  const std::string r = receipt("velm.dev.1003", role_id_);
  ASSERT_TRUE(redeem(r).ok());
  // The new service knows the purchase only from the file. The session opened before the restart
  // is still accepted, so the refusal is about the receipt.
  restart();
  auto a = redeem(r);
  ASSERT_FALSE(a.ok());
  EXPECT_EQ(a.reason(), Reason::already_redeemed);
  EXPECT_EQ(items()[10001], 980);
}

// ---- The money tree ----------------------------------------------------------------

class MoneyTree : public StoreTreeService {
 protected:
  // The base must run first, as it makes the role whose level is raised. Level 68 opens the tree;
  // tests on StoreTreeService itself keep the role below it.
  void SetUp() override {
    StoreTreeService::SetUp();
    ASSERT_TRUE(service_->operator_set_level(role_id_, 68).ok());
  }
  service::Answer<service::TreeChange> shake() { return ask(&service::GameService::tree_shake, service::TreeRequest{session_, 1}); }
  service::Answer<service::TreeChange> exchange(int32_t id, int64_t times) {
    return ask(&service::GameService::tree_exchange, service::TreeExchangeRequest{session_, 1, id, times});
  }
  service::Answer<service::TreeState> state() { return ask(&service::GameService::tree_state, service::TreeRequest{session_, 1}); }
};

TEST_F(MoneyTree, ThreeShakesADayAtZeroTwentyTwentyThenNoneUntilTheNextDay) {
  // Exactly the price of a full day: 0 + 20 + 20. The gold goes 40, 20, 0 and the next shake 2, 3,
  // then 0 for none left.
  give(10001, 40);
  struct Step {
    int64_t gold_after;
    int next_after;  // 0: none left
  } steps[] = {{40, 2}, {20, 3}, {0, 0}};
  for (const Step& s : steps) {
    auto a = shake();
    ASSERT_TRUE(a.ok()) << service::reason_name(a.reason());
    EXPECT_EQ(items()[10001], s.gold_after);
    EXPECT_EQ(a.value().state.next_shake, s.next_after);
  }
  auto fourth = shake();
  ASSERT_FALSE(fourth.ok());
  EXPECT_EQ(fourth.reason(), Reason::no_shake_left);
  // The three shakes paid 10, 15 and 15 tokens, 40 in all; the refused fourth added none.
  EXPECT_EQ(items()[10034], 10 + 15 + 15);

  clock_.set_unix_seconds(clock_.unix_seconds() + 24 * 3600);
  auto next_day = state();
  ASSERT_TRUE(next_day.ok());
  // Reading the state alone already shows the new day's count, before any shake is made. The gold
  // is at 0 by now, so the shake that follows can only succeed if it is free.
  EXPECT_EQ(next_day.value().shakes_made, 0);
  EXPECT_EQ(next_day.value().next_shake, 1);
  EXPECT_TRUE(shake().ok()) << "the first shake of a day is free";
}

TEST_F(MoneyTree, AShakeShortOfGoldChangesNothing) {
  // The first shake costs nothing, so it works for a role without gold; the second costs 20 and is
  // the one refused.
  ASSERT_TRUE(shake().ok());
  auto a = shake();
  ASSERT_FALSE(a.ok());
  EXPECT_EQ(a.reason(), Reason::short_of_goods);
  auto s = state();
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value().shakes_made, 1);
  // The ten tokens are those of the first shake, so the refused one neither paid nor counted.
  EXPECT_EQ(s.value().tokens, 10);
}

TEST_F(MoneyTree, ExchangesRunWhileTheTokensSuffice) {
  give(10034, 99);
  auto s = state();
  ASSERT_TRUE(s.ok());
  // The offers carry how often each exchange can be made now: 99 tokens at 10 each allow 9, with 9
  // tokens over, and do not reach the price of the other even once.
  EXPECT_EQ(s.value().exchanges, (std::vector<service::TreeExchangeOffer>{{10001, 9}, {10002, 0}}));
  auto big = exchange(10002, 1);
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.reason(), Reason::short_of_goods);
  // Ten times would cost 100, one more than is held. The request is refused whole and not cut down
  // to the nine that could be paid.
  auto ten = exchange(10001, 10);
  ASSERT_FALSE(ten.ok());
  EXPECT_EQ(ten.reason(), Reason::short_of_goods);
  auto nine = exchange(10001, 9);
  ASSERT_TRUE(nine.ok());
  EXPECT_EQ(nine.value().spent, (std::vector<service::ItemCredit>{{10034, 90}}));
  EXPECT_EQ(nine.value().granted, (std::vector<service::ItemCredit>{{21022, 9}}));
  EXPECT_EQ(items()[10034], 9);
  EXPECT_EQ(items()[21022], 9);
  // Only 9 tokens are left, too few for another exchange, yet the reasons are about the request:
  // an id that is not offered and a count of zero are caught before the price matters.
  for (auto [id, times, reason] : {std::tuple{10003, 1, Reason::not_offered}, std::tuple{10001, 0, Reason::bad_request}}) {
    auto a = exchange(id, times);
    ASSERT_FALSE(a.ok());
    EXPECT_EQ(a.reason(), reason) << id;
  }
}

TEST_F(StoreTreeService, TheTreeWaitsForLevel68) {
  // Enough for one exchange, and the first shake of a day is free, so only the level can stand in
  // the way of either request.
  give(10034, 10);
  for (auto a : {ask(&service::GameService::tree_shake, service::TreeRequest{session_, 1}),
                 ask(&service::GameService::tree_exchange, service::TreeExchangeRequest{session_, 1, 10001, 1})}) {
    ASSERT_FALSE(a.ok());
    EXPECT_EQ(a.reason(), Reason::feature_locked);
  }
  EXPECT_EQ(items()[10034], 10);
}

}  // namespace
}  // namespace court::localservice::testing
