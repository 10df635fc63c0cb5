// The payment channel stand-in and its receipts.
#include "platform/payment_channel.h"

#include <charconv>
#include <vector>

namespace court::platform {

namespace {

// Makes and checks one-line sale receipts, and plays a store that hands them out. A sale loads the
// signing key when first needed, fills in a Receipt, signs the text of its five fields and answers
// through the scheduler. Checking goes the other way: the text is split, its fields are tested,
// and the digest is recomputed over the text as received. Signing and reading share the checks on
// team, product and purchase id, which keep the separator out of those fields.
constexpr char kSep = '|';
constexpr size_t kMacHex = 64;

// Bytes are taken as unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they would be
// negative and fall below 0x20.
bool signable(std::string_view s) {
  if (s.empty() || s.size() > 128) return false;
  for (unsigned char c : s) {
    if (c == kSep || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool is_hex(std::string_view s, size_t n) {
  if (s.size() != n) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Eighteen digits stay below 10^18, so the value fits int64_t. A leading zero is refused except in
// "0" itself: "70" passes and "070" does not, which leaves one spelling per number.
bool whole(std::string_view s, int64_t& out) {
  if (s.empty() || s.size() > 18 || (s.size() > 1 && s[0] == '0')) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

std::string hex_of(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string body_of(const Receipt& r) {
  std::string s = r.team;
  for (const std::string& part : {r.product_id, std::to_string(r.role_id), r.purchase_id, std::to_string(r.time)}) {
    s += kSep;
    s += part;
  }
  return s;
}

}  // namespace

std::string sign_receipt(const ReceiptKey& key, const Receipt& receipt) {
  if (!signable(receipt.team) || !signable(receipt.product_id) || receipt.role_id <= 0 ||
      !is_hex(receipt.purchase_id, kPurchaseIdBytes * 2) || receipt.time < 0) {
    return {};
  }
  std::string body = body_of(receipt);
  return body + kSep + keyed_digest(key, body);
}

Result<ReceiptText> read_receipt(std::string_view text) {
  if (text.size() > 512) return Error("a receipt is at most 512 bytes");
  std::vector<std::string_view> parts;
  size_t from = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The round at i == text.size() closes the last field; that test comes first so that text[i]
    // is not read past the end.
    if (i == text.size() || text[i] == kSep) {
      parts.push_back(text.substr(from, i - from));
      from = i + 1;
    }
  }
  if (parts.size() != 6) return Error("a receipt has six fields joined by '|'");
  ReceiptText out;
  if (!signable(parts[0])) return Error("the receipt's team is not a code");
  if (!signable(parts[1])) return Error("the receipt's product id is not an id");
  if (!whole(parts[2], out.receipt.role_id) || out.receipt.role_id <= 0) return Error("the receipt's role is not an id");
  if (!is_hex(parts[3], kPurchaseIdBytes * 2)) return Error("the receipt's purchase id is not 32 hex digits");
  if (!whole(parts[4], out.receipt.time)) return Error("the receipt's time is not a whole number");
  if (!is_hex(parts[5], kMacHex)) return Error("the receipt's signature is not 64 hex digits");
  out.receipt.team = std::string(parts[0]);
  out.receipt.product_id = std::string(parts[1]);
  out.receipt.purchase_id = std::string(parts[3]);
  // Cuts off the mac and the separator before it, 65 characters. Body and mac are views into the
  // caller's text, which must outlive them.
  out.body = text.substr(0, text.size() - kMacHex - 1);
  out.mac = parts[5];
  return out;
}

ReceiptCheck verify_receipt(const ReceiptKey& key, std::string_view text) {
  ReceiptCheck check;
  auto read = read_receipt(text);
  if (!read.ok()) return check;
  if (!same_secret(keyed_digest(key, read->body), read->mac)) {
    check.fault = ReceiptFault::forged;
    return check;
  }
  check.ok = true;
  check.receipt = std::move(read->receipt);
  return check;
}

PaymentChannel::PaymentChannel(engine::Scheduler& scheduler, PaymentSettings settings, Random& secure)
    : scheduler_(scheduler), settings_(std::move(settings)), secure_(secure) {}

void PaymentChannel::sell(const std::string& product_id, int64_t role_id, std::function<void(const SaleAnswer&)> done) {
  SaleAnswer answer;
  // A spoiled outcome is used up by one sale, which touches neither the key nor the random source.
  if (spoiled_) {
    answer.outcome = *spoiled_;
    spoiled_.reset();
  } else {
    // A key that fails to load leaves key_ empty: this sale ends as failed and the next one tries
    // the file again.
    if (!key_) {
      if (auto key = load_or_make_ticket_key(settings_.key_path); key.ok()) key_ = std::move(key).value();
    }
    Receipt r{settings_.team, product_id, role_id, hex_of(secure_.bytes(kPurchaseIdBytes)),
              scheduler_.clock().unix_seconds()};
    if (key_) answer.receipt = sign_receipt(*key_, r);
    answer.outcome = answer.receipt.empty() ? SaleOutcome::failed : SaleOutcome::receipt;
  }
  scheduler_.after(settings_.answer_delay_ms, [answer = std::move(answer), done = std::move(done)] { done(answer); });
}

}  // namespace court::platform
