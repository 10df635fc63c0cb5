// The account-security popups: the user centre and the six dialogs it and the login
// flow open. Each takes its account from its opener; with a session the service
// decides for the session's account.
#pragma once

#include <optional>
#include <string>

#include "login/security_popup.h"

namespace court::login {

// The user centre (`user_center`), opened by the router from btn_user_center for the
// logged-in account; it stays open under the popups it opens.
class LoginUserCentreView final : public SecurityPopup {
 public:
  static constexpr std::string_view kClass = "LoginUserCentreView";
  explicit LoginUserCentreView(SecurityPopups& owner);

 protected:
  Status bind(common::Controls& c) override;

 private:
  std::optional<service::Session> account_;
};

// Current, new and repeated password; a refused current password offers the
// forgotten-password popup.
class LoginChangePswView final : public SecurityPopup {
 public:
  static constexpr std::string_view kClass = "LoginChangePswView";
  LoginChangePswView(SecurityPopups& owner, service::Session account);

 protected:
  Status bind(common::Controls& c) override;

 private:
  void submit();
  service::Session account_;
  engine::GUIEditBox* current_ = nullptr;
  engine::GUIEditBox* password_ = nullptr;
  engine::GUIEditBox* again_ = nullptr;
};

// Resets the password of the account handed over, by a code sent to its binding.
class LoginResetPwdView final : public SecurityPopup {
 public:
  static constexpr std::string_view kClass = "LoginResetPwdView";
  LoginResetPwdView(SecurityPopups& owner, std::string account_name);

 protected:
  Status bind(common::Controls& c) override;

 private:
  void submit();
  std::string account_name_;
  engine::GUIButton* code_button_ = nullptr;
  engine::GUIEditBox* code_ = nullptr;
  engine::GUIEditBox* password_ = nullptr;
  engine::GUIEditBox* again_ = nullptr;
};

// Bind state: the phone (upper row) and the account password (lower row, proving the
// owner) with a code; change state: the bound number, masked by the service. Which
// state shows is known once the service answers; until then neither does.
class LoginBindPhoneView final : public SecurityPopup {
 public:
  static constexpr std::string_view kClass = "LoginBindPhoneView";
  LoginBindPhoneView(SecurityPopups& owner, service::Session account);

 protected:
  Status bind(common::Controls& c) override;

 private:
  void show(const service::AccountSecurity& security);
  void submit();
  service::Session account_;
  engine::Node* bind_group_ = nullptr;
  engine::Node* change_group_ = nullptr;
  engine::GUIText* phone_label_ = nullptr;
  engine::GUIButton* code_button_ = nullptr;
  engine::GUIEditBox* phone_ = nullptr;
  engine::GUIEditBox* password_ = nullptr;
  engine::GUIEditBox* code_ = nullptr;
  bool bound_ = false;
};

// The e-mail address and its code; opened from the bind-phone popup's change state.
class LoginBindEmailView final : public SecurityPopup {
 public:
  static constexpr std::string_view kClass = "LoginBindEmailView";
  LoginBindEmailView(SecurityPopups& owner, service::Session account);

 protected:
  Status bind(common::Controls& c) override;

 private:
  service::Session account_;
  engine::GUIButton* code_button_ = nullptr;
  engine::GUIEditBox* email_ = nullptr;
  engine::GUIEditBox* code_ = nullptr;
};

// The account whose password is lost; an accepted request opens the reset dialog for it.
class LoginFindPwdView final : public SecurityPopup {
 public:
  static constexpr std::string_view kClass = "LoginFindPwdView";
  LoginFindPwdView(SecurityPopups& owner, std::string account_name);

 protected:
  Status bind(common::Controls& c) override;

 private:
  std::string account_name_;
  engine::GUIEditBox* account_ = nullptr;
};

// Account [9], its bound phone or e-mail [8], code, new and repeated password.
class LoginForgetPwdView final : public SecurityPopup {
 public:
  static constexpr std::string_view kClass = "LoginForgetPwdView";
  LoginForgetPwdView(SecurityPopups& owner, std::string account_name);

 protected:
  Status bind(common::Controls& c) override;

 private:
  void submit();
  std::string account_name_;
  engine::GUIButton* code_button_ = nullptr;
  engine::GUIEditBox* account_ = nullptr;
  engine::GUIEditBox* entry_ = nullptr;
  engine::GUIEditBox* code_ = nullptr;
  engine::GUIEditBox* password_ = nullptr;
  engine::GUIEditBox* again_ = nullptr;
};

}  // namespace court::login
