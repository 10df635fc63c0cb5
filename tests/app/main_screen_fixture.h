// A whole client over the local service in a test's own folders, taken by the built-in
// road to the main screen with the tutorial done, and the finders its screen tests use.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/client.h"
#include "app/run_command.h"
#include "app/run_script.h"
#include "engine/widgets.h"
#include "platform/temp_folder.h"

namespace court::app::testing {

struct MainScreenTest : ::testing::Test {
  platform::testing::TempDir temp{"court_main_screen_"};
  std::unique_ptr<ManualClock> clock;
  std::unique_ptr<Client> client;
  std::unique_ptr<Runner> runner;
  std::vector<std::string> out;
  Region region = Region::zh_cn;  // the client's region, set before boot_to_main

  // A new player (or, on the folders of an earlier boot, the same device again) on the
  // main screen, the clock standing at `unix_seconds`.
  void boot_to_main(int64_t unix_seconds) {
    runner.reset();
    client.reset();
    clock = std::make_unique<ManualClock>(0, unix_seconds);
    ClientSettings s;
    s.device_dir = (temp.path() / "device").string();
    s.service_file = (temp.path() / "service" / "service.db").string();
    s.hash_cost = localservice::HashCost::lowest();
    s.name_seed = 7;
    s.region = region;
    auto c = Client::create(*clock, s);
    ASSERT_TRUE(c.ok()) << c.error().format();
    client = std::move(c).value();
    runner = std::make_unique<Runner>(*client, *clock, [this](const std::string& l) { out.push_back(l); });
    ASSERT_TRUE(client->start().ok());
    ASSERT_TRUE(runner->run_default_road().ok()) << ::testing::PrintToString(out);
    // The role has done the tutorial: its overlay would take the taps these tests make.
    ASSERT_TRUE(client->service().operator_set_guides(role_id(), {14, 35, 40, 41, 42}).ok());
    runner->step(100);
    out.clear();
  }

  int64_t role_id() const { return client->entered_role()->id; }
  engine::Node* node(const std::string& path) { return find_node(client->scene().root(), path); }
  bool shown(const std::string& path) {
    engine::Node* n = node(path);
    return n && n->visible_in_tree();
  }
  // A text's text or a button's title.
  std::string text(const std::string& path) {
    engine::Node* n = node(path);
    if (!n) return "<no node " + path + ">";
    if (auto* t = n->as<engine::GUIText>()) return t->text();
    if (auto* b = n->as<engine::GUIButton>()) return b->title();
    return "<no text at " + path + ">";
  }
  bool said(std::string_view line) const { return std::find(out.begin(), out.end(), line) != out.end(); }
};

}  // namespace court::app::testing
