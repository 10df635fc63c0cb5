// Real-name rules: names, identity numbers (form, check character, birth date), ages.
#include "modules/health_game/identity_rules.h"

#include <gtest/gtest.h>

namespace court::modules::health_game {
namespace {

// Checks the identity rules with tables and single calls against one fixed day, so that ages and
// future dates give the same result whenever the tests run. A number goes through its form, its
// check character and its birth date; a name through its length and its characters. The date tests
// cover the conversion from service seconds that gives such a day.
constexpr Date kToday{2026, 12, 26};

TEST(IdentityNumber, TableOfNumbers) {
  struct Case {
    const char* number;
    bool ok;
    Date birth;
    const char* why;
  };
  // The rows with a bad date end in the right check character, so the date alone refuses them. For
  // the first row the weighted sum of the 17 digits is 154, and 154 mod 11 = 0 gives check digit
  // 1; the "wrong check digit" row has 2 there.
  const Case cases[] = {
      {"110101199003070011", true, {1990, 3, 7}, "valid, digit check"},
      {"11010119900307002X", true, {1990, 3, 7}, "valid, X check"},
      {"11010119900307002x", true, {1990, 3, 7}, "lower-case x read as X"},
      {" 110101199003070011 ", true, {1990, 3, 7}, "outer blanks dropped"},
      {"110101199003070012", false, {}, "wrong check digit"},
      {"110101199002300014", false, {}, "30 February"},
      {"110101200002290018", true, {2000, 2, 29}, "29 February of a leap year"},
      {"110101199902290018", false, {}, "29 February of a common year"},
      {"110101203001010014", false, {}, "a future date"},
      {"110101202612270013", false, {}, "tomorrow"},
      {"110101202612260018", true, {2026, 12, 26}, "today"},
      {"11010119900307001", false, {}, "17 characters"},
      {"1101011990030700111", false, {}, "19 characters"},
      {"11010119900307A011", false, {}, "a letter inside"},
      {"11010119900307001Y", false, {}, "a letter other than X last"},
      {"", false, {}, "empty"},
  };
  for (const Case& c : cases) {
    Date birth;
    auto refusal = check_identity_number(c.number, kToday, &birth);
    // A result without a value means the number was accepted; birth is compared in that case
    // alone.
    EXPECT_EQ(!refusal.has_value(), c.ok) << c.why;
    if (refusal) {
      EXPECT_EQ(*refusal, Reason::bad_identity_number) << c.why;
    } else {
      EXPECT_EQ(birth, c.birth) << c.why;
    }
  }
}

TEST(IdentityNumber, EveryCheckCharacterFollowsMod11_2) {
  // The seventeen digits of one number with each of the eleven check characters: only
  // the one the rule gives passes.
  const std::string first17 = "11010119900307002";
  // The last digit is 2 where the table's first number has 1, at weight 2, so the sum is 156 and
  // 156 mod 11 = 2, which is written X.
  ASSERT_EQ(identity_check_char(first17), 'X');
  for (char last : std::string("0123456789X")) {
    EXPECT_EQ(!check_identity_number(first17 + last, kToday), last == 'X') << last;
  }
}

TEST(Age, EighteenOnTheBirthdayNotTheDayBefore) {
  EXPECT_TRUE(under_18({2008, 12, 27}, kToday));   // 18 tomorrow
  EXPECT_FALSE(under_18({2008, 12, 26}, kToday));  // 18 today
  EXPECT_EQ(age_on({1990, 3, 7}, kToday), 36);
  // Born on 29 February: a year older on 1 March of a common year.
  EXPECT_EQ(age_on({2008, 2, 29}, {2026, 2, 28}), 17);
  EXPECT_EQ(age_on({2008, 2, 29}, {2026, 3, 1}), 18);
}

TEST(Age, TheServiceDateFollowsItsZone) {
  // 2026-12-25 23:30 UTC is already the 26th at UTC+8.
  const int64_t t = 1798241400;
  EXPECT_EQ(date_of(t, 0), (Date{2026, 12, 25}));
  // The zone is given in minutes: 480 is eight hours, which turns 23:30 into 07:30 of the next
  // day.
  EXPECT_EQ(date_of(t, 480), (Date{2026, 12, 26}));
  EXPECT_EQ(date_of(0, 0), (Date{1970, 1, 1}));
  // One second before the epoch belongs to the previous day, so the day count must round down;
  // rounding toward zero would give 1 January 1970.
  EXPECT_EQ(date_of(-1, 0), (Date{1969, 12, 31}));
  // This is exactly midnight at the start of the leap day.
  EXPECT_EQ(date_of(951782400, 0), (Date{2000, 2, 29}));
  EXPECT_EQ(date_text({2026, 3, 7}), "2026-03-07");
}

TEST(RealName, Names) {
  struct Case {
    const char* name;
    bool ok;
  };
  // The limits are 2 and 20 characters, not bytes: the 20-character row is 60 bytes long. A middle
  // dot may stand inside a name, but not at either end and not twice in a row.
  const Case cases[] = {
      {"张三", true},
      {"张", false},                       // one character
      {"阿依古丽·买买提", true},           // "·" inside
      {"·张三", false},
      {"张三·", false},
      {"张··三", false},
      {"Zhang San", false},                // Latin letters
      {"张san", false},
      {"张 三", false},
      {"张三三三三三三三三三三三三三三三三三三三", true},   // 20
      {"张三三三三三三三三三三三三三三三三三三三三", false},  // 21
      {"\xE5\xBC", false},                 // cut UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!check_real_name(c.name).has_value(), c.ok) << c.name;
  }
}

}  // namespace
}  // namespace court::modules::health_game
