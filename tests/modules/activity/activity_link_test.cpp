// The service's clock as the calendar reads it, and the claim lines of the transcript.
#include "modules/activity/activity_link.h"

#include <gtest/gtest.h>

namespace court::modules::activity {
namespace {

TEST(ServiceClock, WeekdayAndMinuteInTheServicesZone) {
  constexpr int64_t kThu0800 = 1767225600;  // 2026-01-01 00:00 UTC: 08:00 of a Thursday at +8
  struct Case {
    int64_t client;
    int64_t skew;
    int offset;
    int weekday;
    int minute;
  };
  for (const Case& c : {Case{kThu0800, 0, 480, 4, 480}, Case{kThu0800, 0, 0, 4, 0},
                        Case{kThu0800 - 1, 0, 0, 3, 1439},            // a second before midnight: Wednesday
                        Case{kThu0800, 16 * 3600, 480, 5, 0},         // the service's clock runs 16 h ahead
                        Case{kThu0800 + 3 * 86400 + 59, 0, 480, 0, 480},  // Sunday is weekday 0
                        Case{kThu0800, 0, -300, 3, 19 * 60},          // west of UTC
                        Case{0, 0, 0, 4, 0}}) {                       // 1970-01-01, a Thursday
    SCOPED_TRACE(c.client);
    const DayTime t = ServiceClock{c.skew, c.offset}.at(c.client);
    EXPECT_EQ(t.weekday, c.weekday);
    EXPECT_EQ(t.minute_of_day, c.minute);
  }
}

TEST(ClaimLines, CreditsAsItemListsAndPopupCounts) {
  EXPECT_EQ(credit_text({}), "nothing");
  EXPECT_EQ(credit_text({{10001, 5}, {51017, 1}}), "{10001,5},{51017,1}");
  // A count past what the popup shows is shown at the most it can.
  const auto items = credit_items({{10001, int64_t{1} << 40}});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].count, INT32_MAX);
}

}  // namespace
}  // namespace court::modules::activity
