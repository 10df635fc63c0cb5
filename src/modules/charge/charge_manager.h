// ChargeManager: the client's side of the store. It shows the build's store team's
// products, sells one through the payment channel, keeps the receipt in device
// storage until the service has redeemed it (ok or already_redeemed), and sends a
// kept receipt again after a timeout and on the next entry into a zone, so a paid
// purchase is never lost.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"
#include "engine/scheduler.h"
#include "modules/charge/charge_cfg.h"
#include "platform/device_storage.h"
#include "platform/payment_channel.h"
#include "service/game_service.h"

namespace court::modules::charge {

// The device-storage key of the receipts not yet redeemed (one a line).
inline constexpr std::string_view kKeptReceiptsKey = "charge.receipts";
// How long after a timed-out redemption the receipt is sent again.
inline constexpr int64_t kResendDelayMs = 5000;

// How a purchase ended, as the top-up screen shows it.
struct ChargeResult {
  enum class Kind { redeemed, already_redeemed, refused, cancelled, failed };
  Kind kind = Kind::failed;
  std::optional<service::ChargeRedeemReply> reply;  // redeemed
  service::Reason reason = service::Reason::service_fault;  // refused (timeout: kept and sent again)
};
using ChargeDone = std::function<void(const ChargeResult&)>;

class ChargeManager {
 public:
  explicit ChargeManager(common::FeatureContext& context);
  ~ChargeManager();
  ChargeManager(const ChargeManager&) = delete;
  ChargeManager& operator=(const ChargeManager&) = delete;

  // The catalogue (read on first use; null when it does not read).
  const ChargeCfg* cfg();
  // The build's store team: the payment channel's ("" without one).
  std::string team() const;
  // The products the top-up screen lists: the team's, in `idx` order.
  std::vector<const ChargeProduct*> products();
  // Tiers the service reported as bought by the role in this run of the client.
  const std::set<std::string>& tiers_bought() const { return tiers_bought_; }

  // Sells a product of the team and redeems its receipt. Without a login in a zone,
  // a channel, or with an id the team does not sell, an error and nothing is sold.
  Status buy(const std::string& product_id, ChargeDone done);
  // Sends the last receipt of this run again (whether or not it is still kept).
  Status redeem_last_again(ChargeDone done);
  // Receipts kept on the device, oldest first.
  std::vector<std::string> kept_receipts() const;

 private:
  void redeem(const std::string& receipt, ChargeDone done);
  void keep(const std::string& receipt);
  void drop(const std::string& receipt);
  // Sends every kept receipt again (each answer handled as any redemption's).
  void resend_kept();
  void watch_entry();

  common::FeatureContext& context_;
  std::optional<ChargeCfg> cfg_;
  bool cfg_tried_ = false;
  std::set<std::string> tiers_bought_;
  std::set<std::string> in_flight_;  // receipts sent and not answered yet
  std::string last_receipt_;
  int64_t seen_role_ = 0;  // the role in play when the entry watch looked last
  engine::TimerId entry_timer_ = 0;
  std::vector<engine::TimerId> resend_timers_;
};

// The verbs of the run step `ask`: charge PRODUCT, charge_again.
void register_charge_ask_verbs(common::AskVerbs& verbs);

}  // namespace court::modules::charge
