// Memory of the table loader: the reused read buffer, the views a loaded table
// builds over its arrays, and short quotes of cells for messages.
#include <cstring>

#include "common/table_internal.h"

namespace court::common::detail {

char* LoadScratch::text_room(size_t n) {
  if (text_cap < n + kPadding) {
    text.reset(new char[n + kPadding]);  // no zero fill: the caller writes it
    text_cap = n + kPadding;
  }
  return text.get();
}

void TableData::index() {
  pool.clear();
  pool.reserve(pool_count);
  for (uint32_t id = 0; id < pool_count; ++id) pool.push_back(str(id));
  rows.clear();
  rows.reserve(row_count);
  for (uint32_t r = 0; r < row_count; ++r) rows.push_back(ConfigRow(this, r));
}

std::string quoted(std::string_view text) {
  constexpr size_t kMost = 60;  // bytes of the cell a message shows
  if (text.size() <= kMost) return std::string(text);
  size_t cut = kMost;
  // Back up to the first byte of a character (never inside a UTF-8 sequence).
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "…";
}

}  // namespace court::common::detail
