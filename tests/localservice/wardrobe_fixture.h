// A local service with a new role in zone 1, and the reads of its wardrobe and items
// that the wardrobe service tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "localservice/service_fixture.h"

namespace court::localservice::testing {

class WardrobeFixture : public ServiceFixture {
 protected:
  // On the running service: a new device logs in, enters zone 1 and creates a role of
  // sex 1 named `name`.
  void enter_with_role(const std::string& name = "王若雪") {
    auto a = quick("");
    ASSERT_TRUE(a.ok());
    session_ = a.value().session;
    ASSERT_TRUE(ask(&service::GameService::enter_zone, service::EnterZoneRequest{session_, 1}).ok());
    auto made = ask(&service::GameService::create_role, service::CreateRoleRequest{session_, 1, 1, 0, name});
    ASSERT_TRUE(made.ok());
    role_id_ = made.value().id;
  }
  void give(int item, int64_t n) { ASSERT_TRUE(service_->operator_give_item(role_id_, item, n).ok()); }
  std::map<int, int64_t> items() {
    auto i = service_->role_items(role_id_);
    EXPECT_TRUE(i.ok());
    return i.ok() ? *i : std::map<int, int64_t>{};
  }
  service::WardrobeState state() {
    auto s = ask(&service::GameService::wardrobe, service::WardrobeRequest{session_, 1});
    EXPECT_TRUE(s.ok());
    return s.ok() ? s.value() : service::WardrobeState{};
  }
  bool owns(int32_t id) {
    const auto s = state();
    return std::any_of(s.wearables.begin(), s.wearables.end(), [&](const service::OwnedWearable& w) { return w.id == id; });
  }

  std::string session_;
  int64_t role_id_ = 0;
};

}  // namespace court::localservice::testing
