// The local service's account-security tables (schema step 4 of ServiceStore): bound
// phone and e-mail, verification codes kept by keyed digest, password recoveries, and
// the account platform's links and used ticket nonces. Every write runs in one
// transaction; no rules live here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

struct Bindings {
  std::string phone;  // empty: none
  std::string email;  // empty: none
};

// The newest code of an account for a purpose that is not spent.
struct CodeRow {
  int64_t id = 0;
  std::string destination;
  std::string digest;
  int64_t expires = 0;
  int tries = 0;
};

enum class BindingKind { phone, email };

class SecurityStore {
 public:
  explicit SecurityStore(platform::SqliteDb& db) : db_(&db) {}

  Result<Bindings> bindings(int64_t account_id);
  // When a code last went to `destination` (any account, any purpose), if ever.
  Result<std::optional<int64_t>> last_sent_to(std::string_view destination);
  // Stores a code's digest and voids the account's older codes for the purpose.
  Status insert_code(int64_t account_id, std::string_view purpose, std::string_view destination,
                     std::string_view digest, int64_t sent, int64_t expires);
  Result<std::optional<CodeRow>> live_code(int64_t account_id, std::string_view purpose);
  // A wrong try: the code is spent once it has had `max_tries` of them.
  Status count_wrong_try(int64_t code_id, int max_tries);

  // The new password hash, the code spent (if one) and the sessions ended (all but
  // `keep_session`, if one), together.
  Status set_password(int64_t account_id, std::string_view password_hash, std::optional<int64_t> spend_code,
                      std::optional<std::string_view> keep_session);
  // Binds the phone or the e-mail address and spends the code, together.
  Status bind(int64_t account_id, BindingKind kind, std::string_view value, int64_t spend_code);
  Status record_recovery(int64_t account_id, int64_t at);

  // Ends a session by its token's digest.
  Status end_session(std::string_view token_digest);

  // Marks a ticket nonce used (forgetting the expired ones): false if it was used before.
  Result<bool> use_nonce(std::string_view nonce, int64_t expires, int64_t now);
  // The game account linked to a platform account, made (without a password) on first use.
  Result<int64_t> linked_account(int64_t platform_id);

 private:
  platform::SqliteDb* db_;
};

}  // namespace court::localservice
