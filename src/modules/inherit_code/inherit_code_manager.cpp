// The inherit-code requests and the popups over the hub.
#include "modules/inherit_code/inherit_code_manager.h"

#include <algorithm>

#include "base/random.h"
#include "modules/inherit_code/inherit_rules.h"

namespace court::modules::inherit_code {

// Sends the issue, current-pair and redeem requests under the login's session token, and owns the
// popups it opens over the scene. Each request fetches the token first; without one the callback
// hears unknown_session and the service hears nothing. A redeem also moves a secret through device
// storage: pending before the send, quick-login after acceptance. Closed popups pass from open_ to
// retired_ and are destroyed by a later sweep, so a handler may close its own view and go on
// running.
std::vector<std::string> inherit_word_keys() { return {std::string(kEmptyEntry), std::string(kOffer), std::string(kNoPair)}; }

InheritCodeManager::InheritCodeManager(service::GameService& service, platform::DeviceStorage& device,
                                       engine::Scene& scene, InheritHooks hooks)
    : service_(service), device_(device), scene_(scene), hooks_(std::move(hooks)) {}

InheritCodeManager::~InheritCodeManager() {
  // The popups hold a reference to this manager, so they are closed while its members still exist.
  for (auto& v : open_) v->close();
}

std::optional<std::string> InheritCodeManager::session_token() const {
  if (!hooks_.session) return std::nullopt;
  auto s = hooks_.session();
  if (!s) return std::nullopt;
  return s->token;
}

void InheritCodeManager::message(const std::string& words) const {
  if (hooks_.message) hooks_.message(words);
}

void InheritCodeManager::issue(service::Callback<service::InheritPair> done) {
  auto token = session_token();
  if (!token) return done(service::Reason::unknown_session);
  service_.issue_inherit_code({*token}, [this, done = std::move(done)](const service::Answer<service::InheritPair>& a) {
    // The listener runs before done, because done may close the asking popup and open the next
    // one.
    if (a.ok() && issued_) issued_();
    done(a);
  });
}

void InheritCodeManager::current(service::Callback<service::CurrentInheritCode> done) {
  auto token = session_token();
  if (!token) return done(service::Reason::unknown_session);
  service_.current_inherit_code({*token}, std::move(done));
}

bool InheritCodeManager::redeem(std::string_view typed_id, std::string_view typed_code,
                                service::Callback<service::RedeemInheritReply> done) {
  std::string id = trim_typed(typed_id);
  std::string code = trim_typed(typed_code);
  // An entry of blanks only trims to empty and counts as missing. On false, done is not called, so
  // the caller undoes its own waiting state.
  if (id.empty() || code.empty()) return false;
  auto token = session_token();
  if (!token) {
    done(service::Reason::unknown_session);
    return true;
  }
  // The secret is on the device before the service hears of it: a kill after the
  // service's commit leaves a device that sends the same secret again and reaches the
  // same account.
  std::string secret;
  if (auto kept = device_.get(kPendingSecretKey)) {
    secret = *kept;
  } else {
    static constexpr char kHex[] = "0123456789abcdef";
    SecureRandom secure;
    // 32 bytes become 64 hex digits, high half first: 0xA7 gives "a7". The unsigned cast keeps a
    // negative char from giving a negative index.
    for (char b : secure.bytes(32)) {
      secret += kHex[static_cast<unsigned char>(b) >> 4];
      secret += kHex[static_cast<unsigned char>(b) & 15];
    }
    if (auto st = device_.set(kPendingSecretKey, secret); !st.ok()) {
      message(st.error().message);
      return true;
    }
  }
  service::RedeemInheritCodeRequest request{*token, std::move(id), std::move(code), secret};
  service_.redeem_inherit_code(
      request, [this, secret, done = std::move(done)](const service::Answer<service::RedeemInheritReply>& a) {
        if (a.ok()) {
          // The pending copy goes only after the quick-login copy is stored; if that write fails,
          // the secret is still kept under the pending key.
          Status st = platform::set_quick_login_secret(device_, secret);
          if (st.ok()) st = device_.remove(kPendingSecretKey);
          if (!st.ok()) message(st.error().message);
        }
        done(a);
        if (a.ok() && hooks_.redeemed) hooks_.redeemed(a.value());
      });
  return true;
}

void InheritCodeManager::sweep() {
  // A popup closed in its own handler may be running still: it goes one opening later.
  retired_.clear();
  // Moving a closed view out leaves a null in its slot; the erase below drops the nulls and keeps
  // the opening order that top() relies on.
  for (auto& v : open_) {
    if (!v->is_open()) retired_.push_back(std::move(v));
  }
  open_.erase(std::remove(open_.begin(), open_.end(), nullptr), open_.end());
}

Status InheritCodeManager::open(std::unique_ptr<common::View> view) {
  sweep();
  // A view that fails to open is not kept: it is destroyed on return.
  if (auto st = view->open(scene_); !st.ok()) return st;
  open_.push_back(std::move(view));
  return Status::success();
}

common::View* InheritCodeManager::top() const {
  // Searched from the latest opened, skipping views that have closed but await the next sweep.
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    if ((*it)->is_open()) return it->get();
  }
  return nullptr;
}

}  // namespace court::modules::inherit_code
