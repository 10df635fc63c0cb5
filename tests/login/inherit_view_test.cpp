// The inherit-code screens driven by taps over one local service shared by two
// devices: issuing and cancelling, the pair each popup shows, redeeming on the second
// device, refusals that keep the popup, the lock, and where each quick login leads.
#include <gtest/gtest.h>

#include "login/account_features_fixture.h"
#include "modules/inherit_code/inherit_code_views.h"
#include "modules/inherit_code/inherit_rules.h"

namespace court::login::testing {
namespace {

namespace ic = modules::inherit_code;
using service::Reason;

constexpr std::string_view kHub = "InheritCodeView/Node";
constexpr std::string_view kPublic = "InheritCodePublicView/Node";
constexpr std::string_view kConfirm = "InheritCodeConfirmView/Node";
constexpr std::string_view kCheck = "InheritCodeCheckView/Node";
constexpr std::string_view kRedeem = "InheritCodeInheritView/Node";
constexpr std::string_view kSuccess = "InheritCodeIneritSuccessView/Node";

std::string p(std::string_view screen, std::string_view rest) { return std::string(screen) + "/" + std::string(rest); }

class InheritViews : public AccountFeatures {
 protected:
  void SetUp() override {
    AccountFeatures::SetUp();
    quick_login();
    owner_ = dev().session->account_name;
  }
  // Issues a pair through the hub's screens on the device in hand; returns it as shown.
  service::InheritPair issue() {
    if (!shows("InheritCodeView")) open(ic::kHubWindow);
    tap(p(kHub, "node_public/btn_public"));
    tap(p(kPublic, "btn_confirm"));
    service::InheritPair pair{text(p(kConfirm, "txt_inherit_id")), text(p(kConfirm, "txt_inherit_code"))};
    tap(p(kConfirm, "btn_close"));
    return pair;
  }
  service::InheritPair current() {
    tap(p(kHub, "node_check/btn_check"));
    service::InheritPair pair{text(p(kCheck, "txt_inherit_id")), text(p(kCheck, "txt_inherit_code"))};
    tap(p(kCheck, "btn_close"));
    return pair;
  }
  // On the second device: a first quick login and the redeem popup with the typed pair.
  void redeem(const std::string& id, const std::string& code) {
    if (!shows("InheritCodeInheritView")) open(ic::kRedeemWindow);
    type(p(kRedeem, "img_inherit_id"), id);
    type(p(kRedeem, "img_inherit_code"), code);
    tap(p(kRedeem, "btn_confirm"));
  }
  void second_device() {
    for (const auto& v : router_->open_views()) v->close();
    use_device(1);
    quick_login();
  }
  std::string owner_;
};

TEST_F(InheritViews, TheViewRowWaitsForAPairAndCancellingSendsNothing) {
  open(ic::kHubWindow);
  EXPECT_TRUE(at(p(kHub, "node_public"))->visible());
  EXPECT_FALSE(at(p(kHub, "node_check"))->visible());
  for (const char* cancel : {"btn_close_2", "btn_close"}) {
    tap(p(kHub, "node_public/btn_public"));
    ASSERT_TRUE(shows("InheritCodePublicView"));
    EXPECT_TRUE(shows("InheritCodeView"));  // the hub stays beneath
    tap(p(kPublic, cancel));
    EXPECT_FALSE(shows("InheritCodePublicView")) << cancel;
    EXPECT_FALSE(at(p(kHub, "node_check"))->visible()) << cancel;
  }
  const service::InheritPair first = issue();
  EXPECT_TRUE(at(p(kHub, "node_check"))->visible());
  // Cancelling keeps the pair valid before.
  tap(p(kHub, "node_public/btn_public"));
  tap(p(kPublic, "btn_close_2"));
  const service::InheritPair now = current();
  EXPECT_EQ(now.inherit_id, first.inherit_id);
  EXPECT_EQ(now.code, first.code);
}

TEST_F(InheritViews, ThePopupsShowThePairAsIssuedAndNeverPrintIt) {
  open(ic::kHubWindow);
  tap(p(kHub, "node_public/btn_public"));
  tap(p(kPublic, "btn_confirm"));
  // The confirmation closed as the new-code popup opened; the hub is still there.
  EXPECT_FALSE(shows("InheritCodePublicView"));
  ASSERT_TRUE(shows("InheritCodeConfirmView"));
  EXPECT_TRUE(shows("InheritCodeView"));
  const std::string id = text(p(kConfirm, "txt_inherit_id"));
  const std::string code = text(p(kConfirm, "txt_inherit_code"));
  EXPECT_TRUE(ic::id_form(id)) << "the id is of its form";
  EXPECT_TRUE(ic::code_form(code));
  EXPECT_TRUE(at(p(kConfirm, "txt_tip_4"))->visible());
  EXPECT_EQ(printed().find(code), std::string::npos);
  EXPECT_EQ(printed().find(id), std::string::npos);
  EXPECT_EQ(printed().find("Text Label"), std::string::npos);
  for (const std::string& m : dev().messages) EXPECT_EQ(m.find(code), std::string::npos);
  tap(p(kConfirm, "btn_close"));
  tap(p(kHub, "node_check/btn_check"));
  EXPECT_EQ(text(p(kCheck, "txt_tip_1")), "————发行继承码确认————");
  EXPECT_EQ(at(p(kCheck, "txt_tip_4")), nullptr);  // no warning on the current-code popup
  EXPECT_EQ(text(p(kCheck, "txt_inherit_id")), id);
  EXPECT_EQ(text(p(kCheck, "txt_inherit_code")), code);
}

TEST_F(InheritViews, AfterTwoIssuesOnlyTheSecondRedeemsAndOnlyOnce) {
  const service::InheritPair first = issue();
  const service::InheritPair second = issue();
  EXPECT_NE(first.code, second.code);
  EXPECT_EQ(current().code, second.code);
  second_device();
  const std::string former_account = dev().session->account_name;
  const auto former_secret = platform::quick_login_secret(*dev().storage);
  redeem(first.inherit_id, first.code);
  EXPECT_TRUE(shows("InheritCodeInheritView"));
  EXPECT_FALSE(shows("InheritCodeIneritSuccessView"));
  EXPECT_EQ(value(p(kRedeem, "img_inherit_id")), first.inherit_id);
  EXPECT_EQ(value(p(kRedeem, "img_inherit_code")), "");
  EXPECT_EQ(last_message(), reason(Reason::bad_inherit_code));
  // Blanks around the values and lower case are read as the service reads them.
  std::string lower = second.code;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  redeem(" " + second.inherit_id + " ", lower + " ");
  EXPECT_FALSE(shows("InheritCodeInheritView"));
  ASSERT_TRUE(shows("InheritCodeIneritSuccessView"));
  EXPECT_EQ(text(p(kSuccess, "txt_tip_2")), "恭喜！");
  EXPECT_EQ(dev().redeemed, std::vector<std::string>{owner_});
  // The device's quick login now reaches the owner's account; the pair is used up.
  const auto now_secret = platform::quick_login_secret(*dev().storage);
  ASSERT_TRUE(now_secret);
  EXPECT_NE(now_secret, former_secret);
  EXPECT_FALSE(dev().storage->get(ic::kPendingSecretKey));
  dev().session.reset();
  quick_login();
  EXPECT_EQ(dev().session->account_name, owner_);
  EXPECT_NE(former_account, owner_);
  tap(p(kSuccess, "btn_confirm"));
  EXPECT_FALSE(shows("InheritCodeIneritSuccessView"));
  // Used up: the same pair does not redeem twice.
  redeem(second.inherit_id, second.code);
  EXPECT_EQ(last_message(), reason(Reason::bad_inherit_code));
  EXPECT_FALSE(shows("InheritCodeIneritSuccessView"));
  // The first device's quick login no longer reaches the account.
  use_device(0);
  dev().session.reset();
  quick_login();
  EXPECT_NE(dev().session->account_name, owner_);
}

TEST_F(InheritViews, EmptyFieldsSendNothingAndTheOwnPairIsRefused) {
  const service::InheritPair pair = issue();
  for (const auto& v : router_->open_views()) v->close();
  struct Case {
    std::string id, code;
    std::string message;
  };
  const Case cases[] = {
      {"", pair.code, word(ic::kEmptyEntry)},
      {pair.inherit_id, "   ", word(ic::kEmptyEntry)},
      {pair.inherit_id, pair.code, reason(Reason::own_inherit_code)},
  };
  for (const Case& c : cases) {
    redeem(c.id, c.code);
    EXPECT_EQ(last_message(), c.message);
    EXPECT_TRUE(shows("InheritCodeInheritView"));
  }
  tap(p(kRedeem, "btn_close"));
  EXPECT_FALSE(shows("InheritCodeInheritView"));
}

TEST_F(InheritViews, FiveRefusalsLockTheIdForAnHour) {
  const service::InheritPair pair = issue();
  second_device();
  for (int i = 0; i < ic::kLockRefusals; ++i) {
    redeem(pair.inherit_id, "ABCDEFGHJKMN");
    EXPECT_EQ(last_message(), reason(Reason::bad_inherit_code)) << i;
  }
  redeem(pair.inherit_id, pair.code);
  EXPECT_EQ(last_message(), reason(Reason::inherit_locked));
  EXPECT_FALSE(shows("InheritCodeIneritSuccessView"));
  clock_.advance_ms(ic::kLockSeconds * 1000 + 1000);
  redeem(pair.inherit_id, pair.code);
  EXPECT_TRUE(shows("InheritCodeIneritSuccessView"));
}

TEST_F(InheritViews, EveryScreenKeepsTapsFromTheSceneBehind) {
  put_panel_behind();
  open(ic::kHubWindow);
  scene_.tap({20, 20});
  open(ic::kRedeemWindow);
  scene_.tap({20, 20});
  EXPECT_EQ(taps_behind_, 0);
}

}  // namespace
}  // namespace court::login::testing
