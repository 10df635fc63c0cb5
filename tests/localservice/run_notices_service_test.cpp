// The notices of timed operations starting and ending: sent once each, within a
// minute, to the roles in play.
#include <gtest/gtest.h>

#include <vector>

#include "localservice/wardrobe_fixture.h"

namespace court::localservice::testing {
namespace {

class RunNotices : public WardrobeFixture {
 protected:
  void SetUp() override {
    start();
    enter_with_role();
    service_->subscribe_notices([this](const service::Notice& n) { heard_.push_back(n); });
  }
  // The run notices heard while the clock runs `ms` on.
  std::vector<service::RunChanged> after(int64_t ms) {
    run_for(ms);
    std::vector<service::RunChanged> out;
    for (const auto& n : heard_) {
      if (const auto* r = std::get_if<service::RunChanged>(&n.body)) {
        EXPECT_EQ(n.role_id, role_id_);
        out.push_back(*r);
      }
    }
    heard_.clear();
    return out;
  }
  std::vector<service::Notice> heard_;
};

TEST_F(RunNotices, AStartAndAnEndAreToldOnceEach) {
  const int64_t t0 = clock_.unix_seconds();
  ASSERT_TRUE(service_->operator_start_run(104, 10005, t0 + 150, t0 + 330).ok());
  ASSERT_TRUE(service_->operator_start_run(104, 10001, t0 - 600, t0 - 60).ok());  // over before now: never told
  using R = std::vector<service::RunChanged>;
  EXPECT_EQ(after(120 * 1000), R{});
  EXPECT_EQ(after(60 * 1000), (R{{104, 10005, true}}));
  EXPECT_EQ(after(120 * 1000), R{});
  EXPECT_EQ(after(60 * 1000), (R{{104, 10005, false}}));
  EXPECT_EQ(after(180 * 1000), R{});
}

}  // namespace
}  // namespace court::localservice::testing
