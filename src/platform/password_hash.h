// Slow salted password hashes (Argon2id) and digests of device secrets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace court::platform {

// The cost of one password hash. The defaults are libsodium's interactive limits;
// tests lower them through the service settings.
struct HashCost {
  uint64_t ops = 2;                      // crypto_pwhash_OPSLIMIT_INTERACTIVE
  size_t mem_bytes = 64u * 1024 * 1024;  // crypto_pwhash_MEMLIMIT_INTERACTIVE
  static HashCost interactive();
  static HashCost lowest();              // the smallest the algorithm allows
};

// An encoded Argon2id hash with its own salt and cost, or nothing if hashing failed
// (out of memory).
std::optional<std::string> hash_password(std::string_view password, const HashCost& cost);
bool verify_password(std::string_view encoded_hash, std::string_view password);

// A fresh random secret: 32 bytes from the system's secure source, as hex.
std::string new_secret();
// Hex digest of a high-entropy secret, for lookups: the store never holds the secret.
std::string secret_digest(std::string_view secret);

}  // namespace court::platform
