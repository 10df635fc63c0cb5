// The account-security popups driven by taps over a local service: each opener's
// road, the checks before a request, refusals that keep the popup, and the code
// button's wait.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "login/security_views.h"
#include "login/service_screens_fixture.h"
#include "platform/outbox.h"

namespace court::login {
namespace {

using engine::GUIButton;
using engine::GUIEditBox;
using engine::Node;

constexpr const char* kPhone = "13812345678";

// Drives the popups through taps and records what they pass to their hooks: messages, questions
// and log-outs. The lists grow through a test, so checks use the last message or a count.
class SecurityViews : public testing::ServiceScreens {
 protected:
  SecurityViews() : ServiceScreens("court_security_") {}
  void SetUp() override {
    ServiceScreens::SetUp();
    if (HasFatalFailure()) return;
    SecurityHooks hooks;
    // Read when a popup asks, so it is no problem that the popups are built before the session
    // below exists.
    hooks.session = [this] { return session_; };
    hooks.message = [this](const std::string& m) { messages_.push_back(m); };
    // Answers yes at once and within the call, so whatever the question leads to has already
    // happened when the tap returns. The recorded text is the only sign that a question was asked.
    hooks.confirm = [this](const std::string& m, std::function<void()> ok) {
      questions_.push_back(m);
      ok();
    };
    hooks.log_out = [this] { ++log_outs_; };
    popups_.emplace(*shipped_.library, *service_, *words_, scene_, hooks);
    // An account with a session, as the logged-in player has it.
    std::optional<service::Answer<service::LoginReply>> reg;
    // Registers through the service itself, so the session and password used by the tests are ones
    // it accepts; plum-blossom7 is the current password until a test changes it.
    service_->register_account({"lady_mei", "plum-blossom7"}, [&](const auto& a) { reg = a; });
    run_for(100);
    ASSERT_TRUE(reg && reg->ok());
    session_ = service::Session{reg->value().session, "lady_mei"};
  }
  void TearDown() override {
    // The user centre was built on *popups_, so it has to go first.
    user_centre_.reset();
    popups_.reset();
  }

  // Every path these tests name is there.
  Node* at(std::string_view path) {
    // Qualified because this method hides the base's; an unqualified call would call itself
    // without end.
    Node* n = ServiceScreens::at(path);
    EXPECT_NE(n, nullptr) << path;
    return n;
  }
  // Tests presence alone, so a popup must leave the scene when it closes; hiding it would still
  // count as shown.
  bool shows(std::string_view top) { return scene_.root().child_by_name(top) != nullptr; }
  // Reads the newest code from the outbox that belongs to the service's own path, as of the manual
  // clock. An error and an absent code both give an empty string.
  std::string inbox(const std::string& to) {
    auto box = platform::Outbox::open(platform::outbox_path_for(service_path()));
    auto c = (*box)->newest_code(to, clock_.unix_seconds());
    return c.ok() && c->has_value() ? **c : "";
  }
  // Asks the service whether a password works now, which shows a change took effect beyond the
  // popup's message. No answer within the wait counts as a refusal, and session_ is left alone.
  bool logs_in(const std::string& pwd) {
    std::optional<bool> ok;
    service_->account_login({"lady_mei", pwd}, [&](const auto& a) { ok = a.ok(); });
    run_for(100);
    return ok.value_or(false);
  }
  void open_user_centre() {
    user_centre_ = std::make_unique<LoginUserCentreView>(*popups_);
    auto st = user_centre_->open(scene_);
    ASSERT_TRUE(st.ok()) << st.error().format();
  }

  std::optional<SecurityPopups> popups_;
  std::unique_ptr<LoginUserCentreView> user_centre_;
  std::optional<service::Session> session_;
  std::vector<std::string> messages_;
  std::vector<std::string> questions_;
  int log_outs_ = 0;
};

TEST_F(SecurityViews, TheUserCentreShowsTheAccountAndItsCloseSendsNothing) {
  open_user_centre();
  EXPECT_EQ(at("LoginUserCentreView/Node/lb_account")->as<engine::GUIText>()->text(), "lady_mei");
  // The panel takes a tap on its empty part; outside it the popup's cover does.
  Node* panel = at("LoginUserCentreView/Node/Image_2");
  // tap_node returns the node that took the tap, so getting the panel back shows that nothing lies
  // over it there.
  EXPECT_EQ(scene_.tap_node(*panel), panel);
  EXPECT_EQ(scene_.tap({5, 5}), user_centre_->root()) << "the popup's cover, not the scene beneath";
  tap("LoginUserCentreView/Node/btn_close");
  EXPECT_FALSE(shows("LoginUserCentreView"));
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(log_outs_, 0);
}

TEST_F(SecurityViews, ChangeAccountLogsOutWithoutAQuestion) {
  open_user_centre();
  tap("LoginUserCentreView/Node/btn_change_acct");
  EXPECT_FALSE(shows("LoginUserCentreView"));
  EXPECT_EQ(log_outs_, 1);
  // The confirm hook would have said yes anyway, so the log-out alone could not show that no
  // question was asked.
  EXPECT_TRUE(questions_.empty());
}

TEST_F(SecurityViews, ChangePasswordChecksRefusesAndAccepts) {
  open_user_centre();
  tap("LoginUserCentreView/Node/btn_change_pwd");
  ASSERT_TRUE(shows("LoginChangePswView"));
  EXPECT_TRUE(shows("LoginUserCentreView")) << "the user centre stays open beneath";
  // In this popup Image_9_0_0 holds the current password, Image_9_0 the new one and Image_9 its
  // repetition.
  const std::string p = "LoginChangePswView/Node/";
  EXPECT_TRUE(at(p + "Image_9_0_0/edit_box")->as<GUIEditBox>()->masked());
  // Cancel sends nothing.
  type(p + "Image_9_0_0", "plum-blossom7");
  type(p + "Image_9_0", "new-password1");
  type(p + "Image_9", "new-password1");
  tap(p + "btn_cancel");
  EXPECT_FALSE(shows("LoginChangePswView"));
  // The old password still works, so the cancelled entries did not reach the account.
  EXPECT_TRUE(logs_in("plum-blossom7"));
  EXPECT_TRUE(messages_.empty());

  tap("LoginUserCentreView/Node/btn_change_pwd");
  // The repetition differs: nothing is sent, the popup stays, the passwords go.
  type(p + "Image_9_0_0", "plum-blossom7");
  type(p + "Image_9_0", "new-password1");
  type(p + "Image_9", "new-password2");
  tap(p + "btn_ok");
  EXPECT_TRUE(shows("LoginChangePswView"));
  EXPECT_EQ(messages_.back(), word(kPasswordMismatch));
  // A failed attempt clears the entries, which is why each attempt below types all three again.
  EXPECT_EQ(value(p + "Image_9_0"), "");
  // A wrong current password: the refusal, and the offer of the forgotten-password
  // popup with the account filled in.
  type(p + "Image_9_0_0", "wrong-one1");
  type(p + "Image_9_0", "new-password1");
  type(p + "Image_9", "new-password1");
  tap(p + "btn_ok");
  EXPECT_EQ(messages_.back(), word("reason.wrong_credentials"));
  // Exactly one question so far: the mismatch above asked nothing, and the hook's yes to this one
  // opened the popup checked next.
  ASSERT_EQ(questions_.size(), 1u);
  ASSERT_TRUE(shows("LoginForgetPwdView"));
  EXPECT_EQ(value("LoginForgetPwdView/Node/Image_9_0_1_0"), "lady_mei");
  // Cancelling returns to the change popup, which stayed open beneath and takes the next attempt.
  tap("LoginForgetPwdView/Node/btn_cancel");
  // Right: accepted, closed, still logged in.
  type(p + "Image_9_0_0", "plum-blossom7");
  type(p + "Image_9_0", "new-password1");
  type(p + "Image_9", "new-password1");
  tap(p + "btn_ok");
  EXPECT_FALSE(shows("LoginChangePswView"));
  EXPECT_EQ(messages_.back(), word(kPasswordChanged));
  // Changing the password keeps the login, unlike the reset through a code, which ends it.
  EXPECT_EQ(log_outs_, 0);
  EXPECT_TRUE(logs_in("new-password1"));
}

// Follows one phone from unbound to bound, because the same popup shows node_bind before and
// node_change after. The waiting time of the code button is checked on the way.
TEST_F(SecurityViews, BindPhoneThenTheChangeStateAndTheCodeButtonsWait) {
  open_user_centre();
  tap("LoginUserCentreView/Node/btn_bind_phone");
  const std::string p = "LoginBindPhoneView/Node/";
  ASSERT_TRUE(shows("LoginBindPhoneView"));
  EXPECT_TRUE(at(p + "node_bind")->visible());
  EXPECT_FALSE(at(p + "node_change")->visible());
  type(p + "node_bind/Image_9_0_0", kPhone);
  type(p + "node_bind/Image_9_0", "plum-blossom7");
  tap(p + "node_bind/btn_code");
  EXPECT_EQ(messages_.back(), word(kCodeSent));
  auto* code = at(p + "node_bind/btn_code")->as<GUIButton>();
  EXPECT_FALSE(code->enabled());
  EXPECT_EQ(code->title(), "60s");
  run_for(1000);
  EXPECT_EQ(code->title(), "59s");
  // The count is taken before the tap, so an unchanged size afterwards shows that the tap caused
  // neither a request nor a refusal.
  const size_t said = messages_.size();
  scene_.tap_node(*code);  // inert while it waits: nothing is sent
  run_for(200);
  EXPECT_EQ(messages_.size(), said);
  // With the 1000 and 200 already run this makes 60200 ms, just past the 60 seconds the button
  // waits.
  run_for(59000);
  EXPECT_TRUE(code->enabled());
  EXPECT_EQ(code->title(), "获取") << "its caption back";

  // A wrong code keeps the popup and the phone, clears the password and the code.
  type(p + "node_bind/Image_9", "000000" == inbox(kPhone) ? "000001" : "000000");
  tap(p + "node_func/btn_bind");
  EXPECT_EQ(messages_.back(), word("reason.bad_code"));
  EXPECT_EQ(value(p + "node_bind/Image_9_0_0"), kPhone);
  EXPECT_EQ(value(p + "node_bind/Image_9_0"), "");
  EXPECT_EQ(value(p + "node_bind/Image_9"), "");
  type(p + "node_bind/Image_9_0", "plum-blossom7");
  // The code sent earlier still works after the wait and after one wrong attempt, so no new one is
  // requested.
  type(p + "node_bind/Image_9", inbox(kPhone));
  tap(p + "node_func/btn_bind");
  EXPECT_FALSE(shows("LoginBindPhoneView"));
  EXPECT_EQ(messages_.back(), word(kPhoneBound));

  // Opened again: the change state with the masked number; its bind button binds an
  // e-mail address instead.
  tap("LoginUserCentreView/Node/btn_bind_phone");
  EXPECT_FALSE(at(p + "node_bind")->visible());
  EXPECT_TRUE(at(p + "node_change")->visible());
  // The first three and last four digits of 13812345678 stay, and the four between them become
  // asterisks.
  EXPECT_EQ(at(p + "node_change/lb_phone_num")->as<engine::GUIText>()->text(), "138****5678");
  EXPECT_EQ(at(p + "node_change/Image_9_0_0")->child_by_name("edit_box"), nullptr) << "nothing to type over";
  // The same button as before, but in this state it closes the popup and opens the e-mail one
  // without binding anything itself.
  tap(p + "node_func/btn_bind");
  EXPECT_FALSE(shows("LoginBindPhoneView"));
  EXPECT_TRUE(shows("LoginBindEmailView"));
}

// Walks the whole recovery: a refusal without a binding, then binding a phone, then the reset with
// a code sent to it. The binding step is needed because the code has to go somewhere.
TEST_F(SecurityViews, FindPasswordOpensTheResetDialogWhichResets) {
  // Without a binding the service refuses: the popup stays with the name.
  ASSERT_TRUE(popups_->open_find_password("lady_mei").ok());
  tap("LoginFindPwdView/Node/btn_ok");
  EXPECT_EQ(messages_.back(), word("reason.no_binding"));
  EXPECT_EQ(value("LoginFindPwdView/Node/Image_9"), "lady_mei");
  tap("LoginFindPwdView/Node/btn_cancel");

  open_user_centre();
  tap("LoginUserCentreView/Node/btn_bind_phone");
  type("LoginBindPhoneView/Node/node_bind/Image_9_0_0", kPhone);
  type("LoginBindPhoneView/Node/node_bind/Image_9_0", "plum-blossom7");
  tap("LoginBindPhoneView/Node/node_bind/btn_code");
  type("LoginBindPhoneView/Node/node_bind/Image_9_0", "plum-blossom7");
  type("LoginBindPhoneView/Node/node_bind/Image_9", inbox(kPhone));
  tap("LoginBindPhoneView/Node/node_func/btn_bind");
  tap("LoginUserCentreView/Node/btn_close");
  // Runs past the 60-second wait begun by the binding code, so that the reset dialog can request
  // one of its own.
  run_for(61000);

  ASSERT_TRUE(popups_->open_find_password("lady_mei").ok());
  tap("LoginFindPwdView/Node/btn_ok");
  EXPECT_FALSE(shows("LoginFindPwdView"));
  ASSERT_TRUE(shows("LoginResetPwdView"));
  const std::string r = "LoginResetPwdView/Node/";
  tap(r + "btn_code");
  // Read after the request above, so the newest code is the one for the reset and not the older
  // one for the binding.
  type(r + "Image_9_0_0", inbox(kPhone));
  type(r + "Image_9_0", "reset-pass1");
  type(r + "Image_9", "reset-pass1");
  tap(r + "btn_ok");
  EXPECT_FALSE(shows("LoginResetPwdView"));
  EXPECT_EQ(messages_.back(), word(kPasswordReset));
  // Counted through the log_out hook, so the client is told to log out as well.
  EXPECT_EQ(log_outs_, 1) << "the reset ended this login too";
  EXPECT_TRUE(logs_in("reset-pass1"));
}

TEST_F(SecurityViews, TheForgottenPasswordPopupStopsOnAMismatchAndSendsNothingOnCancel) {
  ASSERT_TRUE(popups_->open_forget_password("lady_mei").ok());
  const std::string f = "LoginForgetPwdView/Node/";
  type(f + "Image_9_0_1", kPhone);
  type(f + "Image_9_0_0", "123456");
  type(f + "Image_9_0", "recovered1");
  type(f + "Image_9", "recovered2");
  tap(f + "btn_ok");
  // The mismatch is reported although 123456 was not a code sent to this phone, so the two
  // passwords are compared before the code is judged.
  EXPECT_EQ(messages_.back(), word(kPasswordMismatch));
  EXPECT_TRUE(shows("LoginForgetPwdView"));
  tap(f + "btn_code");
  // The phone was not bound to the account in this test, so the service refuses to send a code;
  // the empty inbox checked below confirms it.
  EXPECT_EQ(messages_.back(), word("reason.not_bound"));
  tap(f + "btn_cancel");
  EXPECT_FALSE(shows("LoginForgetPwdView"));
  EXPECT_EQ(inbox(kPhone), "");
  // The original password still works, so neither the mismatch nor the cancel changed the account.
  EXPECT_TRUE(logs_in("plum-blossom7"));
}

}  // namespace
}  // namespace court::login
