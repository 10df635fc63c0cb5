// Ticket signing, the shared key file, keyed digests.
#include "platform/platform_ticket.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace court::platform {

namespace {

// Signs and checks dot-separated tickets with HMAC-SHA256 and keeps the key for them in a file.
// Issuing adds an expiry and a random nonce to the account id, and signing appends the hex mac of
// that text. Verifying splits the ticket, tests the form of its fields, recomputes the mac over
// the received text and then looks at the clock. The mac and the comparison are also offered on
// their own, as keyed_digest and same_secret. libsodium is initialised once, through a static that
// the key loading, mac and nonce code reach first.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string to_hex(const unsigned char* bytes, size_t n) {
  // sodium_bin2hex also writes a closing zero byte, so the buffer is one longer than the digits;
  // pop_back drops it.
  std::string hex(n * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, n);
  hex.pop_back();
  return hex;
}

std::string mac_hex(const TicketKey& key, std::string_view message) {
  sodium_ready();
  unsigned char out[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_state st;
  crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(key.bytes.data()), key.bytes.size());
  crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(message.data()), message.size());
  crypto_auth_hmacsha256_final(&st, out);
  return to_hex(out, sizeof out);
}

bool parse_int(std::string_view s, int64_t& out) {
  if (s.empty() || s.size() > 18) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool hex_of(std::string_view s, size_t n) {
  if (s.size() != n) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Empty fields are kept: "a..b" gives three parts and an empty string gives one, so the caller's
// count of parts shows a missing or extra dot.
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

}  // namespace

Status create_owner_only(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return Status::success();
    return Error(path + ": cannot create: " + std::strerror(errno));
  }
  ::close(fd);
  return Status::success();
}

Result<TicketKey> load_or_make_ticket_key(const std::string& path) {
  if (!sodium_ready()) return Error(path + ": the secure source is not available");
  // O_EXCL fails with EEXIST when the file is there, so an existing key is read further down and
  // not overwritten.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    TicketKey key;
    key.bytes.resize(kTicketKeyBytes);
    randombytes_buf(key.bytes.data(), key.bytes.size());
    bool written = ::write(fd, key.bytes.data(), key.bytes.size()) == static_cast<ssize_t>(key.bytes.size());
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
    // A partly written file is removed, or the next call would find it, try to read it as the key
    // and fail on its length.
    if (!written) {
      ::unlink(path.c_str());
      return Error(path + ": cannot write the key");
    }
    return key;
  }
  if (errno != EEXIST) return Error(path + ": cannot create: " + std::strerror(errno));
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error(path + ": cannot read the key");
  std::stringstream ss;
  ss << in.rdbuf();
  TicketKey key{ss.str()};
  if (key.bytes.size() != kTicketKeyBytes) {
    return Error(path + ": not a key file (" + std::to_string(key.bytes.size()) + " bytes, expected " +
                 std::to_string(kTicketKeyBytes) + ")");
  }
  return key;
}

std::string sign_ticket(const TicketKey& key, const TicketClaims& claims) {
  std::string body = std::to_string(claims.account_id) + "." + std::to_string(claims.expires) + "." + claims.nonce;
  return body + "." + mac_hex(key, body);
}

std::string issue_ticket(const TicketKey& key, int64_t account_id, int64_t now) {
  sodium_ready();
  unsigned char nonce[16];
  randombytes_buf(nonce, sizeof nonce);
  return sign_ticket(key, {account_id, now + kTicketLifetimeSeconds, to_hex(nonce, sizeof nonce)});
}

TicketCheck verify_ticket(const TicketKey& key, std::string_view ticket, int64_t now) {
  TicketCheck check;
  auto parts = split_dots(ticket);
  if (parts.size() != 4) return check;
  TicketClaims claims;
  if (!parse_int(parts[0], claims.account_id) || claims.account_id <= 0) return check;
  if (!parse_int(parts[1], claims.expires)) return check;
  if (!hex_of(parts[2], 32) || !hex_of(parts[3], crypto_auth_hmacsha256_BYTES * 2)) return check;
  claims.nonce = std::string(parts[2]);
  // The 2 stands for the dots between the three signed fields: "42", "1700000300" and a 32-digit
  // nonce make 2 + 10 + 32 + 2 = 46 characters.
  const std::string body(ticket.substr(0, parts[0].size() + parts[1].size() + parts[2].size() + 2));
  if (!same_secret(mac_hex(key, body), parts[3])) {
    check.fault = TicketFault::forged;
    return check;
  }
  // Expiry is judged after the signature, so a forged ticket is reported as forged even when its
  // time has passed. The expiry second itself is too late: a ticket issued at 1000 holds through
  // 1299 and fails at 1300.
  if (claims.expires <= now) {
    check.fault = TicketFault::expired;
    return check;
  }
  check.ok = true;
  check.claims = std::move(claims);
  return check;
}

std::string keyed_digest(const TicketKey& key, std::string_view message) { return mac_hex(key, message); }

bool same_secret(std::string_view a, std::string_view b) {
  // sodium_memcmp takes one length for both sides, so unequal lengths return early; the timing
  // hides where the contents differ, not the length.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace court::platform
