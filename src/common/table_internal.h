// Inside the table loader: the memory blocks, what a loaded table holds, and the
// pieces the loader's files share. Not for use outside data_manager and table_*.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"

namespace court::common::detail {

// ---- Memory (table_memory.cpp) ----------------------------------------------

// Bytes of zero padding after a table's text, so the scanner may read 16 bytes at
// a time and always finds a stop byte at the end.
constexpr size_t kPadding = 16;

// `n` bytes followed by room for kPadding more, left uninitialised. Large blocks are
// mapped with their pages populated in one call: touching fresh pages one fault at
// a time costs more than parsing them.
class Block {
 public:
  Block() = default;
  explicit Block(size_t n);
  Block(Block&& o) noexcept { swap(o); }
  Block& operator=(Block&& o) noexcept {
    swap(o);
    return *this;
  }
  ~Block();

  char* data() const { return data_; }
  size_t size() const { return size_; }

  // Takes `bytes` (8-byte aligned) from the room left after the text and its padding
  // in a block rounded up to whole huge pages, or gives null when it does not fit.
  char* take_spare(size_t bytes);
  // Shrinks to the bytes actually read and writes the padding after them.
  void finish(size_t n);

 private:
  static constexpr size_t kMapAtLeast = 256 * 1024;
  static constexpr size_t kHugeAtLeast = 1024 * 1024;
  void swap(Block& o) {
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    std::swap(capacity_, o.capacity_);
    std::swap(mapped_, o.mapped_);
    std::swap(spare_used_, o.spare_used_);
  }
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool mapped_ = false;
  size_t spare_used_ = 0;
};

// ---- A loaded table -----------------------------------------------------------

// Everything a loaded table holds. Heap-allocated and never moved, so rows and
// string views can point into it while the ConfigTable handle moves.
struct TableData {
  std::string name;
  std::string path;
  TableKind kind = TableKind::empty;
  std::vector<Field> fields;
  size_t width = 0;  // fields.size()
  std::vector<uint32_t> physical;  // per field: the header cell whose value it keeps
  size_t text_size = 0;            // bytes of text without the padding

  Block text;                        // the file's bytes (+ padding); cells point here
  // Cells that held escapes, decoded, each followed by zero padding; chunks never move.
  std::vector<std::unique_ptr<char[]>> unescaped;
  char* arena_next = nullptr;
  size_t arena_left = 0;

  // One entry per cell, row-major: an integer, or an index into `strings`.
  Block cell_block;
  uint32_t* cells = nullptr;  // in cell_block: row_count * width entries
  uint32_t row_count = 0;
  // The distinct strings in order of first use. While loading, `mark` counts the
  // cells holding the string; afterwards it is its 1-based pool position or 0.
  struct Interned {
    const char* data;
    uint32_t size;
    uint32_t mark;
    std::string_view view() const { return {data, size}; }
  };
  std::vector<Interned> strings;
  std::vector<std::string_view> pool;     // com_tab

  std::vector<ConfigRow> rows;
  // Keyed tables: (key, row index), ascending by key.
  std::vector<std::pair<int32_t, uint32_t>> keys;

  uint32_t cell(uint32_t row, size_t column) const { return cells[row * width + column]; }
};

// ---- Shared between the loader's files --------------------------------------

// Index of a field in t.fields, or nullopt (table_rows.cpp).
std::optional<size_t> find_column(const TableData& t, std::string_view field);

// Parses the text in `text` (size() bytes, followed by kPadding zero bytes) into a
// table that keeps the block (table_parse.cpp).
Result<ConfigTable> parse_owned(std::string name, Block text, std::string path);

}  // namespace court::common::detail
