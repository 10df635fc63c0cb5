// A feature's context over the local service in a test's own folder, a new role in
// zone 1 played by the session, and the waits its manager tests use.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/test_words.h"
#include "common/data_manager.h"
#include "common/layout.h"
#include "common/layout_frames.h"
#include "engine/scene.h"
#include "localservice/local_game_service.h"
#include "platform/temp_folder.h"

namespace court::app::testing {

class FeatureServiceTest : public ::testing::Test {
 protected:
  FeatureServiceTest(const std::string& temp_prefix, int64_t unix_start)
      : temp{temp_prefix}, clock{0, unix_start} {}

  // A service over the test's one file, the settings' path and hash cost set here; earlier
  // services stay up (their answers may still be on the way).
  localservice::LocalGameService& serve(localservice::LocalServiceSettings s) {
    s.database_path = (temp.path() / "service.sqlite").string();
    s.hash_cost = localservice::HashCost::lowest();
    services.push_back(std::make_unique<localservice::LocalGameService>(scene.scheduler(), s));
    service = services.back().get();
    context.provide<service::GameService>(*service);
    return *service;
  }
  // The service with seed 7, the session provided and a new device's role in zone 1.
  void serve_and_enter() {
    localservice::LocalServiceSettings s;
    s.random_seed = 7;
    serve(s);
    context.provide<common::PlayerSession>(session);
    enter();
  }
  // A new device's role in zone 1, played by the session.
  void enter() {
    auto login = got(&service::GameService::quick_login, service::QuickLoginRequest{std::string(64, 'd')});
    (void)got(&service::GameService::enter_zone, service::EnterZoneRequest{login.session, 1});
    auto role = got(&service::GameService::create_role, service::CreateRoleRequest{login.session, 1, 1, 0, "王若雪"});
    session = {login.session, 1, role.id};
  }
  void run_for(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 10) {
      clock.advance_ms(10);
      scene.scheduler().tick();
    }
  }
  // Asks the latest service directly and waits for a good answer.
  template <class T, class Req>
  T got(void (service::GameService::*request)(const Req&, service::Callback<T>), const Req& req) {
    std::optional<service::Answer<T>> a;
    (service->*request)(req, [&](const service::Answer<T>& x) { a = x; });
    for (int i = 0; i < 100 && !a; ++i) run_for(10);
    EXPECT_TRUE(a && a->ok());
    return a && a->ok() ? a->value() : T{};
  }
  // Sends through the manager and waits for the answer.
  template <class T, class Send>
  std::optional<service::Answer<T>> wait(Send send) {
    std::optional<service::Answer<T>> a;
    EXPECT_TRUE(send([&](const service::Answer<T>& x) { a = x; }).ok());
    for (int i = 0; i < 100 && !a; ++i) run_for(10);
    return a;
  }

  platform::testing::TempDir temp;
  ManualClock clock;
  engine::Scene scene{clock};
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  Result<engine::SpriteFrameRegistry> frames = common::load_sprite_frames(COURT_SOURCE_DIR);
  common::LayoutLibrary layouts{COURT_SOURCE_DIR, *frames, nullptr};
  KeyWords words;
  common::FeatureContext context{data, layouts, words, Region::zh_cn};
  common::PlayerSession session;
  std::vector<std::unique_ptr<localservice::LocalGameService>> services;
  localservice::LocalGameService* service = nullptr;  // the latest of `services`
};

}  // namespace court::app::testing
