// The build's payment channel, as a stand-in: it sells a product id of its store team
// for a role and answers on the scheduler with a signed receipt, a cancel or a
// failure. Receipts are signed with HMAC-SHA256 under a key file of the channel's own
// (never the login-ticket key), which the game service reads to check them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/random.h"
#include "base/result.h"
#include "engine/scheduler.h"
#include "platform/platform_ticket.h"

namespace court::platform {

inline constexpr size_t kPurchaseIdBytes = 16;

// What a receipt says: who sold what to whom, once (the purchase id), when.
struct Receipt {
  std::string team;
  std::string product_id;
  int64_t role_id = 0;
  std::string purchase_id;  // 32 hex digits from the secure source
  int64_t time = 0;         // unix seconds of the sale
  bool operator==(const Receipt&) const = default;
};

// The signing key: 32 bytes of a file of its own. Never printed.
using ReceiptKey = TicketKey;

// "team|product|role|purchase|time|mac", the mac (64 hex digits) over the rest. A team
// or product id holding '|' or a control character cannot be signed (empty result).
std::string sign_receipt(const ReceiptKey& key, const Receipt& receipt);

// The fields of a receipt text and its mac, read without the key (the fuzz target's
// reader): an error names what does not fit.
struct ReceiptText {
  Receipt receipt;
  std::string_view body;  // the signed part, within the text read
  std::string_view mac;
};
Result<ReceiptText> read_receipt(std::string_view text);

enum class ReceiptFault { malformed, forged };
struct ReceiptCheck {
  bool ok = false;
  ReceiptFault fault = ReceiptFault::malformed;
  Receipt receipt;
};
// A receipt whose signature holds (compared in constant time). Whether it was redeemed
// before, and whether its team, product and role fit, is the redeemer's to decide.
ReceiptCheck verify_receipt(const ReceiptKey& key, std::string_view text);

struct PaymentSettings {
  std::string team;      // the store team it sells for
  std::string key_path;  // the key file, made on first use (mode 0600)
  int64_t answer_delay_ms = 0;
};

enum class SaleOutcome { receipt, cancelled, failed };
struct SaleAnswer {
  SaleOutcome outcome = SaleOutcome::failed;
  std::string receipt;  // SaleOutcome::receipt only
};

class PaymentChannel {
 public:
  PaymentChannel(engine::Scheduler& scheduler, PaymentSettings settings, Random& secure);

  const std::string& team() const { return settings_.team; }
  // The phone's store turns the next sale down (the player cancels it, or the store
  // fails it); later sales go through again.
  void spoil_next_sale(SaleOutcome outcome) { spoiled_ = outcome; }

  // Sells `product_id` of the channel's team to `role_id`; the answer arrives on the
  // scheduler after the call returns. Whether the product is the team's is the game
  // service's to decide when it redeems the receipt.
  void sell(const std::string& product_id, int64_t role_id, std::function<void(const SaleAnswer&)> done);

 private:
  engine::Scheduler& scheduler_;
  PaymentSettings settings_;
  Random& secure_;
  std::optional<ReceiptKey> key_;
  std::optional<SaleOutcome> spoiled_;
};

}  // namespace court::platform
