// Platform tickets and the shared key file: only a ticket signed with the key, whole
// and unexpired, is accepted; the key file is made once, owner-only.
#include "platform/platform_ticket.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/temp_folder.h"

namespace court::platform {
namespace {

// Takes tickets from key file to verdict: load_or_make_ticket_key() supplies the key,
// issue_ticket() or sign_ticket() turns claims into text, and verify_ticket() answers with the
// claims or with a TicketFault. The current time is passed in as a number, so expiry is tested
// without a clock. The key path lies in a folder made for the test, and no file is there until the
// first load creates it.
class TicketTest : public ::testing::Test {
 protected:
  testing::TempDir temp_{"court_ticket_"};
  // Built from temp_, so it has to stay declared after it.
  std::string key_path_ = (temp_.path() / "ticket.key").string();
};

TEST_F(TicketTest, TheKeyFileIsMadeOnceOwnerOnlyAndReadBack) {
  auto first = load_or_make_ticket_key(key_path_);
  ASSERT_TRUE(first.ok()) << first.error().format();
  EXPECT_EQ(first->bytes.size(), kTicketKeyBytes);
  struct stat st{};
  ASSERT_EQ(::stat(key_path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The second call has to find the file and return the same bytes; with a new key, tickets signed
  // before would no longer verify.
  auto again = load_or_make_ticket_key(key_path_);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->bytes, first->bytes);

  temp_.write("short.key", "abc");
  // A file that exists with the wrong length is an error, not a reason to make a new key.
  auto bad = load_or_make_ticket_key((temp_.path() / "short.key").string());
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().message.find("short.key: not a key file (3 bytes, expected 32)"), std::string::npos);
}

TEST_F(TicketTest, OnlyAWholeSignedUnexpiredTicketHolds) {
  auto key = load_or_make_ticket_key(key_path_);
  ASSERT_TRUE(key.ok());
  // This key has the proper length, so tickets signed with it are well formed and fail on their
  // signature.
  TicketKey other{std::string(kTicketKeyBytes, 'x')};
  const int64_t now = 1767225600;
  const std::string ticket = issue_ticket(*key, 42, now);
  TicketCheck good = verify_ticket(*key, ticket, now + 10);
  ASSERT_TRUE(good.ok);
  EXPECT_EQ(good.claims.account_id, 42);
  EXPECT_EQ(good.claims.expires, now + kTicketLifetimeSeconds);
  EXPECT_EQ(good.claims.nonce.size(), 32u);
  EXPECT_NE(issue_ticket(*key, 42, now), ticket) << "a fresh nonce every time";

  // The same claims for another account: the mac of 42 does not cover 43.
  std::string other_id = ticket;
  // The account id comes first in the ticket. Replacing two characters turns 42 into 43 and leaves
  // the rest, the mac included, as it was.
  other_id.replace(0, 2, "43");
  struct Case {
    const char* what;
    std::string ticket;
    const TicketKey* key;
    int64_t at;
    TicketFault fault;
  };
  // The mac follows the last '.', so cutting there leaves a ticket without one. The last row fixes
  // the border of the lifetime: a ticket checked exactly at now + kTicketLifetimeSeconds has
  // already expired.
  const Case cases[] = {
      {"a bare platform id", "42", &*key, now, TicketFault::malformed},
      {"empty", "", &*key, now, TicketFault::malformed},
      {"the mac cut off", ticket.substr(0, ticket.rfind('.')), &*key, now, TicketFault::malformed},
      {"another account's id", other_id, &*key, now, TicketFault::forged},
      {"signed with another key", sign_ticket(other, good.claims), &*key, now, TicketFault::forged},
      {"a later expiry", sign_ticket(other, {42, now + 9999, good.claims.nonce}), &*key, now, TicketFault::forged},
      {"expired", ticket, &*key, now + kTicketLifetimeSeconds, TicketFault::expired},
  };
  for (const Case& c : cases) {
    // Adds the case's name to failures below, whose own messages would not say which row they
    // belong to.
    SCOPED_TRACE(c.what);
    TicketCheck check = verify_ticket(*c.key, c.ticket, c.at);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.fault, c.fault);
  }
}

TEST(SameSecret, ComparesWholeStrings) {
  EXPECT_TRUE(same_secret("abc123", "abc123"));
  EXPECT_FALSE(same_secret("abc123", "abc124"));
  // A string that is merely the beginning of the other must not count as equal.
  EXPECT_FALSE(same_secret("abc", "abc123"));
  EXPECT_TRUE(same_secret("", ""));
}

}  // namespace
}  // namespace court::platform
