// The inherit-code feature's requests and state: issuing, the current pair, redeeming
// with a fresh device secret, and the popups it keeps open over the hub.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/view.h"
#include "platform/device_storage.h"
#include "service/game_service.h"

namespace court::engine {
class Scene;
}  // namespace court::engine

namespace court::modules::inherit_code {

inline constexpr std::string_view kHubWindow = "win_InheritCodeView";
inline constexpr std::string_view kRedeemWindow = "win_InheritCodeInheritView";
// The device-storage keys: the fresh secret a redeem sends (kept before it is sent),
// and the mark that the redeem was offered here once.
inline constexpr std::string_view kPendingSecretKey = "inherit.pending_secret";
inline constexpr std::string_view kOfferedKey = "inherit.offered";

// Words shown outside the layouts.
inline constexpr std::string_view kEmptyEntry = "inherit.empty_entry";
inline constexpr std::string_view kOffer = "inherit.offer";
inline constexpr std::string_view kNoPair = "inherit.no_pair";
std::vector<std::string> inherit_word_keys();

// What the feature needs of the client.
struct InheritHooks {
  // The login's session; none: nothing is sent.
  std::function<std::optional<service::Session>()> session;
  std::function<void(const std::string&)> message;
  // A redeem went through: the device's quick login now reaches `reply.account_name`
  // (the client logs in again with the device's new secret).
  std::function<void(const service::RedeemInheritReply& reply)> redeemed;
};

class InheritCodeManager {
 public:
  InheritCodeManager(service::GameService& service, platform::DeviceStorage& device, engine::Scene& scene,
                     InheritHooks hooks);
  ~InheritCodeManager();
  InheritCodeManager(const InheritCodeManager&) = delete;
  InheritCodeManager& operator=(const InheritCodeManager&) = delete;

  // Refused unknown_session without a login.
  void issue(service::Callback<service::InheritPair> done);
  void current(service::Callback<service::CurrentInheritCode> done);
  // Sends the typed pair (blanks at either end dropped) with the device's fresh secret,
  // stored before the request leaves; false when a field is empty (nothing is sent).
  // Accepted: the fresh secret becomes the device's quick-login secret.
  bool redeem(std::string_view typed_id, std::string_view typed_code,
              service::Callback<service::RedeemInheritReply> done);

  // Opens a popup over the scene and keeps it until it closes.
  Status open(std::unique_ptr<common::View> view);
  // The topmost popup open, or null.
  common::View* top() const;
  // Hears each pair issued here (the hub shows its view row from then on).
  void on_issued(std::function<void()> listener) { issued_ = std::move(listener); }

  const InheritHooks& hooks() const { return hooks_; }
  void message(const std::string& words) const;

 private:
  std::optional<std::string> session_token() const;
  void sweep();

  service::GameService& service_;
  platform::DeviceStorage& device_;
  engine::Scene& scene_;
  InheritHooks hooks_;
  std::function<void()> issued_;
  std::vector<std::unique_ptr<common::View>> open_;
  std::vector<std::unique_ptr<common::View>> retired_;
};

}  // namespace court::modules::inherit_code
