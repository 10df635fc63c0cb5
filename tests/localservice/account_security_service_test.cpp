// Account security at the local service: codes and their rules, bindings, password
// change, reset and recovery, platform tickets; nothing secret in its files.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "localservice/service_store.h"
#include "platform/outbox.h"
#include "platform/platform_ticket.h"
#include "service_fixture.h"

namespace court::localservice {
namespace {

using service::Accepted;
using service::CodePurpose;
using service::GameService;
using service::Reason;
using testing::ServiceFixture;

// Drives the local service through its public requests and checks the reason given for each
// refusal. Most tests start the service, enrol an account, request a code and read it back from
// the outbox, where the service puts what it would send. Time comes from the fixture's clock,
// which moves only when a test advances it, so expiry and resend waits are tested without
// sleeping. Whether a session still lives is found by asking for its chosen zone. These three
// constants are the default phone, email and password of the helpers, so tests can leave them out.
constexpr const char* kPhone = "13812345678";
constexpr const char* kEmail = "mei@court.cn";
constexpr const char* kPassword = "plum-blossom7";

// Wraps the requests that the tests repeat, with defaults for the usual account. Helpers that
// return a value use EXPECT and fall back to an empty string, since ASSERT needs a function
// returning void. A failed step therefore shows up again at the next request.
class SecurityTest : public ServiceFixture {
 public:
  // The table of code cases drives the fixture from plain lambdas.
  using ServiceFixture::ask;
  using ServiceFixture::clock_;

  // A registered account with a session, as the popups have it.
  std::string session_of(const std::string& name = "lady_mei", const std::string& pwd = kPassword) {
    auto reg = enrol(name, pwd);
    EXPECT_TRUE(reg.ok());
    return reg.ok() ? reg.value().session : "";
  }
  // The fields of the request are, in order, purpose, session, account name, destination and
  // password. Requests made from inside a session leave the name empty; those made without one,
  // for reset and recovery, leave the session empty.
  service::Answer<Accepted> code(const service::GetCodeRequest& r) { return ask(&GameService::get_code, r); }
  service::Answer<Accepted> phone_code(const std::string& session, const std::string& phone = kPhone,
                                       const std::string& pwd = kPassword) {
    return code({CodePurpose::bind_phone, session, "", phone, pwd});
  }
  service::Answer<Accepted> bind_phone(const std::string& session, const std::string& c,
                                       const std::string& phone = kPhone) {
    // The owner's password is sent at binding too, not only when the code is requested. It is
    // fixed to kPassword, so accounts enrolled with another password cannot use this helper.
    return ask(&GameService::bind_phone, service::BindPhoneRequest{session, phone, kPassword, c});
  }
  // The newest live code the stand-in phone or mailbox got.
  std::string inbox(const std::string& destination) {
    // The outbox lies at a path derived from the service's own database file and is opened anew on
    // each call, so it shows what the service has written so far.
    auto box = platform::Outbox::open(platform::outbox_path_for(db_path_));
    EXPECT_TRUE(box.ok());
    if (!box.ok()) return "";
    // The fixture's time is passed in, so whether a code still counts as live follows the test's
    // clock and not the machine's.
    auto c = (*box)->newest_code(destination, clock_.unix_seconds());
    return c.ok() && c->has_value() ? **c : "";
  }
  // A wrong code of the right form for `right`.
  static std::string wrong(const std::string& right) { return right == "000000" ? "000001" : "000000"; }
  // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
  // without a binding.
  void bound_phone(const std::string& session) {
    ASSERT_TRUE(phone_code(session).ok());
    ASSERT_TRUE(bind_phone(session, inbox(kPhone)).ok());
  }
  // Also used to see whether an account has a password, and to show that an unknown session is
  // refused.
  service::Answer<service::AccountSecurity> security(const std::string& session) {
    return ask(&GameService::account_security, service::SessionRequest{session});
  }
  // Asks for something harmless that needs a session: it succeeds while the session lives and is
  // refused with unknown_session once it has ended.
  service::Answer<service::ZoneRecord> still_in(const std::string& session) {
    return ask(&GameService::chosen_zone, service::SessionRequest{session});
  }
};

TEST_F(SecurityTest, TheCodeRules) {
  // Each case: a fresh account, a phone code sent, then what happens, then the
  // binding with `typed` (the right code unless the case says otherwise).
  struct Case {
    const char* what;
    // Returns the code to type in the final binding, or the word skip when the case has already
    // checked everything itself.
    std::function<std::string(SecurityTest&, const std::string& session, const std::string& right)> then;
    Reason reason;  // kLastReason: accepted
  };
  const Reason ok = service::kLastReason;
  const Case cases[] = {
      {"right", [](SecurityTest&, const std::string&, const std::string& r) { return r; }, ok},
      {"wrong four times, then right",
       [](SecurityTest& t, const std::string& s, const std::string& r) {
         // Four failures leave the code usable. The next case makes one more, and from then on
         // even the right code is refused.
         for (int i = 0; i < 4; ++i) EXPECT_EQ(t.bind_phone(s, wrong(r)).reason(), Reason::bad_code);
         return r;
       },
       ok},
      {"wrong five times, then right",
       [](SecurityTest& t, const std::string& s, const std::string& r) {
         for (int i = 0; i < 5; ++i) EXPECT_EQ(t.bind_phone(s, wrong(r)).reason(), Reason::bad_code);
         return r;
       },
       Reason::bad_code},
      {"expired",
       [](SecurityTest& t, const std::string&, const std::string& r) {
         // Ten minutes is 600000 ms, and the code is refused at exactly that age, so the limit
         // itself already counts as expired.
         t.clock_.advance_ms(10 * 60 * 1000);
         return r;
       },
       Reason::bad_code},
      {"reused",
       [](SecurityTest& t, const std::string& s, const std::string& r) {
         // The first binding uses the code up. Typing it again for the same phone is refused,
         // although that phone is now bound.
         EXPECT_TRUE(t.bind_phone(s, r).ok());
         return r;
       },
       Reason::bad_code},
      {"sent for another purpose",
       [](SecurityTest& t, const std::string& s, const std::string& r) {
         // The phone number is no email address, so its form is refused before the code matters.
         // The second try has a good address and so reaches the code, which was sent for binding a
         // phone.
         EXPECT_EQ(t.ask(&GameService::bind_email, service::BindEmailRequest{s, kPhone, r}).reason(),
                   Reason::bad_email);
         EXPECT_EQ(t.ask(&GameService::bind_email, service::BindEmailRequest{s, kEmail, r}).reason(),
                   Reason::bad_code);
         return std::string("skip");
       },
       ok},
      {"another destination",
       [](SecurityTest& t, const std::string& s, const std::string& r) {
         // The code is tied to the phone it was sent to. One try with another number does not
         // spoil it: the right phone is still accepted afterwards.
         EXPECT_EQ(t.bind_phone(s, r, "13900000000").reason(), Reason::bad_code);
         return r;
       },
       ok},
      {"resent within 60 s",
       [](SecurityTest& t, const std::string& s, const std::string& r) {
         // At 59 seconds the resend is refused, and that refusal must leave the first code valid,
         // since it is the one typed next.
         t.clock_.advance_ms(59 * 1000);
         EXPECT_EQ(t.phone_code(s).reason(), Reason::too_soon);
         return r;
       },
       ok},
      {"voided by a newer one",
       [](SecurityTest& t, const std::string& s, const std::string& r) {
         // At 61 seconds the wait is over and a second code goes out, which must make the first
         // one useless even though it has not expired.
         t.clock_.advance_ms(61 * 1000);
         EXPECT_TRUE(t.phone_code(s).ok());
         EXPECT_NE(t.inbox(kPhone), "");
         // Two codes may happen to be equal. The old one would then be accepted as the new one, so
         // the case is skipped instead of failing by chance.
         return r == t.inbox(kPhone) ? std::string("skip") : r;
       },
       Reason::bad_code},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    const std::string session = session_of("lady_mei" + std::to_string(++n));
    // Each case its own phone, so the 60-second rule of one does not touch the next.
    ASSERT_TRUE(phone_code(session).ok());
    const std::string right = inbox(kPhone);
    // Stops the test when no code arrived; otherwise the refusals expected below could pass for
    // the wrong reason.
    ASSERT_EQ(right.size(), 6u);
    const std::string typed = c.then(*this, session, right);
    if (typed == "skip") {
      // The same clearing as at the end of the loop, repeated here because continue jumps over it.
      service_.reset();
      std::filesystem::remove_all(dir_);
      std::filesystem::create_directories(dir_);
      continue;
    }
    auto bound = bind_phone(session, typed);
    if (c.reason == ok) {
      EXPECT_TRUE(bound.ok());
    } else {
      ASSERT_FALSE(bound.ok());
      EXPECT_EQ(bound.reason(), c.reason);
    }
    // The service goes first, so that it no longer uses the folder when the folder is removed. An
    // empty one is made in its place, and the next start() finds nothing of this case.
    service_.reset();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
}

TEST_F(SecurityTest, BindingsAreMaskedAndNeedTheOwnersPassword) {
  start();
  const std::string s = session_of();
  auto before = security(s);
  ASSERT_TRUE(before.ok());
  EXPECT_TRUE(before.value().phone.empty());
  EXPECT_TRUE(before.value().has_password);

  // Both numbers break the form in one way each: the first has eleven digits but begins with 2,
  // the second begins with 13 but has only ten.
  EXPECT_EQ(phone_code(s, "23812345678").reason(), Reason::bad_phone);
  EXPECT_EQ(phone_code(s, "1381234567").reason(), Reason::bad_phone);
  EXPECT_EQ(phone_code(s, kPhone, "not-my-password").reason(), Reason::wrong_credentials);
  EXPECT_EQ(inbox(kPhone), "") << "no code without the password";
  // The clock has not moved since the three refusals, so this also shows that a refused request
  // does not start the 60-second wait.
  bound_phone(s);
  // The password is left empty here and the code is still sent: binding an email asks for the code
  // alone, unlike binding a phone.
  ASSERT_TRUE(code({CodePurpose::bind_email, s, "", kEmail, ""}).ok());
  ASSERT_TRUE(ask(&GameService::bind_email, service::BindEmailRequest{s, kEmail, inbox(kEmail)}).ok());
  auto after = security(s);
  ASSERT_TRUE(after.ok());
  // The first three and last four digits stay and the four between them become stars. The email
  // keeps its first letter and its domain.
  EXPECT_EQ(after.value().phone, "138****5678");
  EXPECT_EQ(after.value().email, "m***@court.cn");
  EXPECT_EQ(security("no-such-session").reason(), Reason::unknown_session);
}

TEST_F(SecurityTest, AccountsWithoutAPasswordAreRefusedNoPassword) {
  start();
  auto q = quick("");
  // A quick account has a session but no password, which is the state all the refusals below
  // depend on.
  ASSERT_TRUE(q.ok());
  const std::string s = q.value().session;
  EXPECT_FALSE(security(s).value().has_password);
  EXPECT_EQ(phone_code(s).reason(), Reason::no_password);
  EXPECT_EQ(code({CodePurpose::bind_email, s, "", kEmail, ""}).reason(), Reason::no_password);
  // The empty old password must not count as a match for a password that was never set, so the
  // answer is no_password and not success.
  EXPECT_EQ(ask(&GameService::change_password, service::ChangePasswordRequest{s, "", "new-password1"}).reason(),
            Reason::no_password);
}

TEST_F(SecurityTest, AChangeEndsTheOtherSessionsAndKeepsThisOne) {
  start();
  const std::string s = session_of();
  // A second session of the same account, to show which of the two outlives the change.
  auto other = login("lady_mei", kPassword);
  ASSERT_TRUE(other.ok());
  using R = service::ChangePasswordRequest;
  EXPECT_EQ(ask(&GameService::change_password, R{s, "wrong-one", "new-password1"}).reason(),
            Reason::wrong_credentials);
  // The old password is right here, so the refusal can only come from the space in the new one.
  // Neither refusal changes anything, since the next request still succeeds with the old password.
  EXPECT_EQ(ask(&GameService::change_password, R{s, kPassword, "new pass"}).reason(), Reason::password_has_space);
  ASSERT_TRUE(ask(&GameService::change_password, R{s, kPassword, "new-password1"}).ok());
  EXPECT_TRUE(still_in(s).ok());
  // The request names the session it came from, and that one is kept. The other is ended, so a
  // device left logged in elsewhere has to log in again.
  EXPECT_EQ(still_in(other.value().session).reason(), Reason::unknown_session);
  EXPECT_EQ(login("lady_mei", kPassword).reason(), Reason::wrong_credentials);
  EXPECT_TRUE(login("lady_mei", "new-password1").ok());
}

TEST_F(SecurityTest, ResetFindAndRecoverGoByNameAndEndEverySession) {
  start();
  const std::string s = session_of();
  // Nothing bound yet: one refusal for no account and no binding.
  EXPECT_EQ(ask(&GameService::find_password, service::FindPasswordRequest{"lady_mei"}).reason(), Reason::no_binding);
  // An unknown name gets the same answer as an account without a binding, so the answer does not
  // tell whether the name exists.
  EXPECT_EQ(ask(&GameService::find_password, service::FindPasswordRequest{"nobody"}).reason(), Reason::no_binding);
  EXPECT_EQ(code({CodePurpose::reset_password, "", "lady_mei", "", ""}).reason(), Reason::no_binding);
  bound_phone(s);
  EXPECT_TRUE(ask(&GameService::find_password, service::FindPasswordRequest{"lady_mei"}).ok());

  // Reset: the code goes to the bound phone.
  clock_.advance_ms(61 * 1000);
  // The binding code went to the same phone, so the clock first passes the 60-second wait. No
  // destination is given: the service looks up the bound phone by the account name, and the code
  // turns up there.
  ASSERT_TRUE(code({CodePurpose::reset_password, "", "lady_mei", "", ""}).ok());
  using Reset = service::ResetPasswordRequest;
  const std::string reset_code = inbox(kPhone);
  // One wrong try leaves the code valid, as the next request needs it.
  EXPECT_EQ(ask(&GameService::reset_password, Reset{"lady_mei", wrong(reset_code), "reset-pass1"}).reason(),
            Reason::bad_code);
  ASSERT_TRUE(ask(&GameService::reset_password, Reset{"lady_mei", reset_code, "reset-pass1"}).ok());
  EXPECT_EQ(still_in(s).reason(), Reason::unknown_session) << "a reset ends every session";
  // The reset ended the first session, so a new one is opened here for the recovery below to end.
  auto again = login("lady_mei", "reset-pass1");
  ASSERT_TRUE(again.ok());

  // Recovery: a code only when the entry is a binding.
  clock_.advance_ms(61 * 1000);
  // A number that is not bound and a name that does not exist get one answer, as with
  // find_password above.
  EXPECT_EQ(code({CodePurpose::recover_password, "", "lady_mei", "13900000000", ""}).reason(), Reason::not_bound);
  EXPECT_EQ(code({CodePurpose::recover_password, "", "nobody", kPhone, ""}).reason(), Reason::not_bound);
  ASSERT_TRUE(code({CodePurpose::recover_password, "", "lady_mei", kPhone, ""}).ok());
  using Recover = service::RecoverPasswordRequest;
  const std::string rc = inbox(kPhone);
  // The code is right and the new password too short. That refusal must not use the code up,
  // because it is typed again below.
  EXPECT_EQ(ask(&GameService::recover_password, Recover{"lady_mei", kPhone, rc, "short"}).reason(),
            Reason::bad_password);
  EXPECT_EQ(ask(&GameService::reset_password, Reset{"lady_mei", rc, "other-pass1"}).reason(), Reason::bad_code)
      << "a recovery code does not reset";
  ASSERT_TRUE(ask(&GameService::recover_password, Recover{"lady_mei", kPhone, rc, "recovered1"}).ok());
  // This session was opened after the reset, so its end is the work of the recovery and not of the
  // earlier step.
  EXPECT_EQ(still_in(again.value().session).reason(), Reason::unknown_session);
  EXPECT_TRUE(login("lady_mei", "recovered1").ok());
}

TEST_F(SecurityTest, LogOutEndsTheSession) {
  start();
  const std::string s = session_of();
  ASSERT_TRUE(ask(&GameService::log_out, service::SessionRequest{s}).ok());
  EXPECT_EQ(still_in(s).reason(), Reason::unknown_session);
  // Logging out twice is refused like any unknown session; it is not treated as already done.
  EXPECT_EQ(ask(&GameService::log_out, service::SessionRequest{s}).reason(), Reason::unknown_session);
}

TEST_F(SecurityTest, OnlyAFreshSignedTicketLogsInThePlatformAccount) {
  start();
  // Reads the key from the service's folder, so the tickets signed here are ones the service
  // accepts.
  auto key = platform::load_or_make_ticket_key((dir_ / "platform_ticket.key").string());
  ASSERT_TRUE(key.ok());
  const int64_t now = clock_.unix_seconds();
  const std::string ticket = platform::issue_ticket(*key, 77, now);
  auto first = ask(&GameService::platform_login, service::PlatformLoginRequest{ticket});
  ASSERT_TRUE(first.ok());
  EXPECT_FALSE(security(first.value().session).value().has_password);
  // Same key, same account 77 and same second, yet a ticket of its own: it is accepted where the
  // first one, sent again below, is refused as used.
  auto second = ask(&GameService::platform_login, service::PlatformLoginRequest{platform::issue_ticket(*key, 77, now)});
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value().account_name, first.value().account_name) << "the linked account, made once";

  platform::TicketKey other{std::string(32, 'k')};
  // Issued exactly one lifetime ago, so the limit itself already counts as expired.
  const std::string expired = platform::issue_ticket(*key, 77, now - platform::kTicketLifetimeSeconds);
  // Four ways to fail with one answer: a ticket already used, a bare account number, a ticket
  // signed with another key, and an expired one.
  for (const std::string& bad : {ticket, std::string("77"), platform::issue_ticket(other, 77, now), expired}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ask(&GameService::platform_login, service::PlatformLoginRequest{bad}).reason(), Reason::bad_ticket);
  }
  // The linked account cannot be entered through the ordinary login: its name is refused before
  // any password is considered.
  EXPECT_EQ(login(first.value().account_name, "").reason(), Reason::bad_name);
}

TEST_F(SecurityTest, NoPasswordOrCodeInTheServiceFile) {
  start();
  const std::string s = session_of();
  ASSERT_TRUE(phone_code(s).ok());
  const std::string c = inbox(kPhone);
  // SQLite in write-ahead mode keeps recent commits in the -wal file until a checkpoint, and the
  // service is still open. Searching the main file alone could miss what was just written.
  const std::string bytes = file_bytes(db_path_) + file_bytes(db_path_ + "-wal");
  EXPECT_EQ(bytes.find(kPassword), std::string::npos);
  EXPECT_EQ(bytes.find(c), std::string::npos);
  // The session is searched for as well, since whoever holds its text can act for the account.
  EXPECT_EQ(bytes.find(s), std::string::npos);
}

TEST_F(SecurityTest, AFileOfThePreviousSchemaOpensWithItsAccountsSessionsAndRoles) {
  start();
  const std::string s = session_of();
  // The zone is entered before the role is made, and it is entered again after the upgrade to read
  // the role back.
  ASSERT_TRUE(ask(&GameService::enter_zone, service::EnterZoneRequest{s, 1}).ok());
  auto role = ask(&GameService::create_role, service::CreateRoleRequest{s, 1, 2, 1, "沈子墨"});
  ASSERT_TRUE(role.ok());
  // Closes the service's store before the test opens the same file itself and changes its tables.
  service_.reset();
  {
    // Back to the file as the build before account security left it.
    auto db = SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    for (const char* t : {"account_security", "codes", "password_recoveries", "platform_links", "ticket_nonces"}) {
      ASSERT_TRUE((*db)->exec(std::string("DROP TABLE ") + t).ok());
    }
    // user_version is a number SQLite stores in the file for the application's own use. With it
    // set back and the five tables gone, the next start has to treat the file as an older one.
    ASSERT_TRUE((*db)->exec("PRAGMA user_version = 3").ok());
  }
  start();
  // An upgrade that fails would leave an error here, and the checks below would then say nothing
  // about the data.
  ASSERT_FALSE(service_->store_error().has_value());
  EXPECT_TRUE(still_in(s).ok()) << "the session survives";
  auto entered = ask(&GameService::enter_zone, service::EnterZoneRequest{s, 1});
  ASSERT_TRUE(entered.ok());
  ASSERT_TRUE(entered.value().role.has_value());
  EXPECT_EQ(entered.value().role->name, "沈子墨");
  EXPECT_TRUE(login("lady_mei", kPassword).ok());
  // Sending a code needs the tables dropped above, so this shows that the start made them again
  // and not merely that the old data survived.
  EXPECT_TRUE(phone_code(s).ok());
}

}  // namespace
}  // namespace court::localservice
