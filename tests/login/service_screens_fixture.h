// Screens over the shipped layouts, the region's words and a local service on a
// manual clock, with the taps, typing and finders their tests drive them by.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/shipped_layouts.h"
#include "base/clock.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "i18n/words.h"
#include "localservice/local_game_service.h"
#include "platform/temp_folder.h"

namespace court::login::testing {

class ServiceScreens : public ::testing::Test {
 protected:
  explicit ServiceScreens(const std::string& temp_prefix) : temp_(temp_prefix) {}

  // Loads the layouts and words and opens the service (answering after 30 ms) on the
  // clock as it stands.
  void SetUp() override {
    shipped_.load();
    auto w = i18n::Words::load(COURT_SOURCE_DIR, Region::zh_cn);
    ASSERT_TRUE(w.ok());
    words_.emplace(std::move(w).value());
    localservice::LocalServiceSettings s;
    s.database_path = service_path();
    s.hash_cost = localservice::HashCost::lowest();
    s.answer_delay_ms = 30;
    service_ = std::make_unique<localservice::LocalGameService>(scene_.scheduler(), s);
  }

  std::string service_path() const { return (temp_.path() / "service.sqlite").string(); }
  void run_for(int64_t ms) {
    scene_.scheduler().tick();
    for (int64_t t = 0; t < ms; t += 10) {
      clock_.advance_ms(10);
      scene_.scheduler().tick();
    }
  }
  // The node at a slash-separated path of names from the scene's root; none: null.
  engine::Node* at(std::string_view path) {
    engine::Node* n = &scene_.root();
    for (size_t from = 0; n && from <= path.size();) {
      size_t slash = path.find('/', from);
      n = n->child_by_name(path.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from));
      if (slash == std::string_view::npos) break;
      from = slash + 1;
    }
    return n;
  }
  // A tap the node itself takes, then the time its answer needs.
  void tap(std::string_view path) {
    engine::Node* n = at(path);
    ASSERT_NE(n, nullptr) << path;
    ASSERT_EQ(scene_.tap_node(*n), n) << path;
    run_for(200);
  }
  void type(std::string_view frame_path, const std::string& text) {
    engine::Node* n = at(std::string(frame_path) + "/edit_box");
    ASSERT_NE(n, nullptr) << frame_path;
    n->as<engine::GUIEditBox>()->set_value(text);
  }
  std::string value(std::string_view frame_path) {
    engine::Node* n = at(std::string(frame_path) + "/edit_box");
    return n ? n->as<engine::GUIEditBox>()->value() : "?";
  }
  std::string word(std::string_view key) { return words_->word(key); }

  court::testing::ShippedLayouts shipped_;
  std::optional<i18n::Words> words_;
  ManualClock clock_;
  engine::Scene scene_{clock_};
  platform::testing::TempDir temp_;
  std::unique_ptr<localservice::LocalGameService> service_;
};

}  // namespace court::login::testing
