// The local service: accounts, quick login, sessions, zones and its faults.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "localservice/service_store.h"
#include "modules/account/account_rules.h"
#include "service_fixture.h"

namespace court::localservice {
namespace {

using service::Reason;
using testing::ServiceFixture;

// Drives the local service through the fixture's start, enrol, login, quick and ask helpers, all
// against one database file, and checks both the answers and what ends up on disk. A request is
// answered by the scheduler, so a test that calls the service itself has to use run_for before it
// reads the result. Tests that look into the store open it by db_path_, either before the service
// is started or after it has been released. The final test needs no service: it checks the rule
// functions for names and passwords directly.
class LocalServiceTest : public ServiceFixture {};

// The first enrolment is a precondition of the table: "wrong password" and "taken name" mean
// something only while lady_mei exists.
TEST_F(LocalServiceTest, RegisterThenLoginAndRefusals) {
  start();
  auto reg = enrol("lady_mei", "plum-blossom7");
  ASSERT_TRUE(reg.ok());
  EXPECT_EQ(reg.value().account_name, "lady_mei");
  EXPECT_FALSE(reg.value().session.empty());
  EXPECT_FALSE(reg.value().quick_account);
  EXPECT_TRUE(reg.value().real_name_offer);

  EXPECT_TRUE(login("lady_mei", "plum-blossom7").ok());
  struct Case {
    const char* what;
    bool is_register;
    const char* name;
    const char* pwd;
    Reason reason;
  };
  // Each row breaks one rule and keeps the rest valid, so the reason points at that rule. The long
  // name has 17 letters, one more than the 16 that AccountRules accepts. A wrong password and an
  // unknown name share one reason, so the answer does not tell which names exist.
  const Case cases[] = {
      {"wrong password", false, "lady_mei", "plum-blossom8", Reason::wrong_credentials},
      {"unknown name", false, "lady_lan", "plum-blossom7", Reason::wrong_credentials},
      {"taken name", true, "lady_mei", "another-pass", Reason::name_taken},
      {"short name", true, "abc", "plum-blossom7", Reason::bad_name},
      {"long name", true, "abcdefghijklmnopq", "plum-blossom7", Reason::bad_name},
      {"name with space", true, "lady mei", "plum-blossom7", Reason::bad_name},
      {"short password", true, "lady_lan", "12345", Reason::bad_password},
      {"password with space", true, "lady_lan", "plum blossom", Reason::password_has_space},
      {"login, password with space", false, "lady_mei", "plum blossom7", Reason::password_has_space},
      {"login, name with quote", false, "a' OR '1'='1", "plum-blossom7", Reason::bad_name},
  };
  for (const Case& c : cases) {
    // No row is expected to succeed, so none adds an account that a later row would meet: lady_lan
    // stays unknown throughout.
    auto a = c.is_register ? enrol(c.name, c.pwd) : login(c.name, c.pwd);
    ASSERT_FALSE(a.ok()) << c.what;
    EXPECT_EQ(a.reason(), c.reason) << c.what << ": " << service::reason_name(a.reason());
  }
}

TEST_F(LocalServiceTest, PasswordsAreStoredOnlyAsArgon2idHashesAndSessionsOnlyAsDigests) {
  start();
  const std::string pwd = "Secret-Cinnabar9";
  auto reg = enrol("consort_li", pwd);
  ASSERT_TRUE(reg.ok());
  const std::string session = reg.value().session;
  service_.reset();  // let everything reach the file
  // SQLite can leave recent pages in a -wal or -journal file beside the main one, so a search of
  // the main file alone could miss a leak.
  for (const char* extra : {"", "-wal", "-journal"}) {
    const std::string bytes = file_bytes(db_path_ + extra);
    EXPECT_EQ(bytes.find(pwd), std::string::npos) << extra;
    EXPECT_EQ(bytes.find(session), std::string::npos) << extra;
  }
  // The token still opens its session after a restart.
  start();
  EXPECT_TRUE(ask(&service::GameService::chosen_zone, service::SessionRequest{session}).ok());
  service_.reset();
  auto store = ServiceStore::open(db_path_, 0);
  ASSERT_TRUE(store.ok());
  auto row = (*store)->account_by_name("consort_li");
  ASSERT_TRUE(row.ok() && row->has_value());
  // rfind with position 0 can match only at the start, which makes this a "starts with" test.
  EXPECT_EQ((*row)->password_hash.rfind("$argon2id$", 0), 0u) << (*row)->password_hash;
  EXPECT_TRUE(verify_password((*row)->password_hash, pwd));
  // One extra character must fail, which shows that verification does not accept just anything.
  EXPECT_FALSE(verify_password((*row)->password_hash, pwd + "x"));
  // A second hash of the same password has its own salt.
  EXPECT_NE(*hash_password(pwd, HashCost::lowest()), (*row)->password_hash);
}

TEST_F(LocalServiceTest, HostileTextIsJustText) {
  // The store below the form checks: a name full of SQL is stored and found as is.
  auto store = ServiceStore::open(db_path_, 0);
  ASSERT_TRUE(store.ok());
  // If this were pasted into a statement, the quote and parenthesis would end the value and the
  // rest would run as SQL of its own.
  const std::string hostile = "x'); DROP TABLE accounts; --\"";
  auto row = (*store)->insert_account(hostile, "h");
  // Two layers: ok says the database worked, has_value says that a row came back. Both are needed
  // before the row is read.
  ASSERT_TRUE(row.ok() && row->has_value()) << (row.ok() ? "" : row.error().format());
  auto found = (*store)->account_by_name(hostile);
  ASSERT_TRUE(found.ok() && found->has_value());
  EXPECT_EQ((*found)->name, hostile);
  // In a concatenated WHERE clause this would match every row. An ok answer without a row shows it
  // was compared as a plain name.
  auto other = (*store)->account_by_name("x' OR '1'='1");
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE(other->has_value());
  // Resets the pointer held in the result, which closes this connection before the service opens
  // the same file.
  store->reset();

  // Through the service a password may hold quotes; the account table survives.
  start();
  const std::string pwd = "a');DROP--'\"";
  // The name keeps to the rules and the password holds no space, so nothing but the quotes is put
  // to the test.
  ASSERT_TRUE(enrol("quoted_pwd", pwd).ok());
  EXPECT_TRUE(login("quoted_pwd", pwd).ok());
}

TEST_F(LocalServiceTest, AccountsAndDevicesSurviveARestartAndAreShared) {
  start();
  ASSERT_TRUE(enrol("jade_hall", "jade-hall-1").ok());
  const std::string secret = new_device();
  auto first = quick(secret);
  ASSERT_TRUE(first.ok());
  restart();
  EXPECT_TRUE(login("jade_hall", "jade-hall-1").ok());
  auto again = quick(secret);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().account_name, first.value().account_name);

  // A second client on the same file sees the first one's accounts.
  LocalGameService second(scheduler_, settings());
  std::optional<service::Answer<service::LoginReply>> got;
  // The callback writes into got by reference once the scheduler runs, so got has to outlive
  // run_for.
  second.account_login({"jade_hall", "jade-hall-1"}, [&](const auto& a) { got = a; });
  run_for(10);
  // Testing got first turns a missing answer into a failure instead of a read of an empty
  // optional.
  ASSERT_TRUE(got && got->ok());
}

TEST_F(LocalServiceTest, QuickLoginAnswersOneDeviceSecretWithOneAccount) {
  start();
  const std::string secret = new_device();
  auto first = quick(secret);
  ASSERT_TRUE(first.ok());
  const auto& reply = first.value();
  EXPECT_TRUE(reply.quick_account);
  // A repeated request (its answer lost, or the client killed) reaches the same account.
  auto again = quick(secret);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().account_name, reply.account_name);
  // Same account, new token: each quick login opens a session of its own.
  EXPECT_NE(again.value().session, reply.session);

  auto other = quick(new_device());
  ASSERT_TRUE(other.ok());
  EXPECT_NE(other.value().account_name, reply.account_name);

  // The last two are near misses, the real secret one character short and one too long; neither
  // may reach the first account.
  for (const std::string& bad : {std::string(), std::string("not-a-secret"), std::string(64, 'Z'),
                                 secret.substr(1), secret + "0"}) {
    // Built by hand because quick("") is used elsewhere to obtain a working account; here the
    // empty text has to reach the service as it is.
    auto a = ask(&service::GameService::quick_login, service::QuickLoginRequest{bad});
    ASSERT_FALSE(a.ok()) << bad;
    EXPECT_EQ(a.reason(), Reason::unknown_device);
  }
  // A quick account has no password to log in with.
  EXPECT_FALSE(login(reply.account_name, "whatever1").ok());
  service_.reset();
  EXPECT_EQ(file_bytes(db_path_).find(secret), std::string::npos) << "kept only as a digest";
}

TEST_F(LocalServiceTest, ChosenZoneAndUnknownSession) {
  start();
  auto reg = enrol("zone_seeker", "zone-seek-1");
  ASSERT_TRUE(reg.ok());
  auto zone = ask(&service::GameService::chosen_zone, service::SessionRequest{reg.value().session});
  ASSERT_TRUE(zone.ok());
  // The account has entered no zone yet, so these values are what the service offers by default.
  EXPECT_EQ(zone.value().id, 5);
  EXPECT_TRUE(zone.value().is_new);
  EXPECT_EQ(zone.value().name, "5区 翊坤宫");
  EXPECT_EQ(zone.value().group_id, 2);

  auto bad = ask(&service::GameService::chosen_zone, service::SessionRequest{"no-such-session"});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.reason(), Reason::unknown_session);
}

TEST_F(LocalServiceTest, SeededZonesCoverEveryStateAndBothFlags) {
  // There is no start() here: opening the store is enough to find the zones in it.
  auto store = ServiceStore::open(db_path_, 0);
  ASSERT_TRUE(store.ok());
  auto zones = (*store)->zones();
  auto groups = (*store)->zone_groups();
  ASSERT_TRUE(zones.ok() && groups.ok());
  EXPECT_EQ(groups->size(), 2u);
  // Sets drop repeats, so the number of zones is free, but a state outside 1 to 4 or a missing one
  // fails.
  std::set<int> states;
  std::set<bool> flags;
  for (const auto& z : *zones) {
    states.insert(z.state);
    flags.insert(z.is_new);
    EXPECT_FALSE(z.second_label.empty());
  }
  EXPECT_EQ(states, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(flags.size(), 2u);
}

TEST_F(LocalServiceTest, AnswersComeLaterOnTheSchedulerExactlyOnce) {
  start();
  int calls = 0;
  // An empty request will do, because a refusal must also arrive as exactly one callback.
  service_->quick_login({}, [&](const auto&) { ++calls; });
  EXPECT_EQ(calls, 0) << "answered inside the request call";
  run_for(50);
  EXPECT_EQ(calls, 1);
  // Runs on long after the answer, so that a timeout left pending would get its chance to call
  // back again.
  run_for(20000);
  EXPECT_EQ(calls, 1) << "the timeout fired after the answer";
}

TEST_F(LocalServiceTest, ASlowServiceTimesOutForTheClient) {
  auto s = settings();
  s.answer_delay_ms = 5000;
  s.timeout_ms = 1000;
  start(s);
  std::vector<Reason> got;
  service_->account_login({"slow_one", "slow-one-1"}, [&](const auto& a) {
    // A success is recorded as service_fault so that it cannot pass for the expected timeout.
    got.push_back(a.ok() ? Reason::service_fault : a.reason());
  });
  run_for(990);
  EXPECT_TRUE(got.empty());
  // The total is now 6990 ms, past the timeout at 1000 and the answer due at 5000. A single entry
  // means the late answer was dropped.
  run_for(6000);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], Reason::timeout);
}

TEST_F(LocalServiceTest, ABrokenOrClosedDatabaseIsAnsweredNotCrashedOn) {
  {
    std::ofstream out(db_path_, std::ios::binary);
    out << "this is not a database file, just some words that fill a page or so";
  }
  start();
  // Opening fails without stopping the service: the error is kept for store_error, and requests
  // are answered with service_fault.
  ASSERT_TRUE(service_->store_error().has_value());
  auto a = quick("");
  ASSERT_FALSE(a.ok());
  EXPECT_EQ(a.reason(), Reason::service_fault);

  auto s = settings();
  s.database_path = dir_.string();  // a folder, not a file
  start(s);
  EXPECT_TRUE(service_->store_error().has_value());
  EXPECT_EQ(enrol("folder_db", "folder-db-1").reason(), Reason::service_fault);

  // With the text file gone, the same path gets a new, working database.
  std::filesystem::remove(db_path_);
  start();
  ASSERT_FALSE(service_->store_error().has_value());
  auto reg = enrol("closing", "closing-1");
  ASSERT_TRUE(reg.ok());
  // The account and its session were valid a moment ago, so the faults below come from the closed
  // store and not from the credentials.
  service_->close_store();
  EXPECT_EQ(login("closing", "closing-1").reason(), Reason::service_fault);
  EXPECT_EQ(ask(&service::GameService::chosen_zone, service::SessionRequest{reg.value().session}).reason(),
            Reason::service_fault);
}

TEST(AccountRules, NamesAndPasswords) {
  // A password's refusal, none when accepted.
  constexpr std::optional<Reason> kAccepted;
  struct Case {
    const char* text;
    bool name_ok;
    std::optional<Reason> password;
  };
  // The rows sit on the limits: names take 4 to 16 characters, and passwords start at 6, still
  // pass at 17 and fail at 21. The Chinese name has 4 characters in 12 bytes, within the name
  // limits by either count, so it is refused for its characters. The tab row is 11 long, so the
  // tab itself is what fails it.
  const Case cases[] = {
      {"abcd", true, Reason::bad_password},
      {"abc", false, Reason::bad_password},
      {"abcdef", true, kAccepted},
      {"a_b_c_D_9", true, kAccepted},
      {"sixteen_chars_16", true, kAccepted},
      {"seventeen_chars17", false, kAccepted},
      {"with space", false, Reason::password_has_space},
      {"a b", false, Reason::password_has_space},  // the space is named before the length
      {"tab\tin-pass", false, Reason::bad_password},  // only a space has words of its own
      {"p@ss!word", false, kAccepted},
      {"名字名字", false, Reason::bad_password},
      {"abcdefghijklmnopqrstu", false, Reason::bad_password},  // 21: too long for both
      {"", false, Reason::bad_password},
  };
  for (const Case& c : cases) {
    // Both checks return a refusal or nothing. For the name just acceptance is compared, for the
    // password the exact reason.
    EXPECT_EQ(!modules::account::check_account_name(c.text).has_value(), c.name_ok) << c.text;
    EXPECT_EQ(modules::account::check_password(c.text), c.password) << c.text;
  }
}

}  // namespace
}  // namespace court::localservice
