// The login state: which state group is on show, the logged-in account, the chosen zone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "service/game_service.h"

namespace court::login {

// The five state groups of the login scene; the state is the group on show.
enum class LoginState { update, not_login, acct_login, acct_reg, login };

// "node_update", "node_not_login", "node_acct_login", "node_acct_reg", "node_login".
std::string_view state_group(LoginState state);

inline constexpr LoginState kLoginStates[] = {LoginState::not_login, LoginState::login, LoginState::acct_login,
                                              LoginState::acct_reg, LoginState::update};

struct LoginData {
  LoginState state = LoginState::update;
  // Set once a login succeeded (any road).
  std::optional<service::LoginReply> account;
  // The zone in the zone strip, the one btn_login enters; none when the service
  // offered none.
  std::optional<service::ZoneRecord> chosen_zone;
};

}  // namespace court::login
