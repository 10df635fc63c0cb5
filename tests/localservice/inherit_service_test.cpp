// Inherit codes in the local service: the form of a pair, only the newest valid, the
// code sealed on disk, redeem rules, the lock, and what a redeem moves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "localservice/service_fixture.h"
#include "modules/inherit_code/inherit_rules.h"

namespace court::localservice::testing {
namespace {

using service::GameService;
using service::InheritPair;
using service::Reason;
namespace rules = modules::inherit_code;

// Tests play several devices against one service. A device is a secret from new_device(), and
// logging in with it yields the session that the requests carry.
class InheritTest : public ServiceFixture {
 protected:
  void SetUp() override {
    // The clock is set before the service starts, so its first reading is already the fixed time.
    clock_.set_unix_seconds(1798214400);
    start();
  }
  service::Answer<InheritPair> issue(const std::string& session) {
    return ask(&GameService::issue_inherit_code, service::SessionRequest{session});
  }
  // An empty result means that no pair stands. A refused request also comes back empty, but marks
  // the test as failed first.
  std::optional<InheritPair> current(const std::string& session) {
    auto got = ask(&GameService::current_inherit_code, service::SessionRequest{session});
    EXPECT_TRUE(got.ok());
    return got.ok() ? got.value().pair : std::nullopt;
  }
  service::Answer<service::RedeemInheritReply> redeem(const std::string& session, const std::string& id,
                                                       const std::string& code, const std::string& fresh) {
    return ask(&GameService::redeem_inherit_code, service::RedeemInheritCodeRequest{session, id, code, fresh});
  }
  // A device's quick login: its session.
  std::string device_session(const std::string& secret) {
    // A failed login is recorded here and gives an empty session, so the caller runs on and fails
    // at its next request.
    auto r = quick(secret);
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value().session : "";
  }
  // Probes with a request that needs a session; a refusal for whatever reason counts as not alive.
  bool alive(const std::string& session) {
    return ask(&GameService::chosen_zone, service::SessionRequest{session}).ok();
  }
};

TEST_F(InheritTest, APairHasItsFormAndOnlyTheNewestIsValid) {
  const std::string owner = device_session(new_device());
  EXPECT_FALSE(current(owner).has_value());
  auto first = issue(owner);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(rules::id_form(first.value().inherit_id)) << first.value().inherit_id;
  EXPECT_TRUE(rules::code_form(first.value().code));
  auto second = issue(owner);
  ASSERT_TRUE(second.ok());
  // A second issue makes a new id as well as a new code.
  EXPECT_NE(second.value().inherit_id, first.value().inherit_id);
  auto shown = current(owner);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->inherit_id, second.value().inherit_id);
  EXPECT_EQ(shown->code, second.value().code);

  // The redeeming device must be another one: the owner's own session would be refused with
  // own_inherit_code before showing anything about the old pair.
  const std::string other = device_session(new_device());
  auto old = redeem(other, first.value().inherit_id, first.value().code, new_device());
  ASSERT_FALSE(old.ok());
  EXPECT_EQ(old.reason(), Reason::bad_inherit_code);
  // Case ignored, outer blanks dropped.
  std::string lower = second.value().code;
  // The cast to unsigned char matters because tolower is undefined for negative char values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto ok = redeem(other, " " + second.value().inherit_id + " ", lower + " ", new_device());
  ASSERT_TRUE(ok.ok());
  // Used up.
  const std::string third = device_session(new_device());
  // A third device with a new secret asks, since an exact repeat by the device that redeemed is
  // answered as a success.
  EXPECT_EQ(redeem(third, second.value().inherit_id, second.value().code, new_device()).reason(),
            Reason::bad_inherit_code);
}

TEST_F(InheritTest, TheCodeIsSealedOnDiskAndTheKeyIsTheFeaturesOwn) {
  const std::string owner = device_session(new_device());
  auto pair = issue(owner);
  ASSERT_TRUE(pair.ok());
  const std::string key = (dir_ / "inherit_code.key").string();
  struct stat st {};
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  // st_mode also carries the file type, so the mask leaves just the permission bits: read and
  // write for the owner, nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The feature has a key of its own and does not share the one for platform tickets.
  EXPECT_NE(file_bytes(key), file_bytes((dir_ / "platform_ticket.key").string()));
  restart();
  // The code can be shown again only if the restarted service opens the sealed value with the key
  // kept on disk.
  EXPECT_EQ(current(owner)->code, pair.value().code) << "shown again after a restart";
  // The service is closed first so that the files are at rest when their bytes are read.
  service_.reset();
  // SQLite may hold recent writes in the write-ahead log, so searching the main file alone could
  // miss a plain code.
  const std::string bytes = file_bytes(db_path_) + file_bytes(db_path_ + "-wal");
  EXPECT_EQ(bytes.find(pair.value().code), std::string::npos);
}

TEST_F(InheritTest, RefusalsLookAlikeAndOwnPairsAreRefused) {
  const std::string owner = device_session(new_device());
  auto pair = issue(owner);
  ASSERT_TRUE(pair.ok());
  EXPECT_EQ(redeem(owner, pair.value().inherit_id, pair.value().code, new_device()).reason(),
            Reason::own_inherit_code);
  const std::string other = device_session(new_device());
  // A wrong code for a real id, a right code under an unknown id, and two empty strings: one
  // shared reason, so an answer does not tell whether the id exists.
  for (auto [id, code] : {std::pair{pair.value().inherit_id, std::string("ABCDEFGHJKMN")},
                          std::pair{std::string("1234567890"), pair.value().code}, std::pair{std::string(), std::string()}}) {
    EXPECT_EQ(redeem(other, id, code, new_device()).reason(), Reason::bad_inherit_code) << id;
  }
  // The pair is right here, so the refusal comes from the form of the fresh secret.
  EXPECT_EQ(redeem(other, pair.value().inherit_id, pair.value().code, "not-a-secret").reason(),
            Reason::unknown_device);
  EXPECT_EQ(redeem("no-session", pair.value().inherit_id, pair.value().code, new_device()).reason(),
            Reason::unknown_session);
}

TEST_F(InheritTest, FiveRefusalsWithinAnHourLockTheIdForAnHour) {
  const std::string owner = device_session(new_device());
  auto pair = issue(owner);
  ASSERT_TRUE(pair.ok());
  const std::string other = device_session(new_device());
  const std::string& id = pair.value().inherit_id;
  for (int i = 0; i < rules::kLockRefusals; ++i) {
    // The code has twelve letters but contains O, which code_form refuses; such refusals count
    // towards the lock all the same.
    EXPECT_EQ(redeem(other, id, "WRONGWRONGWR", new_device()).reason(), Reason::bad_inherit_code) << i;
    clock_.advance_ms(60 * 1000);
  }
  // The refusals fall at 0, 60, 120, 180 and 240 s. The loop's last step brings the clock to 300
  // s, one minute after the fifth.
  EXPECT_EQ(redeem(other, id, pair.value().code, new_device()).reason(), Reason::inherit_locked)
      << "even the right code while locked";
  // With a lock of 3600 s this adds 3480, reaching 3540 s after the fifth refusal, still inside
  // the lock.
  clock_.advance_ms((rules::kLockSeconds - 120) * 1000);
  EXPECT_EQ(redeem(other, id, pair.value().code, new_device()).reason(), Reason::inherit_locked);
  // Now 3660 s after the fifth. The two tries made during the lock did not prolong it, or this
  // redeem would be refused.
  clock_.advance_ms(120 * 1000);
  EXPECT_TRUE(redeem(other, id, pair.value().code, new_device()).ok()) << "the lock ends an hour after the fifth";
}

TEST_F(InheritTest, ARedeemMovesTheAccountToTheFreshSecret) {
  const std::string old_secret = new_device();
  const std::string owner = device_session(old_secret);
  auto owner_login = quick(old_secret);
  ASSERT_TRUE(owner_login.ok());
  const std::string owner_account = owner_login.value().account_name;
  // Issuing works after the second login with the same secret, so that login did not end the
  // owner's session; its end below is the redeem's doing.
  auto pair = issue(owner);
  ASSERT_TRUE(pair.ok());

  // Three secrets are in play: the owner's, the one the second device used until now, and the
  // fresh one it sends to take over the account.
  const std::string former = new_device();
  const std::string second = device_session(former);
  const std::string fresh = new_device();
  auto moved = redeem(second, pair.value().inherit_id, pair.value().code, fresh);
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(moved.value().account_name, owner_account);
  // The device did not hear the answer: the same request answers the same account.
  auto again = redeem(second, pair.value().inherit_id, pair.value().code, fresh);
  // The pair is used up by now, yet the same session, pair and fresh secret together get the first
  // answer again.
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().account_name, owner_account);

  EXPECT_FALSE(alive(owner)) << "the first device's session ended";
  EXPECT_FALSE(alive(second)) << "the second device's former session ended";
  // The first login with the fresh secret, which the redeem alone has tied to the owner's account.
  auto by_fresh = quick(fresh);
  ASSERT_TRUE(by_fresh.ok());
  EXPECT_EQ(by_fresh.value().account_name, owner_account);
  // The first device's secret no longer reaches the account: it is a new device now.
  auto by_old = quick(old_secret);
  ASSERT_TRUE(by_old.ok());
  EXPECT_NE(by_old.value().account_name, owner_account);
  auto by_former = quick(former);
  ASSERT_TRUE(by_former.ok());
  // The second device's earlier secret is not carried over: only the fresh one leads to the moved
  // account.
  EXPECT_NE(by_former.value().account_name, owner_account);
}

// These are plain functions of their arguments, so no service or fixture is started.
TEST(InheritRules, TypedValues) {
  // Blanks and tabs go from both ends, and letters become capitals.
  EXPECT_EQ(rules::normalise_code("  ab2c\t"), "AB2C");
  EXPECT_TRUE(rules::code_form("ABCDEFGHJKMN"));
  EXPECT_FALSE(rules::code_form("ABCDEFGHJKM0"));  // 0
  EXPECT_FALSE(rules::code_form("ABCDEFGHJKMO"));  // O
  EXPECT_FALSE(rules::code_form("ABCDEFGHJKMI"));  // I
  EXPECT_FALSE(rules::code_form("ABCDEFGHJKML"));  // L
  EXPECT_FALSE(rules::code_form("ABCDEFGHJKM1"));  // 1
  // Eleven characters; the form wants exactly the twelve of the accepted example.
  EXPECT_FALSE(rules::code_form("ABCDEFGHJKM"));
  EXPECT_TRUE(rules::id_form("1234567890"));
  EXPECT_FALSE(rules::id_form("123456789"));
  EXPECT_FALSE(rules::id_form("12345678a0"));
  EXPECT_TRUE(rules::equal_in_constant_time("ABC", "ABC"));
  EXPECT_FALSE(rules::equal_in_constant_time("ABC", "ABD"));
  // Unequal lengths compare as different even when one value begins with the other.
  EXPECT_FALSE(rules::equal_in_constant_time("ABC", "ABCD"));
  // The first two and last two characters stay, and the six between become stars.
  EXPECT_EQ(rules::mask("1234567890"), "12******90");
}

}  // namespace
}  // namespace court::localservice::testing
