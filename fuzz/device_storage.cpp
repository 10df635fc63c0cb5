// Fuzz target: the device storage file, with what it writes read again.
#include "fuzz_support.h"
#include "platform/device_storage.h"

// Holds the device storage reader and writer to a round trip: entries read from the input, written
// out and read again must equal the first ones, while a refused input must place its error inside
// the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace court;
  const std::string_view text = fuzz::as_text(data, size);
  fuzz::MemoryBound bound(size, 16);
  auto entries = platform::parse_device_storage(text, "device_storage.txt");
  if (!entries.ok()) {
    fuzz::require_inside(entries.error(), text);
    return 0;
  }
  const std::string written = platform::device_storage_text(*entries);
  auto again = platform::parse_device_storage(written, "written.txt");
  if (!again.ok()) fuzz::fail("written store does not read again", again.error().format());
  // Entries are compared, not texts, so the written form may differ from the input.
  fuzz::require(*again == *entries, "written store reads as another");
  return 0;
}
