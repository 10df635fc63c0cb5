// What the device keeps for the account platform: its automatic-login token, and the
// token a guest request is made with (kept before the request goes, so a repeated
// request after the app was killed answers the same guest). Tokens only: a password
// is never kept on the device.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/device_storage.h"

namespace court::platform {

std::optional<std::string> kesta_token(const DeviceStorage& storage);
Status set_kesta_token(DeviceStorage& storage, std::string_view token);
Status forget_kesta_token(DeviceStorage& storage);

// The guest request's token: the one kept, else a fresh one, kept first.
Result<std::string> kesta_guest_token(DeviceStorage& storage);
Status forget_kesta_guest_token(DeviceStorage& storage);

}  // namespace court::platform
