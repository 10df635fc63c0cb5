// What the account-security popups and the account-platform panel declare.
#pragma once

#include "common/feature_registry.h"

namespace court::login {

// Layouts, the view classes (the router opens them with the client's SecurityPopups,
// found on the feature context), and their words.
void register_account_security(common::FeatureRegistry& registry);

}  // namespace court::login
