// Tickets of the account platform: a signed-in account's proof, signed with a key
// that the platform and the game service share (HMAC-SHA256), so the service needs
// no call back to the platform and accepts no bare account id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace court::platform {

inline constexpr size_t kTicketKeyBytes = 32;
inline constexpr int64_t kTicketLifetimeSeconds = 5 * 60;

// The shared key, 32 bytes. Never printed.
struct TicketKey {
  std::string bytes;
};

// Reads the key file, or makes it from the secure source when it is missing
// (owner-only, mode 0600). A file of another length is an error with its path.
Result<TicketKey> load_or_make_ticket_key(const std::string& path);

// What a ticket says once its signature holds.
struct TicketClaims {
  int64_t account_id = 0;
  int64_t expires = 0;  // unix seconds
  std::string nonce;    // 32 hex digits, never the same twice
};

// "id.expires.nonce.mac", the mac over the first three fields.
std::string sign_ticket(const TicketKey& key, const TicketClaims& claims);
// A fresh ticket for `account_id`, valid for kTicketLifetimeSeconds from `now`.
std::string issue_ticket(const TicketKey& key, int64_t account_id, int64_t now);

enum class TicketFault { malformed, forged, expired };
// The claims of a ticket whose signature (compared in constant time) holds and which
// has not expired at `now`. Whether its nonce was seen before is the verifier's to keep.
struct TicketCheck {
  bool ok = false;
  TicketFault fault = TicketFault::malformed;
  TicketClaims claims;
};
TicketCheck verify_ticket(const TicketKey& key, std::string_view ticket, int64_t now);

// HMAC-SHA256 of `message` under `key`, as hex; for digests of short secrets (codes)
// that a copy of a file must not reveal by trying every value.
std::string keyed_digest(const TicketKey& key, std::string_view message);
// Equality of two strings in time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b);

// Creates `path` empty and owner-only (0600) if it does not exist, so that the SQLite
// file opened on it later is never readable by others. An existing file is left alone.
Status create_owner_only(const std::string& path);

}  // namespace court::platform
