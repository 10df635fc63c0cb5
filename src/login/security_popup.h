// The account-security popups' shared plumbing: what they run on (SecurityPopups, which
// also opens and keeps them), and the base every member derives from (its frame as a
// modal popup, its edit boxes, its refusals and messages, the get-code countdown).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/feature_registry.h"
#include "common/layout.h"
#include "common/view.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "service/game_service.h"

namespace court::login {

inline constexpr std::string_view kUserCentreLayout = "res/ui/login/user_center";
inline constexpr std::string_view kChangePswLayout = "res/ui/login/psw_change_view";
inline constexpr std::string_view kResetPwdLayout = "res/ui/login/reset_pwd_view";
inline constexpr std::string_view kBindPhoneLayout = "res/ui/login/bind_phone_view";
inline constexpr std::string_view kBindEmailLayout = "res/ui/login/bind_email_view";
inline constexpr std::string_view kFindPwdLayout = "res/ui/login/find_pwd_view";
inline constexpr std::string_view kForgetPwdLayout = "res/ui/login/forget_pwd_view";

// Word keys of the popups (besides the refusal reasons).
inline constexpr std::string_view kPasswordMismatch = "security.password_mismatch";
inline constexpr std::string_view kEmptyEntry = "security.empty_entry";
inline constexpr std::string_view kCodeSent = "security.code_sent";
inline constexpr std::string_view kPhoneBound = "security.phone_bound";
inline constexpr std::string_view kEmailBound = "security.email_bound";
inline constexpr std::string_view kPasswordChanged = "security.password_changed";
inline constexpr std::string_view kPasswordReset = "security.password_reset";
inline constexpr std::string_view kFindAccepted = "security.find_accepted";
inline constexpr std::string_view kOfferFindPassword = "security.offer_find_password";
inline constexpr std::string_view kOfferForgetPassword = "security.offer_forget_password";
inline constexpr std::string_view kCodeWait = "security.code_wait";  // "{seconds}s"
std::vector<std::string> security_word_keys();

// How long btn_code stays disabled after an accepted get-code (the service's own
// resend rule), in seconds.
inline constexpr int kCodeWaitSeconds = 60;

// What the popups ask of the client.
struct SecurityHooks {
  // The account logged in now, if any.
  std::function<std::optional<service::Session>()> session;
  // Words for the player outside any layout (the client's message line).
  std::function<void(const std::string&)> message;
  // Asks the player a yes-or-no question and runs `on_ok` on yes. A seam for the
  // shared confirm box; unset: the question is taken as answered yes.
  std::function<void(const std::string& words, std::function<void()> on_ok)> confirm;
  // Ends the login (btn_change_acct, or a reset of the logged-in account).
  std::function<void()> log_out;
};

// Opens the popups and keeps those it opened until they close. The client owns one and
// provides it on the feature context, where the router-opened user centre finds it.
class SecurityPopups {
 public:
  SecurityPopups(common::LayoutLibrary& layouts, service::GameService& service, const common::WordSource& words,
                 engine::Scene& scene, SecurityHooks hooks);
  ~SecurityPopups();

  Status open_change_password(const service::Session& account);
  Status open_reset_password(const std::string& account_name);
  Status open_bind_phone(const service::Session& account);
  Status open_bind_email(const service::Session& account);
  // `account_name` fills the account row; it may be empty.
  Status open_find_password(const std::string& account_name);
  Status open_forget_password(const std::string& account_name);

  // The popup opened last that is still open, or null.
  common::View* top() const;

  common::LayoutLibrary& layouts() const { return layouts_; }
  service::GameService& service() const { return service_; }
  const common::WordSource& words() const { return words_; }
  const SecurityHooks& hooks() const { return hooks_; }
  void message(std::string_view key) const;
  void message_words(const std::string& words) const;
  void confirm(const std::string& words, std::function<void()> on_ok) const;

 private:
  Status open(std::unique_ptr<common::View> view);
  void sweep();

  common::LayoutLibrary& layouts_;
  service::GameService& service_;
  const common::WordSource& words_;
  engine::Scene& scene_;
  SecurityHooks hooks_;
  std::vector<std::unique_ptr<common::View>> open_;
  std::vector<std::unique_ptr<common::View>> retired_;  // closed, kept until the next opening
};

// A member of the family: its layout's tree under a node named after the class
// ("LoginChangePswView/Node/..."), modal, so no tap reaches the scene beneath.
class SecurityPopup : public common::View {
 public:
  SecurityPopup(SecurityPopups& owner, std::string class_name, std::string_view module);

  const common::LayoutResult& layout() const { return tree_; }

 protected:
  // Finds and binds the controls of the fresh tree.
  virtual Status bind(common::Controls& c) = 0;
  Result<engine::Node*> build(engine::Scene& scene) override;
  void before_close() override;

  // Makes `node` touchable and runs `fn` on its tap (nothing for a null node).
  void on_tap(engine::Node* node, std::function<void()> fn);
  // An edit box over an input frame; a secret one masks and is cleared on a refusal.
  engine::GUIEditBox* edit(engine::Node* frame, size_t max_length, bool secret);

  // Sends nothing and keeps the popup: the words, the secrets cleared.
  void fail(const std::string& words);
  void fail_key(std::string_view key);
  // A refused request: the reason's words, the secrets cleared.
  void refuse(service::Reason reason);
  // An accepted request: the words, and the popup closes.
  void accept(std::string_view key);

  // Wraps an answer: a refusal clears `busy_` and is reported; an acceptance runs `fn`.
  template <class T>
  service::Callback<T> answered(std::function<void(const T&)> fn) {
    busy_ = true;
    return while_open([this, fn = std::move(fn)](const service::Answer<T>& a) {
      busy_ = false;
      if (!a.ok()) {
        refuse(a.reason());
        return;
      }
      fn(a.value());
    });
  }
  // After an accepted get-code: btn_code disabled and counting down.
  void start_code_wait(engine::GUIButton& button);
  // Whether two new-password rows agree (failing the popup when they do not).
  bool passwords_agree(const engine::GUIEditBox& password, const engine::GUIEditBox& again);

  SecurityPopups& owner_;
  bool busy_ = false;  // a request is on its way: a second tap sends nothing

 private:
  std::string module_;
  common::LayoutResult tree_;
  std::vector<engine::GUIEditBox*> secrets_;
  std::optional<engine::TimerId> countdown_;
};

}  // namespace court::login
