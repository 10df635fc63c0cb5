// The account-platform panel (`res/ui/login/kesta_sdk_view`) over the login scene:
// Facebook, guest, registration and account login, automatic login and password
// recovery. A signed-in platform account leaves through KestaExits::signed_in, which
// logs in to the game service with its ticket.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/feature_registry.h"
#include "common/layout.h"
#include "common/view.h"
#include "engine/scheduler.h"
#include "engine/widgets.h"
#include "platform/account_platform.h"
#include "platform/device_storage.h"

namespace court::login {

inline constexpr std::string_view kKestaLayout = "res/ui/login/kesta_sdk_view";
inline constexpr std::string_view kKestaRegistered = "kesta.registered";
inline constexpr std::string_view kKestaRecoverySent = "kesta.recovery_sent";
// The words of a platform failure: key `platform.<name>`.
std::string platform_failure_text(const common::WordSource& words, platform::PlatformFailure failure);
std::vector<std::string> kesta_word_keys();

// How long the automatic login shows before it calls the platform (time to cancel).
inline constexpr int64_t kAutoLoginDelayMs = 2000;

enum class KestaGroup { def, reg, login, guess, auto_login, find_psw };
// "def_node", "reg_node", "login_node", "guess_node", "auto_login_node", "find_psw_node".
std::string_view kesta_group_name(KestaGroup group);

struct KestaDeps {
  const common::Layout& layout;  // res/ui/login/kesta_sdk_view
  platform::AccountPlatform& platform;
  platform::DeviceStorage& device;
  const common::WordSource& words;
};

struct KestaExits {
  // A platform account signed in; the panel has closed.
  std::function<void(const platform::PlatformAccount&)> signed_in;
  // Words for the player (the panel has no error line).
  std::function<void(const std::string&)> message;
  // A yes-or-no question (a seam for the shared confirm box); unset: answered yes.
  std::function<void(const std::string&, std::function<void()>)> confirm;
};

class KestaSdkView final : public common::View {
 public:
  static constexpr std::string_view kClass = "KestaSdkView";
  KestaSdkView(KestaDeps deps, KestaExits exits);

  KestaGroup group() const { return group_; }
  const common::LayoutResult& layout() const { return tree_; }

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;
  void before_close() override;

 private:
  struct Form {
    engine::GUIEditBox* name = nullptr;
    engine::GUIEditBox* password = nullptr;
    engine::GUIEditBox* confirm = nullptr;  // registration only
  };
  Status bind();
  void show(KestaGroup group);
  void start_auto_login(const std::string& token);
  void cancel_auto_login();
  void guest_login();
  void facebook_login();
  void submit_register();
  void submit_login();
  // Keeps the new automatic-login token and ends the panel (or shows the guest's
  // credentials first).
  void signed_in(const platform::PlatformLogin& login, bool show_guest);
  void finish(const platform::PlatformAccount& account);
  void failed(platform::PlatformFailure failure);
  void message(const std::string& words);
  void clear_passwords();

  KestaDeps deps_;
  KestaExits exits_;
  common::LayoutResult tree_;
  KestaGroup group_ = KestaGroup::def;
  KestaGroup find_return_ = KestaGroup::def;
  engine::Node* groups_[6] = {};
  engine::Node* backdrop_ = nullptr;  // bg_node
  Form reg_;
  Form login_;
  engine::GUIText* guest_name_ = nullptr;
  engine::GUIText* guest_password_ = nullptr;
  std::optional<platform::PlatformAccount> guest_account_;
  bool busy_ = false;
  // Each automatic login has its number; cancelling moves it on, so a late answer or
  // a pending timer of a cancelled one does nothing.
  uint64_t auto_attempt_ = 0;
  std::optional<uint64_t> auto_timer_;
  engine::Scheduler* scheduler_ = nullptr;  // the scene's, from build() on
};

}  // namespace court::login
