// The real-name, notice-board and inherit-code screens over the shipped layouts and a
// local service, opened through a router as the client opens them, on a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "common/feature_registry.h"
#include "common/item_display.h"
#include "common/window_router.h"
#include "engine/node_print.h"
#include "engine/scene.h"
#include "login/board_views.h"
#include "login/service_screens_fixture.h"
#include "modules/health_game/feature.h"
#include "modules/health_game/health_game_views.h"
#include "modules/inherit_code/feature.h"
#include "modules/inherit_code/inherit_code_manager.h"
#include "platform/device_status.h"
#include "platform/device_storage.h"
#include "platform/temp_folder.h"

namespace court::login::testing {

// Answers no feature for a view id and open for a feature id, so no screen opened in these tests
// is held back by a lock through this gate.
class NoGate : public common::FeatureGate {
 public:
  std::optional<int> feature_of_view(std::string_view) const override { return std::nullopt; }
  bool is_open(int) const override { return true; }
  std::string lock_text(int) const override { return {}; }
};

// One device: its storage, its session and what it was told. Two may share a service.
struct Device {
  // Empty until use_device opens it; the hooks dereference it without a check, so use_device comes
  // before a screen that reads or writes storage.
  std::optional<platform::DeviceStorage> storage;
  // Empty until quick_login succeeds, so a device starts logged out.
  std::optional<service::Session> session;
  std::vector<std::string> messages;
  std::vector<bool> verified;  // each verification heard: under 18?
  std::vector<std::string> redeemed;
};

// The hooks call dev() each time they run instead of keeping a Device, so one set of screens and
// one context serve whichever device is in hand.
class AccountFeatures : public ServiceScreens {
 protected:
  AccountFeatures() : ServiceScreens("court_account_features_") {}
  void SetUp() override {
    // Set before the base SetUp, so that whatever is built on the clock there already starts from
    // this date.
    clock_.set_unix_seconds(1798243200);  // 2026-12-26 00:00 UTC, 08:00 at the service
    ServiceScreens::SetUp();
    // A fatal failure in the base only leaves the base's own function; without this return the
    // lines below would dereference objects that may not exist.
    if (HasFatalFailure()) return;
    data_ = std::make_unique<common::DataManager>(std::string(COURT_SOURCE_DIR) + "/src/data", Region::zh_cn);
    context_ = std::make_unique<common::FeatureContext>(*data_, *shipped_.library, *words_, Region::zh_cn);
    modules::health_game::register_feature(features_);
    modules::inherit_code::register_feature(features_);
    login::register_board(features_);
    // Follows the three registrations, since it takes its views from features_; the router built
    // next is given the resulting registry_.
    common::register_views(features_, *context_, registry_);
    router_ = std::make_unique<common::WindowRouter>(registry_, gate_, &scene_,
                                                     [this](const std::string& m) { dev().messages.push_back(m); });
    context_->provide<service::GameService>(*service_);
    context_->provide<common::WindowRouter>(*router_);
    context_->provide<common::ItemDisplay>(items_);
    context_->provide<platform::DeviceStatus>(status_);
    health_.session = [this] { return dev().session; };
    health_.message = [this](const std::string& m) { dev().messages.push_back(m); };
    health_.verified = [this](bool under_18) { dev().verified.push_back(under_18); };
    context_->provide(health_);
    // 480 minutes, the same offset as status_, so the starting instant of 00:00 UTC is 08:00 for
    // both.
    board_.utc_offset_minutes = 8 * 60;
    board_.message = [this](const std::string& m) { dev().messages.push_back(m); };
    board_.device_get = [this](std::string_view k) { return dev().storage->get(k); };
    // ASSERT_TRUE needs a function returning void, which this lambda is; a failed write marks the
    // test as failed but leaves only the lambda.
    board_.device_set = [this](std::string_view k, const std::string& v) { ASSERT_TRUE(dev().storage->set(k, v).ok()); };
    context_->provide(board_);
    // Comes last because it builds the inherit manager from service_ and provides it to context_.
    use_device(0);
  }
  // Views close while the manager they may have been given still exists; only then is it released.
  void TearDown() override {
    for (auto& v : router_->open_views()) v->close();
    manager_.reset();
  }

  Device& dev() { return devices_[current_]; }
  // Makes device `i` the one in hand (its own storage folder and inherit manager).
  void use_device(int i) {
    // `i` indexes devices_, so it must be 0 or 1.
    current_ = i;
    // Opened once per device: going from 0 to 1 and back to 0 finds the storage and session of
    // device 0 as they were left.
    if (!dev().storage) {
      auto st = platform::DeviceStorage::open((temp_.path() / ("device" + std::to_string(i))).string());
      ASSERT_TRUE(st.ok());
      dev().storage.emplace(std::move(st).value());
    }
    modules::inherit_code::InheritHooks hooks;
    hooks.session = [this] { return dev().session; };
    hooks.message = [this](const std::string& m) { dev().messages.push_back(m); };
    hooks.redeemed = [this](const service::RedeemInheritReply& r) { dev().redeemed.push_back(r.account_name); };
    // The assignment destroys the previous device's manager, so the provide below must follow at
    // once to give the context the new one.
    manager_ = std::make_unique<modules::inherit_code::InheritCodeManager>(*service_, *dev().storage, scene_, hooks);
    context_->provide(*manager_);
  }
  // A quick login of the device in hand with its stored secret (made when missing).
  void quick_login() {
    SecureRandom secure;
    auto secret = platform::keep_quick_login_secret(*dev().storage, secure);
    ASSERT_TRUE(secret.ok());
    std::optional<service::Answer<service::LoginReply>> a;
    // The callback writes into the local `a`, and the run_for below gives the answer time to
    // arrive before it is read.
    service_->quick_login({*secret}, [&](const auto& r) { a = r; });
    run_for(100);
    // Checks `a` first, so that a missing answer fails the test instead of dereferencing an empty
    // optional.
    ASSERT_TRUE(a && a->ok());
    dev().session = service::Session{a->value().session, a->value().account_name};
  }

  // Needs both presence and visibility: a node that is in the scene but hidden counts as not
  // shown.
  bool shows(std::string_view top) {
    engine::Node* n = scene_.root().child_by_name(top);
    return n && n->visible();
  }
  // Returns "?" for a missing path and for a node that is not a text, which keeps both apart from
  // a text that is empty.
  std::string text(std::string_view path) {
    engine::Node* n = at(path);
    auto* t = n ? n->as<engine::GUIText>() : nullptr;
    return t ? t->text() : "?";
  }
  void open(std::string_view window_id) {
    router_->open(window_id);
    run_for(100);
  }
  std::string reason(service::Reason r) { return word("reason." + std::string(service::reason_name(r))); }
  std::string last_message() { return dev().messages.empty() ? "" : dev().messages.back(); }
  std::string printed() { return engine::print_tree(scene_.root()); }
  // A full-canvas panel beneath the screens opened after it, counting in `taps_behind_`
  // the taps that reach it.
  void put_panel_behind() {
    // Add it before opening the screens under test; with the size of the canvas, a tap that falls
    // through them raises the count wherever it lands.
    auto panel = std::make_shared<engine::Node>("behind");
    panel->set_size(engine::kCanvasSize);
    panel->set_touchable(true);
    panel->set_on_tap([this](engine::Node&) { ++taps_behind_; });
    scene_.add(panel);
  }

  std::unique_ptr<common::DataManager> data_;
  std::unique_ptr<common::FeatureContext> context_;
  common::FeatureRegistry features_;
  common::ViewRegistry registry_;
  NoGate gate_;
  // Declared after registry_ and gate_, which it is built on, so it is destroyed before them.
  std::unique_ptr<common::WindowRouter> router_;
  common::ItemDisplay items_;
  platform::StandInDeviceStatus status_{clock_, 8 * 60};
  modules::health_game::HealthGameHooks health_;
  login::BoardHooks board_;
  Device devices_[2];
  int current_ = 0;
  std::unique_ptr<modules::inherit_code::InheritCodeManager> manager_;
  int taps_behind_ = 0;
};

}  // namespace court::login::testing
