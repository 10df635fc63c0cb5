// The payment channel stand-in: its receipts (signed, read, checked), its sales on
// the scheduler, the store's spoiled sale, and its key file.
#include "platform/payment_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "base/clock.h"
#include "platform/temp_folder.h"

namespace court::platform {
namespace {

// Checks receipts on two levels: as text signed, read and verified under a fixed key, and as the
// answer to a sale made through a PaymentChannel. The first level starts from the valid fields
// here and from texts that each break the form. On the second, the fixture's sell() starts a sale
// and ticks the scheduler until the answer comes. The channel and the tests meet in the key file
// at key_path(): the channel makes it at the first sale, and the test then loads the same key to
// verify what was sold.
const Receipt kReceipt{"charge_team_test", "velm.dev.1001", 42, std::string(32, 'a'), 1767225600};

TEST(Receipts, ASignedReceiptReadsBackAndAnyChangeBreaksIt) {
  const ReceiptKey key{std::string(32, 'k')};
  const std::string text = sign_receipt(key, kReceipt);
  ASSERT_FALSE(text.empty());
  ReceiptCheck ok = verify_receipt(key, text);
  ASSERT_TRUE(ok.ok);
  EXPECT_EQ(ok.receipt, kReceipt);
  EXPECT_FALSE(verify_receipt(ReceiptKey{std::string(32, 'j')}, text).ok) << "another key";
  // Every single changed character either breaks the form or the signature.
  for (size_t i = 0; i < text.size(); ++i) {
    std::string changed = text;
    // A character that is already '1' becomes '2', so the text really changes in each round.
    // Writing '1' over '1' would leave a valid receipt and fail the check.
    changed[i] = changed[i] == '1' ? '2' : '1';
    EXPECT_FALSE(verify_receipt(key, changed).ok) << "position " << i;
  }
}

TEST(Receipts, TheReaderNamesWhatDoesNotFit) {
  const ReceiptKey key{std::string(32, 'k')};
  // 64 hex digits have the form of a signature, so a row that uses them whole fails on another
  // field and not on this one.
  const std::string mac(64, '0');
  // The fields stand in the order team, product id, role, purchase id, time, signature, and the
  // error names the one that does not fit. Roles 0 and -1 are refused alike, the purchase id takes
  // lower-case hex digits, and 1e3 does not count as a whole number. The 600 bytes hold no '|' and
  // still get the error about length, so the length is looked at before the fields are counted.
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "a receipt has six fields joined by '|'"},
      {"a|b|c", "a receipt has six fields joined by '|'"},
      {"|p|1|" + std::string(32, 'a') + "|0|" + mac, "the receipt's team is not a code"},
      {"t|p\x01|1|" + std::string(32, 'a') + "|0|" + mac, "the receipt's product id is not an id"},
      {"t|p|0|" + std::string(32, 'a') + "|0|" + mac, "the receipt's role is not an id"},
      {"t|p|-1|" + std::string(32, 'a') + "|0|" + mac, "the receipt's role is not an id"},
      {"t|p|1|" + std::string(31, 'a') + "|0|" + mac, "the receipt's purchase id is not 32 hex digits"},
      {"t|p|1|" + std::string(32, 'A') + "|0|" + mac, "the receipt's purchase id is not 32 hex digits"},
      {"t|p|1|" + std::string(32, 'a') + "|1e3|" + mac, "the receipt's time is not a whole number"},
      {"t|p|1|" + std::string(32, 'a') + "|0|" + mac.substr(1), "the receipt's signature is not 64 hex digits"},
      {std::string(600, 'x'), "a receipt is at most 512 bytes"},
  };
  for (const Case& c : cases) {
    auto r = read_receipt(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().message, c.error) << c.text;
    // The verifier has to refuse whatever the reader refuses, so a text of the wrong form has no
    // second way in.
    EXPECT_FALSE(verify_receipt(key, c.text).ok);
  }
  // What cannot be read back is never signed.
  for (Receipt bad : {Receipt{"t|x", "p", 1, std::string(32, 'a'), 0}, Receipt{"t", "p\n", 1, std::string(32, 'a'), 0},
                      Receipt{"t", "p", 0, std::string(32, 'a'), 0}, Receipt{"t", "p", 1, "short", 0}}) {
    // The four receipts spoil the team, the product id, the role and the purchase id in turn. A
    // team of "t|x" would add a separator, and the text would read back as seven fields instead of
    // six.
    EXPECT_EQ(sign_receipt(key, bad), "");
  }
}

// Each test has a folder of its own and so a key file of its own, which is not there until a sale
// or the test itself makes it.
class ChannelTest : public ::testing::Test {
 protected:
  // The result stays empty when no answer came within ten ticks of 10 ms, so callers assert on it
  // before they read the outcome.
  std::optional<SaleAnswer> sell(PaymentChannel& channel, const std::string& product) {
    std::optional<SaleAnswer> got;
    // The callback writes to a local by reference, so the answer has to come while this call is
    // still ticking.
    channel.sell(product, 42, [&](const SaleAnswer& a) { got = a; });
    EXPECT_FALSE(got) << "the answer comes on the scheduler, after the call";
    for (int i = 0; i < 10 && !got; ++i) {
      clock_.advance_ms(10);
      scheduler_.tick();
    }
    return got;
  }
  std::string key_path() const { return (temp_.path() / "charge_receipt.key").string(); }

  // The second number is what the sale test expects as the receipt's time, although sell() has
  // moved the clock by some milliseconds by then.
  ManualClock clock_{0, 1767225600};
  engine::Scheduler scheduler_{clock_};
  testing::TempDir temp_{"court_pay_"};
  SecureRandom secure_;
};

TEST_F(ChannelTest, ASaleIsSignedUnderTheChannelsOwnKeyMadeOnFirstUseOwnerOnly) {
  PaymentChannel channel(scheduler_, {"charge_team_test", key_path(), 0}, secure_);
  EXPECT_FALSE(std::filesystem::exists(key_path())) << "made on first use, not before";
  auto a = sell(channel, "velm.dev.1003");
  ASSERT_TRUE(a);
  ASSERT_EQ(a->outcome, SaleOutcome::receipt);
  struct stat st {};
  ASSERT_EQ(::stat(key_path().c_str(), &st), 0);
  // The mask drops the file-type bits of st_mode, so just the permissions are compared: read and
  // write for the owner, nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  // The file exists by now, so this reads back the channel's key. A newly made key would fail the
  // signature check below.
  auto key = load_or_make_ticket_key(key_path());
  ASSERT_TRUE(key.ok());
  ReceiptCheck check = verify_receipt(*key, a->receipt);
  ASSERT_TRUE(check.ok);
  EXPECT_EQ(check.receipt.team, "charge_team_test");
  EXPECT_EQ(check.receipt.product_id, "velm.dev.1003");
  EXPECT_EQ(check.receipt.role_id, 42);
  EXPECT_EQ(check.receipt.time, 1767225600);
  // The key itself, raw or in hex, shows nowhere in the receipt.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  // The high four bits give the first digit and the low four the second: 0x6b becomes "6b".
  // unsigned char keeps bytes from 0x80 up from turning into negative indexes.
  for (unsigned char c : key->bytes) hex += std::string{kHex[c >> 4], kHex[c & 15]};
  EXPECT_EQ(a->receipt.find(key->bytes), std::string::npos);
  EXPECT_EQ(a->receipt.find(hex), std::string::npos);
  // Each sale has a purchase id of its own.
  auto b = sell(channel, "velm.dev.1003");
  ASSERT_TRUE(b);
  // Product and role are the same in both sales, so the purchase id is what tells them apart.
  EXPECT_NE(verify_receipt(*key, b->receipt).receipt.purchase_id, check.receipt.purchase_id);
}

TEST_F(ChannelTest, TheStoreSpoilsTheNextSaleOnly) {
  PaymentChannel channel(scheduler_, {"charge_team_test", key_path(), 0}, secure_);
  for (SaleOutcome spoiled : {SaleOutcome::cancelled, SaleOutcome::failed}) {
    // The setting is spent by one sale: a gets the spoiled outcome, and b on the same channel gets
    // a receipt again. The channel lives through both rounds, so it can also be spoiled a second
    // time.
    channel.spoil_next_sale(spoiled);
    auto a = sell(channel, "velm.dev.1001");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->outcome, spoiled);
    EXPECT_EQ(a->receipt, "");
    auto b = sell(channel, "velm.dev.1001");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->outcome, SaleOutcome::receipt);
  }
}

TEST_F(ChannelTest, AKeyFileOfAnotherLengthFailsTheSale) {
  { std::ofstream(key_path()) << "short"; }
  // The stream above is a temporary that closes at the end of its statement, so the five bytes are
  // written before the channel looks for its key.
  PaymentChannel channel(scheduler_, {"charge_team_test", key_path(), 0}, secure_);
  auto a = sell(channel, "velm.dev.1001");
  ASSERT_TRUE(a);
  // Five bytes are not the 32 of a key. The caller learns of it through the ordinary answer, as a
  // failed sale.
  EXPECT_EQ(a->outcome, SaleOutcome::failed);
}

}  // namespace
}  // namespace court::platform
