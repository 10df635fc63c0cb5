// The account platform's entries in device storage.
#include "platform/kesta_device.h"

#include "platform/password_hash.h"

namespace court::platform {

namespace {
// Keeps two tokens in device storage under separate keys, so forgetting one leaves the other in
// place.
constexpr std::string_view kTokenKey = "kesta.auto_token";
constexpr std::string_view kGuestKey = "kesta.guest_token";
}  // namespace

std::optional<std::string> kesta_token(const DeviceStorage& storage) { return storage.get(kTokenKey); }
Status set_kesta_token(DeviceStorage& storage, std::string_view token) { return storage.set(kTokenKey, token); }
Status forget_kesta_token(DeviceStorage& storage) { return storage.remove(kTokenKey); }

Result<std::string> kesta_guest_token(DeviceStorage& storage) {
  // A kept token is returned unchanged. A fresh one is returned only after it is stored; if
  // storing fails, the caller gets the error and has no token to send.
  if (auto kept = storage.get(kGuestKey)) return *kept;
  std::string token = new_secret();
  if (auto st = storage.set(kGuestKey, token); !st.ok()) return st.error();
  return token;
}

Status forget_kesta_guest_token(DeviceStorage& storage) { return storage.remove(kGuestKey); }

}  // namespace court::platform
