// A client's login scene over the shipped layouts, with a local service, a device
// folder and an update manifest in a temporary folder, on a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shipped_layouts.h"
#include "base/clock.h"
#include "common/layout.h"
#include "common/feature_registry.h"
#include "common/view_classes.h"
#include "login/account_security_feature.h"
#include "login/board_views.h"
#include "modules/health_game/feature.h"
#include "login/feature.h"
#include "common/window_router.h"
#include "engine/scene.h"
#include "i18n/words.h"
#include "localservice/local_game_service.h"
#include "login/login_view.h"
#include "platform/device_storage.h"
#include "platform/login_update_mgr.h"
#include "platform/temp_folder.h"

namespace court::login::testing {

// No feature gates a login screen.
class OpenGate : public common::FeatureGate {
 public:
  // No view name maps to a feature number, and the two answers below treat any number as open with
  // an empty lock text, so a test meets no feature lock through this gate.
  std::optional<int> feature_of_view(std::string_view) const override { return std::nullopt; }
  bool is_open(int) const override { return true; }
  std::string lock_text(int) const override { return {}; }
};

// The shipped frames and string table of one region and the two login layouts.
struct LoginResources {
  court::testing::ShippedLayouts shipped;
  const common::Layout* login = nullptr;
  const common::Layout* update = nullptr;

  // A constructor cannot use gtest's ASSERT macros, so a layout that fails to load is recorded
  // with ADD_FAILURE and its pointer stays null. Users must check both pointers before they
  // dereference them, as SetUp does.
  explicit LoginResources(Region region) {
    shipped.load(region);
    if (!shipped.library) return;  // load() has failed the test
    auto load = [&](std::string_view module) -> const common::Layout* {
      auto l = shipped.library->load(module);
      if (!l.ok()) ADD_FAILURE() << l.error().format();
      return l.ok() ? *l : nullptr;
    };
    login = load("res/ui/login/login");
    update = load("res/ui/login/login_update_view");
  }
};

class LoginFixture : public ::testing::Test {
 protected:
  // Prepares files and registries but starts no client, so a test can still change the manifest or
  // the settings before it calls start_client. The two manifest files add up to 1000 bytes, four
  // times the 250 bytes that start_client allows per step.
  void SetUp() override {
    write_manifest("court-update-manifest 1\nversion\t1.2.0\nfile\tres/a.png\t600\nfile\tres/b.png\t400\n");
    // This registry lives only as long as SetUp. The register calls must come before
    // register_view_names, which carries their view names over into registry_ for the router.
    common::FeatureRegistry features;
    login::register_feature(features);
    login::register_account_security(features);
    login::register_board(features);
    modules::health_game::register_feature(features);
    common::register_view_names(features, registry_);
    ASSERT_TRUE(common::register_view_classes(COURT_SOURCE_DIR, registry_).ok());
    ASSERT_NE(res_.login, nullptr);
    ASSERT_NE(res_.update, nullptr);
  }
  // Closes the view while the scene and the temporary folder still exist; both are members and go
  // after TearDown.
  void TearDown() override { stop_client(); }

  void write_manifest(const std::string& text) { temp_.write("manifest.txt", text); }

  // A test can take these settings, change a field and pass them to start_client. The database
  // path stays the same within a test, so a restarted client opens the same file.
  localservice::LocalServiceSettings service_settings() {
    localservice::LocalServiceSettings s;
    s.database_path = (dir_ / "service.sqlite").string();
    s.hash_cost = localservice::HashCost::lowest();
    // These times run on the manual clock. An answer after 30 ms falls well inside the 200 ms of
    // tap_and_wait, while a test of the 3000 ms timeout has to call run_for itself.
    s.answer_delay_ms = 30;
    s.timeout_ms = 3000;
    return s;
  }

  // Starts a client: device storage, service, updater, router and the login scene.
  void start_client(std::optional<localservice::LocalServiceSettings> settings = std::nullopt) {
    // The old client must be gone before the same device folder and database are opened again.
    // messages_ and entered_ are not cleared, so they collect over restarts.
    stop_client();
    auto dev = platform::DeviceStorage::open((dir_ / "device").string());
    ASSERT_TRUE(dev.ok()) << dev.error().format();
    device_.emplace(std::move(dev).value());
    service_ = std::make_unique<localservice::LocalGameService>(scene_.scheduler(),
                                                                settings ? *settings : service_settings());
    platform::UpdateSettings us;
    us.base_version = "1.0.0";
    us.manifest_path = (dir_ / "manifest.txt").string();
    us.bytes_per_step = 250;
    us.step_ms = 100;
    // The updater gets a pointer into device_, so stop_client resets the updater before the
    // storage. It shares the scene's scheduler with the service, which lets run_for drive both.
    updater_ = std::make_unique<platform::LoginUpdateMgr>(scene_.scheduler(), us, &*device_);
    router_ = std::make_unique<common::WindowRouter>(registry_, gate_, &scene_,
                                                     [this](const std::string& m) { messages_.push_back(m); });
    auto words = i18n::Words::load(COURT_SOURCE_DIR, region_);
    ASSERT_TRUE(words.ok()) << words.error().format();
    words_.emplace(std::move(words).value());
    LoginDeps deps{*res_.login, *res_.update, *service_, *device_, *updater_, *router_, *words_};
    LoginExits exits;
    // Entering a zone is only recorded here. The lambda dereferences chosen_zone, so the view must
    // have a chosen zone when it takes this exit.
    exits.enter_zone = [this](LoginView& v) { entered_.push_back(v.data().chosen_zone->id); };
    exits.show_message = [this](const std::string& m) { messages_.push_back(m); };
    view_ = std::make_unique<LoginView>(deps, exits);
    auto st = view_->open(scene_);
    ASSERT_TRUE(st.ok()) << st.error().format();
  }

  void stop_client() {
    // Takes the client down against the order of its construction, users before what they use.
    // Resetting an empty pointer does nothing, so a call before the first start or a second call
    // is harmless.
    if (view_) view_->close();
    view_.reset();
    router_.reset();
    updater_.reset();
    service_.reset();
    device_.reset();
  }

  // Steps the clock in 10 ms ticks.
  void run_for(int64_t ms) {
    // Runs what is already due before time moves; run_for(0) does just this.
    scene_.scheduler().tick();
    // A time that is no multiple of 10 is rounded up: 25 ms takes three ticks and moves the clock
    // by 30 ms.
    for (int64_t t = 0; t < ms; t += 10) {
      clock_.advance_ms(10);
      scene_.scheduler().tick();
    }
  }
  // Runs the update to its end.
  void finish_update() {
    // The bound of 200 rounds, 20 seconds on the manual clock, turns an update that hangs into a
    // failed assertion instead of an endless loop.
    for (int i = 0; i < 200 && view_->state() == LoginState::update; ++i) run_for(100);
    ASSERT_EQ(view_->state(), LoginState::not_login);
  }

  // Needs a started client. A missing node fails the test but still returns null, so callers check
  // the result.
  engine::Node* node(std::initializer_list<std::string_view> path) {
    engine::Node* n = view_->layout().find_path(path);
    EXPECT_NE(n, nullptr) << "no node at " << path_text(path);
    return n;
  }
  template <class T>
  T* node_as(std::initializer_list<std::string_view> path) {
    engine::Node* n = node(path);
    T* t = n ? n->as<T>() : nullptr;
    EXPECT_NE(t, nullptr) << path_text(path) << " is of another kind";
    return t;
  }
  static std::string path_text(std::initializer_list<std::string_view> path) {
    std::string s;
    for (auto p : path) s += "/" + std::string(p);
    return s;
  }

  // Taps a node as a finger would, and checks the tap reached it.
  void tap(std::initializer_list<std::string_view> path) {
    engine::Node* n = node(path);
    ASSERT_NE(n, nullptr);
    // tap_node returns the node that took the tap, so another node lying over n makes this
    // comparison fail.
    ASSERT_EQ(scene_.tap_node(*n), n) << "the tap on " << path_text(path) << " went elsewhere";
  }
  // Taps and lets the answer come back.
  void tap_and_wait(std::initializer_list<std::string_view> path) {
    tap(path);
    run_for(200);
  }

  engine::GUIEditBox* edit(std::string_view group, std::string_view frame) {
    return node_as<engine::GUIEditBox>({group, frame, "edit_box"});
  }
  void type_login(const std::string& name, const std::string& pwd) {
    edit("node_acct_login", "img_acct_login_name_bg")->set_value(name);
    edit("node_acct_login", "img_acct_login_psw_bg")->set_value(pwd);
  }
  void type_register(const std::string& name, const std::string& pwd) {
    edit("node_acct_reg", "img_reg_acct_name_bg")->set_value(name);
    edit("node_acct_reg", "img_reg_acct_psw_bg")->set_value(pwd);
  }
  std::string text(std::initializer_list<std::string_view> path) {
    auto* t = node_as<engine::GUIText>(path);
    return t ? t->text() : "";
  }

  // The names of the state groups on show.
  std::vector<std::string> visible_groups() {
    // Lists the groups in the order of kLoginStates, not of the layout. visible_in_tree also
    // counts hidden parents, and a state without a group in the layout is skipped.
    std::vector<std::string> out;
    for (LoginState s : kLoginStates) {
      engine::Node* g = view_->layout().root->child_by_name(state_group(s));
      if (g && g->visible_in_tree()) out.emplace_back(state_group(s));
    }
    return out;
  }

  // Registers an account through the registration form of a fresh client.
  void register_through_form(const std::string& name, const std::string& pwd) {
    // Leads from the update through not_login and the account login form to the registration form.
    // It leaves the client running in the login state, with the new account in the database for
    // later restarts.
    start_client();
    finish_update();
    tap({"node_not_login", "btn_user_login"});
    tap({"node_acct_login", "btn_reg_acct"});
    type_register(name, pwd);
    tap_and_wait({"node_acct_reg", "btn_reg_acct_cfm"});
    ASSERT_EQ(view_->state(), LoginState::login);
  }

  // Picks the words that start_client loads. res_ names its region separately, so a change here
  // does not reach the layouts.
  Region region_ = Region::zh_cn;
  LoginResources res_{Region::zh_cn};
  ManualClock clock_;
  engine::Scene scene_{clock_};
  common::ViewRegistry registry_;
  OpenGate gate_;
  // Stands before the storage, service and updater because members are destroyed in reverse order:
  // the folder outlives whatever has files open in it. dir_ refers into this object and must
  // follow it.
  platform::testing::TempDir temp_{"court_login_"};
  const std::filesystem::path& dir_ = temp_.path();
  std::optional<platform::DeviceStorage> device_;
  std::unique_ptr<localservice::LocalGameService> service_;
  std::unique_ptr<platform::LoginUpdateMgr> updater_;
  std::unique_ptr<common::WindowRouter> router_;
  std::optional<i18n::Words> words_;  // the shipped words of region_
  std::unique_ptr<LoginView> view_;
  std::vector<std::string> messages_;
  std::vector<int64_t> entered_;
};

}  // namespace court::login::testing
