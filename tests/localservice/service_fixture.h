// A local service over a fresh database file in a temporary folder, on a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "base/clock.h"
#include "engine/scheduler.h"
#include "localservice/local_game_service.h"
#include "platform/temp_folder.h"

namespace court::localservice::testing {

class ServiceFixture : public ::testing::Test {
 protected:
  void TearDown() override { service_.reset(); }

  LocalServiceSettings settings() const {
    LocalServiceSettings s;
    s.database_path = db_path_;
    s.hash_cost = HashCost::lowest();
    return s;
  }
  LocalGameService& start(std::optional<LocalServiceSettings> s = std::nullopt) {
    service_ = std::make_unique<LocalGameService>(scheduler_, s ? *s : settings());
    return *service_;
  }
  void restart() {
    service_.reset();
    start();
  }

  // Steps time until the scheduler has run everything due within `ms`.
  void run_for(int64_t ms) {
    scheduler_.tick();
    for (int64_t t = 0; t < ms; t += 10) {
      clock_.advance_ms(10);
      scheduler_.tick();
    }
  }

  // Sends one request and waits for its answer.
  template <class T, class Req>
  service::Answer<T> ask(void (service::GameService::*request)(const Req&, service::Callback<T>), const Req& req) {
    std::optional<service::Answer<T>> got;
    (service_.get()->*request)(req, [&](const service::Answer<T>& a) { got = a; });
    for (int i = 0; i < 2000 && !got; ++i) run_for(10);
    EXPECT_TRUE(got.has_value()) << "no answer";
    return got ? *got : service::Answer<T>(service::Reason::timeout);
  }

  service::Answer<service::LoginReply> login(const std::string& name, const std::string& pwd) {
    return ask(&service::GameService::account_login, service::AccountLoginRequest{name, pwd});
  }
  service::Answer<service::LoginReply> enrol(const std::string& name, const std::string& pwd) {
    return ask(&service::GameService::register_account, service::RegisterRequest{name, pwd});
  }
  // Quick login as a device does; an empty secret stands for a new device's fresh one.
  service::Answer<service::LoginReply> quick(const std::string& secret) {
    return ask(&service::GameService::quick_login, service::QuickLoginRequest{secret.empty() ? new_device() : secret});
  }
  // A secret in the form a device makes, new on every call.
  std::string new_device() {
    std::string s = std::to_string(++devices_);
    return std::string(64 - s.size(), 'd') + s;
  }
  int devices_ = 0;

  std::string file_bytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  ManualClock clock_;
  engine::Scheduler scheduler_{clock_};
  platform::testing::TempDir temp_{"court_ls_"};
  const std::filesystem::path& dir_ = temp_.path();
  std::string db_path_ = (dir_ / "service.sqlite").string();
  std::unique_ptr<LocalGameService> service_;
};

}  // namespace court::localservice::testing
