// The zone board and role creation over the shipped layouts, a local service in a
// temporary folder and a logged-in quick account, on a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "base/clock.h"
#include "common/data_manager.h"
#include "common/layout.h"
#include "app/shipped_layouts.h"
#include "engine/scene.h"
#include "localservice/local_game_service.h"
#include "platform/temp_folder.h"

namespace court::login::testing {

class ZoneRoleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    shipped_.load();
    if (HasFatalFailure()) return;
    localservice::LocalServiceSettings s;
    s.database_path = (temp_.path() / "service.sqlite").string();
    s.hash_cost = localservice::HashCost::lowest();
    s.answer_delay_ms = 20;
    service_ = std::make_unique<localservice::LocalGameService>(scene_.scheduler(), s);
    service_->quick_login({std::string(64, 'd')}, [this](const auto& a) {
      ASSERT_TRUE(a.ok());
      session_ = a.value().session;
    });
    run_for(100);
    ASSERT_FALSE(session_.empty());
  }
  void TearDown() override { service_.reset(); }

  const common::Layout& layout(std::string_view module) { return shipped_.layout(module); }

  void run_for(int64_t ms) {
    scene_.scheduler().tick();
    for (int64_t t = 0; t < ms; t += 10) {
      clock_.advance_ms(10);
      scene_.scheduler().tick();
    }
  }

  // Enters a zone with the account (role creation needs one entered).
  void enter(int64_t zone) {
    bool done = false;
    service_->enter_zone({session_, zone}, [&](const auto& a) {
      EXPECT_TRUE(a.ok());
      done = true;
    });
    run_for(100);
    ASSERT_TRUE(done);
  }

  // Taps a node as a finger would, and checks the tap reached it.
  void tap(engine::Node* n) {
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(scene_.tap_node(*n), n) << "the tap on " << n->name() << " went elsewhere";
  }

  ManualClock clock_;
  engine::Scene scene_{clock_};
  court::testing::ShippedLayouts shipped_;
  const engine::SpriteFrameRegistry& frames_ = shipped_.frames;
  platform::testing::TempDir temp_{"court_zr_"};
  std::unique_ptr<localservice::LocalGameService> service_;
  std::string session_;
};

}  // namespace court::login::testing
