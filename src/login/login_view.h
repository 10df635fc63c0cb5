// The login scene (`res/ui/login/login`): the five-state machine, the account and
// registration forms, the zone strip and the side column; it hosts the update
// screen while the resource update runs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/feature_registry.h"
#include "common/layout.h"
#include "common/view.h"
#include "common/window_router.h"
#include "engine/node.h"
#include "engine/widgets.h"
#include "login/login_data.h"
#include "login/login_update_view.h"
#include "platform/device_storage.h"
#include "platform/login_update_mgr.h"
#include "service/game_service.h"

namespace court::login {

class LoginView;

// What the login scene needs; every reference must outlive the view.
struct LoginDeps {
  const common::Layout& login_layout;   // res/ui/login/login
  const common::Layout& update_layout;  // res/ui/login/login_update_view
  service::GameService& service;
  platform::DeviceStorage& device;
  platform::LoginUpdateMgr& updater;
  common::WindowRouter& router;
  const common::WordSource& words;  // the region's words shown outside the layouts
};

// Where the scene hands over to the rest of the client.
struct LoginExits {
  // btn_login: enter data().chosen_zone with data().account. Unset: nothing happens.
  std::function<void(LoginView&)> enter_zone;
  // The zone strip: open the zone board, which calls set_chosen_zone() with the
  // pick. Unset: the router opens win_SelectZoneView.
  std::function<void(LoginView&)> open_zone_board;
  // Words shown outside the layout (a refused quick login, a failed update).
  std::function<void(const std::string&)> show_message;
  // One line for the transcript per refusal shown on a form's error line.
  std::function<void(const std::string&)> note;
  // A login refused for its name or password: offer the recovery of that account.
  // Unset: the refusal stays on the error line only.
  std::function<void(const std::string& name)> offer_find_password;
  // log_out() ended the login; `kesta_token` is the platform token the device dropped.
  std::function<void(const std::optional<std::string>& kesta_token)> logged_out;
  // node_not_login shows for the first time since the scene opened (the agreement).
  std::function<void(LoginView&)> not_login_shown;
  // A quick login on a device that held no quick-login secret before went through:
  // it made a new account here (the inherit-code offer).
  std::function<void(LoginView&)> first_quick_login;
};

// Window ids the side column and the repair button open.
inline constexpr std::string_view kUserCentreWindow = "win_LoginUserCentreView";
inline constexpr std::string_view kNoticeWindow = "win_LoginNoticeView";
inline constexpr std::string_view kQQWindow = "win_QQServiceView";
inline constexpr std::string_view kIdentityWindow = "win_HealthGameIdentityCfmView";
inline constexpr std::string_view kRescueWindow = "win_AutoRescueView";
inline constexpr std::string_view kZoneBoardWindow = "win_SelectZoneView";

class LoginView final : public common::View {
 public:
  LoginView(LoginDeps deps, LoginExits exits);
  ~LoginView() override;

  const LoginData& data() const { return data_; }
  LoginState state() const { return data_.state; }
  // The login layout's tree (the scene's background is beneath it); valid while open.
  const common::LayoutResult& layout() const { return tree_; }
  // The update screen while it is open, else nullptr.
  LoginUpdateView* update_view() const;

  // The zone board's pick: it becomes the chosen zone and fills the strip again.
  void set_chosen_zone(const service::ZoneRecord& zone);
  // A login made on another road (the account-platform panel): show node_login.
  void accept_login(const service::LoginReply& reply);
  // The account passed real-name verification: btn_identity_cfm goes.
  void end_real_name_offer();
  // Ends the login: the service's session, the device's platform token; the scene
  // shows node_not_login again.
  void log_out();
  // Runs the resource update again after a failure (also on a tap on the bar's frame).
  void retry_update();
  // The last words shown outside the layout.
  const std::string& last_message() const { return last_message_; }

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;
  void before_close() override;

 private:
  struct Form {
    engine::GUIEditBox* name = nullptr;
    engine::GUIEditBox* password = nullptr;
    engine::GUIText* error = nullptr;
  };

  Status find_controls();
  Status bind();
  // Moves the corner group right_top_node (and the repair button with it) to the
  // screen's top-right corner.
  void fit_to_screen(engine::Size screen);
  void show_state(LoginState state);
  void on_update(const platform::UpdateProgress& progress);
  void fill_zone_strip();
  void message(std::string words);
  void open_window(std::string_view window_id);

  void quick_login();
  void account_login();
  void register_account();
  // Sends a form's request after the checks the service also makes.
  void submit(Form& form, bool is_register);
  // Shows a refusal on the form's error line (and notes it for the transcript).
  void show_refusal(Form& form, const std::string& words);
  void toggle_saved_accounts();
  void close_saved_accounts();
  void clear_passwords();

  LoginDeps deps_;
  LoginExits exits_;
  LoginData data_;
  common::LayoutResult tree_;
  std::unique_ptr<LoginUpdateView> update_view_;
  bool busy_ = false;  // a request is on its way; taps that send another wait
  bool not_login_seen_ = false;
  std::string last_message_;

  engine::Node* groups_[5] = {};
  Form login_form_;
  Form reg_form_;
  engine::GUICheckBox* show_pwd_ = nullptr;
  engine::GUIText* update_text_ = nullptr;
  engine::GUIImage* new_flag_ = nullptr;
  engine::GUIImage* zone_status_ = nullptr;
  engine::GUIText* zone_name_ = nullptr;
  engine::Node* side_column_ = nullptr;  // right_top_node
  engine::Node* identity_ = nullptr;
  engine::Node* rescue_ = nullptr;
  engine::Node* saved_list_ = nullptr;
};

}  // namespace court::login
