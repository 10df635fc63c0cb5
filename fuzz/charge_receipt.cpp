// Fuzz target: the payment channel's receipt reader, with what it reads signed again
// and checked.
#include "fuzz_support.h"
#include "platform/payment_channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace court;
  const std::string_view text = fuzz::as_text(data, size);
  fuzz::MemoryBound bound(size, 16);
  const platform::ReceiptKey key{std::string(32, 'k')};
  auto read = platform::read_receipt(text);
  if (!read.ok()) {
    fuzz::require(read.error().message.size() <= 512, "error message longer than 512 bytes");
    fuzz::require(!platform::verify_receipt(key, text).ok, "a receipt that does not read was accepted");
    return 0;
  }
  fuzz::require(read->body.size() + read->mac.size() + 1 == text.size(), "body and signature do not make the text");
  // A receipt that reads is signed again to the same fields; a forged signature fails.
  const std::string signed_again = platform::sign_receipt(key, read->receipt);
  fuzz::require(!signed_again.empty(), "a receipt that reads cannot be signed");
  const platform::ReceiptCheck check = platform::verify_receipt(key, signed_again);
  fuzz::require(check.ok && check.receipt == read->receipt, "a signed receipt does not read back as itself");
  if (signed_again != text) fuzz::require(!platform::verify_receipt(key, text).ok, "another text passed as signed");
  return 0;
}
