// Fuzz target: the cooked pack reader. The input is a pack whose header size and
// checksum are set right before it is read, so mutations reach the records behind
// them; every table it accepts is then read cell by cell and key by key.
#include <cstring>
#include <string>

#include "common/data_manager.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace court;
  constexpr size_t kHeader = 64;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::MemoryBound bound(size, 16);
  if (bytes.size() >= kHeader) {
    const uint64_t whole = bytes.size();
    const uint64_t sum = common::pack_checksum(bytes.data() + kHeader, bytes.size() - kHeader);
    std::memcpy(bytes.data() + 16, &whole, 8);
    std::memcpy(bytes.data() + 24, &sum, 8);
  }
  auto pack = common::TablePack::from_bytes(bytes, "fuzz.pack");
  if (!pack.ok()) {
    fuzz::require(pack.error().message.size() <= 512, "error message longer than 512 bytes");
    return 0;
  }
  const common::DataListing& listing = (*pack)->listing();
  for (bool variant : {false, true}) {
    for (const std::string& name : variant ? listing.variants : listing.defaults) {
      auto t = (*pack)->table(name, variant);
      fuzz::require(t.ok(), "a listed table is not served", name);
      for (const common::ConfigRow& row : t->rows()) {
        for (size_t c = 0; c < t->fields().size(); ++c) {
          if (t->fields()[c].is_integer()) {
            (void)row.int_at(c);
          } else {
            (void)row.str_at(c).size();
          }
        }
        if (t->kind() == common::TableKind::keyed) {
          const common::ConfigRow* found = t->find(row.key());
          fuzz::require(found != nullptr && found->key() == row.key(), "keyed row not found by its key");
        }
      }
    }
  }
  return 0;
}
