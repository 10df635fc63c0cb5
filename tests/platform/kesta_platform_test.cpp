// The account platform's stand-in: its rules, one refusal for unknown names and wrong
// passwords, guest accounts that survive a lost answer, Facebook, automatic login by
// a token only the device holds, and nothing secret in its file.
#include "platform/kesta_platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "base/clock.h"
#include "platform/kesta_rules.h"
#include "platform/temp_folder.h"

namespace court::platform {
namespace {

// The fixture runs the account platform over a database and a ticket key in a temporary folder, on
// a clock that moves only when a test moves it. Each request goes through one helper that passes a
// callback, steps the clock and scheduler until the answer arrives, and returns it, so the tests
// read as plain calls. A platform must be started before any request. Tests then compare account
// ids and tokens between answers and search the database file for secrets that must not be
// readable there.
class KestaTest : public ::testing::Test {
 protected:
  // The paths are the same on each call, so a platform started again in one test finds the
  // accounts made before. The lowest hash cost keeps the many password hashes quick.
  KestaSettings settings(std::string facebook = {}) const {
    KestaSettings s;
    s.database_path = (temp_.path() / "kesta.db").string();
    s.ticket_key_path = (temp_.path() / "ticket.key").string();
    s.facebook_identity = std::move(facebook);
    s.hash_cost = HashCost::lowest();
    return s;
  }
  // Starting again replaces the running platform. The new one is built before the old one is
  // released, so for a moment both exist on the same database.
  KestaPlatform& start(std::string facebook = {}) {
    platform_ = std::make_unique<KestaPlatform>(scheduler_, settings(std::move(facebook)));
    return *platform_;
  }
  // Calls and waits for the answer, which must not come inside the call.
  template <class T, class Call>
  PlatformAnswer<T> ask(Call call) {
    // Filled by the callback through a reference, which is why the helper has to stay until the
    // answer is in or it gives up.
    std::optional<PlatformAnswer<T>> got;
    call([&](const PlatformAnswer<T>& a) { got = a; });
    EXPECT_FALSE(got.has_value()) << "answered inside the call";
    // Waits at most 100 steps of 10 ms, one second on the manual clock, so a lost answer fails the
    // test instead of hanging it.
    for (int i = 0; i < 100 && !got; ++i) {
      clock_.advance_ms(10);
      scheduler_.tick();
    }
    EXPECT_TRUE(got.has_value());
    // An answer that never came turns into a fault value, so the caller's own checks fail without
    // reading an empty optional.
    return got ? *got : PlatformAnswer<T>(PlatformFailure::platform_fault);
  }
  PlatformAnswer<Done> enrol(const std::string& n, const std::string& p) {
    return ask<Done>([&](auto cb) { platform_->register_account(n, p, cb); });
  }
  PlatformAnswer<PlatformLogin> log_in(const std::string& n, const std::string& p) {
    return ask<PlatformLogin>([&](auto cb) { platform_->log_in(n, p, cb); });
  }
  PlatformAnswer<PlatformLogin> guest(const std::string& token) {
    return ask<PlatformLogin>([&](auto cb) { platform_->guest_login(token, cb); });
  }
  PlatformAnswer<PlatformLogin> automatic(const std::string& token) {
    return ask<PlatformLogin>([&](auto cb) { platform_->auto_login(token, cb); });
  }
  // Reads the file as raw bytes, past the database layer, so a secret stored as plain text in it
  // can be found by a simple search.
  std::string file_bytes() const {
    std::ifstream in(settings().database_path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Loads the key from the path the platform was given, so tickets are verified with the key that
  // signed them.
  TicketKey key() const { return *load_or_make_ticket_key(settings().ticket_key_path); }

  // Members are destroyed in reverse order: the platform goes first, then the scheduler and clock
  // it relies on, and the folder with its files last.
  testing::TempDir temp_{"court_kesta_"};
  ManualClock clock_;
  engine::Scheduler scheduler_{clock_};
  std::unique_ptr<KestaPlatform> platform_;
};

TEST(KestaRules, NamesAndPasswords) {
  struct Case {
    const char* name;
    const char* password;
    std::optional<PlatformFailure> name_fault;
    std::optional<PlatformFailure> password_fault;
  };
  // The bad names are too short, start with a digit, use capitals or run to 25 letters. Most rows
  // break both rules at once, which is fine because the two checks are called separately.
  const Case cases[] = {
      {"mei_lan1", "plum-blossom", std::nullopt, std::nullopt},
      {"mei", "short", PlatformFailure::bad_name, PlatformFailure::bad_password},
      {"1meilan", "with space 1", PlatformFailure::bad_name, PlatformFailure::bad_password},
      {"MeiLan1", "tab\tinside", PlatformFailure::bad_name, PlatformFailure::bad_password},
      {"abcdefghijklmnopqrstuvwxy", "ppppppppppppppppppppppppppppppppp", PlatformFailure::bad_name,
       PlatformFailure::bad_password},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check_kesta_name(c.name), c.name_fault);
    EXPECT_EQ(check_kesta_password(c.password), c.password_fault);
  }
}

TEST_F(KestaTest, RegisterThenLogInWithOneRefusalForUnknownAndWrong) {
  start();
  ASSERT_TRUE(enrol("mei_lan1", "plum-blossom").ok());
  // The name is taken whatever password comes with it, so registering again cannot change the
  // first password.
  EXPECT_EQ(enrol("mei_lan1", "other-password").failure(), PlatformFailure::name_taken);
  EXPECT_EQ(enrol("mei", "plum-blossom").failure(), PlatformFailure::bad_name);
  EXPECT_EQ(enrol("mei_lan2", "short").failure(), PlatformFailure::bad_password);

  auto in = log_in("mei_lan1", "plum-blossom");
  ASSERT_TRUE(in.ok());
  EXPECT_EQ(in.value().account.name, "mei_lan1");
  EXPECT_TRUE(in.value().guest_password.empty());
  // The ticket has to verify on its own, with just the key and the time, and name the same account
  // as the answer that carried it.
  TicketCheck check = verify_ticket(key(), in.value().account.ticket, clock_.unix_seconds());
  ASSERT_TRUE(check.ok);
  EXPECT_EQ(check.claims.account_id, in.value().account.id);

  // The three refusals differ in cause: one letter in the wrong case, a name nobody registered,
  // and a name that breaks the rules. They give the same answer, so a login does not tell which
  // names exist.
  EXPECT_EQ(log_in("mei_lan1", "plum-blossoM").failure(), PlatformFailure::wrong_credentials);
  EXPECT_EQ(log_in("nobody_here", "plum-blossom").failure(), PlatformFailure::wrong_credentials);
  EXPECT_EQ(log_in("x", "plum-blossom").failure(), PlatformFailure::wrong_credentials);
}

TEST_F(KestaTest, AGuestRequestRepeatedWithTheDeviceTokenAnswersTheSameAccount) {
  start();
  // The device makes the token and sends it with the request, so it can repeat the request even if
  // it never saw an answer.
  const std::string token = new_secret();
  auto first = guest(token);
  ASSERT_TRUE(first.ok());
  const PlatformLogin& a = first.value();
  EXPECT_FALSE(check_kesta_name(a.guest_name).has_value()) << a.guest_name;
  EXPECT_EQ(a.guest_password.size(), kGuestPasswordLength);
  EXPECT_FALSE(check_kesta_password(a.guest_password).has_value());
  EXPECT_EQ(a.auto_token, token) << "the device's own token logs it in next time";
  // The first answer was lost (the app was killed): the same request, the same account.
  auto again = guest(token);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().account.id, a.account.id);
  EXPECT_EQ(again.value().guest_name, a.guest_name);
  // The check uses the password from the second answer, which need not be the one shown first.
  EXPECT_TRUE(log_in(a.guest_name, again.value().guest_password).ok()) << "the password shown last holds";
  // Another device gets another guest.
  auto other = guest(new_secret());
  ASSERT_TRUE(other.ok());
  EXPECT_NE(other.value().account.id, a.account.id);
  // Text that is not a token at all is refused and makes no guest.
  EXPECT_EQ(guest("not-a-token").failure(), PlatformFailure::unknown_token);

  const std::string bytes = file_bytes();
  EXPECT_EQ(bytes.find(a.guest_password), std::string::npos);
  EXPECT_EQ(bytes.find(again.value().guest_password), std::string::npos);
  EXPECT_EQ(bytes.find(token), std::string::npos);
}

TEST_F(KestaTest, FacebookLogsInTheSettingsIdentityElseFails) {
  start();
  EXPECT_EQ(ask<PlatformLogin>([&](auto cb) { platform_->facebook_login(cb); }).failure(),
            PlatformFailure::no_facebook);
  // The platform is started again with an identity in its settings; the same call that failed
  // above now logs in.
  start("fb-10001");
  auto first = ask<PlatformLogin>([&](auto cb) { platform_->facebook_login(cb); });
  ASSERT_TRUE(first.ok());
  auto again = ask<PlatformLogin>([&](auto cb) { platform_->facebook_login(cb); });
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().account.id, first.value().account.id) << "made on first use only";
  EXPECT_EQ(log_in(first.value().account.name, "").failure(), PlatformFailure::wrong_credentials);
}

// Tokens rotate: a login by token spends it and hands out another, so a device must store the new
// one after each login. Revoking is tested on the newest token, as the earlier one is already
// spent.
TEST_F(KestaTest, AutomaticLoginTakesATokenOnceAndARevokedOneNever) {
  start();
  ASSERT_TRUE(enrol("mei_lan1", "plum-blossom").ok());
  auto in = log_in("mei_lan1", "plum-blossom");
  ASSERT_TRUE(in.ok());
  const std::string token = in.value().auto_token;
  auto next = automatic(token);
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(next.value().account.id, in.value().account.id);
  EXPECT_NE(next.value().auto_token, token) << "a new token at each login";
  EXPECT_EQ(automatic(token).failure(), PlatformFailure::unknown_token) << "a token serves once";
  ASSERT_TRUE(ask<Done>([&](auto cb) { platform_->revoke_token(next.value().auto_token, cb); }).ok());
  EXPECT_EQ(automatic(next.value().auto_token).failure(), PlatformFailure::unknown_token);
  // The spent token is searched for as well, since being used up must not leave it readable in the
  // file.
  EXPECT_EQ(file_bytes().find(token), std::string::npos);
  EXPECT_EQ(file_bytes().find("plum-blossom"), std::string::npos);
}

TEST_F(KestaTest, TheFileIsOwnerOnlyAndAnUnopenableOneFailsEveryCall) {
  start();
  struct stat st{};
  ASSERT_EQ(::stat(settings().database_path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  KestaSettings s = settings();
  // SQLite creates a missing file but not a missing folder, so this path cannot be opened.
  s.database_path = (temp_.path() / "no_such_folder" / "kesta.db").string();
  platform_ = std::make_unique<KestaPlatform>(scheduler_, s);
  // The failed open does not stop construction. The error is kept for the owner to read, and later
  // calls still answer through their callbacks, with a platform fault.
  ASSERT_TRUE(platform_->open_error().has_value());
  // The name and password are the valid ones used above, so the fault can come only from the
  // database.
  EXPECT_EQ(enrol("mei_lan1", "plum-blossom").failure(), PlatformFailure::platform_fault);
  EXPECT_EQ(log_in("mei_lan1", "plum-blossom").failure(), PlatformFailure::platform_fault);
  EXPECT_EQ(guest(new_secret()).failure(), PlatformFailure::platform_fault);
  EXPECT_EQ(automatic(new_secret()).failure(), PlatformFailure::platform_fault);
  EXPECT_EQ(ask<Done>([&](auto cb) { platform_->recover_password("mei_lan1", cb); }).failure(),
            PlatformFailure::platform_fault);
}

}  // namespace
}  // namespace court::platform
