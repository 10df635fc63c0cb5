// Ending a login from outside the scene's forms: log_out() ends the service's session
// and drops the platform's token; a refused account login offers the recovery.
#include <gtest/gtest.h>

#include "login_fixture.h"
#include "platform/kesta_device.h"

namespace court::login {
namespace {

class LogOutTest : public testing::LoginFixture {};

TEST_F(LogOutTest, LogOutEndsTheSessionDropsThePlatformTokenAndShowsNotLoggedIn) {
  register_through_form("lady_mei", "plum-blossom7");
  const std::string session = view_->data().account->session;
  ASSERT_TRUE(platform::set_kesta_token(*device_, std::string(64, 'a')).ok());
  std::optional<std::optional<std::string>> dropped;
  // The exit hears which token the device dropped, so the platform can revoke it.
  view_->close();
  LoginDeps deps{*res_.login, *res_.update, *service_, *device_, *updater_, *router_, *words_};
  LoginExits exits;
  exits.logged_out = [&](const std::optional<std::string>& t) { dropped = t; };
  view_ = std::make_unique<LoginView>(deps, exits);
  ASSERT_TRUE(view_->open(scene_).ok());
  view_->accept_login({session, "lady_mei"});
  run_for(200);
  ASSERT_EQ(view_->state(), LoginState::login);
  view_->log_out();
  EXPECT_EQ(view_->state(), LoginState::not_login);
  EXPECT_FALSE(view_->data().account.has_value());
  ASSERT_TRUE(dropped.has_value());
  EXPECT_EQ(dropped->value_or(""), std::string(64, 'a'));
  EXPECT_FALSE(platform::kesta_token(*device_).has_value());
  run_for(200);
  std::optional<service::Reason> later;
  service_->chosen_zone({session}, [&](const auto& a) { later = a.ok() ? service::kLastReason : a.reason(); });
  run_for(200);
  EXPECT_EQ(later, service::Reason::unknown_session);
}

TEST_F(LogOutTest, ARefusedAccountLoginOffersTheRecoveryOfThatName) {
  start_client();
  finish_update();
  view_->close();
  std::vector<std::string> offered;
  LoginDeps deps{*res_.login, *res_.update, *service_, *device_, *updater_, *router_, *words_};
  LoginExits exits;
  exits.offer_find_password = [&](const std::string& name) { offered.push_back(name); };
  view_ = std::make_unique<LoginView>(deps, exits);
  ASSERT_TRUE(view_->open(scene_).ok());
  finish_update();
  tap({"node_not_login", "btn_user_login"});
  type_login("nobody_here", "plum-blossom7");
  tap_and_wait({"node_acct_login", "btn_acct_login"});
  EXPECT_EQ(offered, std::vector<std::string>{"nobody_here"});
  // A refusal of the form's own checks is no refused login.
  type_login("x", "plum-blossom7");
  tap_and_wait({"node_acct_login", "btn_acct_login"});
  EXPECT_EQ(offered.size(), 1u);
}

}  // namespace
}  // namespace court::login
