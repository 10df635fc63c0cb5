// Argon2id through libsodium.
#include "platform/password_hash.h"

#include <sodium.h>

namespace court::platform {

namespace {

// Hashes and verifies passwords with Argon2id, and makes random secrets and the digests they can
// be stored under. The functions that hash, verify or draw random bytes first run the library's
// one-time initialisation through this helper.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;  // idempotent; set once per process
  return ready;
}

std::string to_hex(const unsigned char* bytes, size_t n) {
  // sodium_bin2hex also writes a terminating zero, so the buffer has one extra byte, dropped again
  // below.
  std::string hex(n * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, n);
  hex.pop_back();
  return hex;
}

}  // namespace

HashCost HashCost::interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

HashCost HashCost::lowest() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

std::optional<std::string> hash_password(std::string_view password, const HashCost& cost) {
  if (!sodium_ready()) return std::nullopt;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.ops, cost.mem_bytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return std::nullopt;
  }
  // The encoded text holds the salt and cost as well, so verify_password() needs nothing else and
  // older hashes still verify after the cost changes.
  return std::string(out);
}

bool verify_password(std::string_view encoded_hash, std::string_view password) {
  if (!sodium_ready()) return false;
  std::string h(encoded_hash);  // needs a terminated string
  return crypto_pwhash_str_verify(h.c_str(), password.data(), password.size()) == 0;
}

std::string new_secret() {
  sodium_ready();
  unsigned char buf[32];
  randombytes_buf(buf, sizeof buf);
  // 32 random bytes become 64 hex characters.
  return to_hex(buf, sizeof buf);
}

// Unsalted and unkeyed, so equal secrets give equal digests and a stored digest can be looked up
// directly. This fast hash suits long random secrets, not passwords.
std::string secret_digest(std::string_view secret) {
  sodium_ready();
  unsigned char out[crypto_generichash_BYTES];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                     nullptr, 0);
  return to_hex(out, sizeof out);
}

}  // namespace court::platform
