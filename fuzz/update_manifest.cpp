// Fuzz target: the update manifest.
#include "fuzz_support.h"
#include "platform/login_update_mgr.h"

// Reads the input as an update manifest and checks the version and the files of one that is
// accepted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace court;
  const std::string_view text = fuzz::as_text(data, size);
  fuzz::MemoryBound bound(size, 16);
  auto m = platform::parse_update_manifest(text, "manifest.txt");
  if (!m.ok()) {
    fuzz::require_inside(m.error(), text);
    return 0;
  }
  fuzz::require(platform::parse_version(m->newest_version).has_value(), "the version read does not parse");
  int64_t total = 0;
  for (const auto& f : m->files) {
    fuzz::require(f.size >= 0 && !f.name.empty(), "a file without a name or with a negative size");
    // Compared by subtraction, because adding first could overflow; total is not negative, so the
    // subtraction cannot.
    fuzz::require(f.size <= INT64_MAX - total, "the sizes add up past 64 bits");
    total += f.size;
  }
  return 0;
}
