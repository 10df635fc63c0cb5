// Inside the table loader: what a loaded table holds, and the pieces the loader's
// files share. Not for use outside data_manager and table_*.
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

// Bytes of zero padding after a table's text, so the scanner may read 16 bytes at
// a time and always finds a stop byte at the end.
constexpr size_t kPadding = 16;

// A string met while loading: where its bytes are (the text or a decoded cell),
// its id, how many cells hold it and its hash (one slot of the interner).
struct InternSlot {
  const char* data;
  uint32_t size;
  uint32_t id;
  uint32_t cells;
  uint32_t hash;
};

// The scratch of loading: the read buffer, the interner's arrays, decoded cells and
// the key pairs. A TableReader keeps it from one load to the next, so its pages are
// touched once; a loaded table keeps none of it.
struct LoadScratch {
  std::unique_ptr<char[]> text;  // the file's bytes, then kPadding zero bytes
  size_t text_cap = 0;
  std::unique_ptr<InternSlot[]> slots;
  std::unique_ptr<uint8_t[]> control;
  size_t slot_cap = 0;
  std::vector<std::unique_ptr<char[]>> unescaped;
  std::vector<std::pair<int32_t, uint32_t>> keys;
  std::vector<uint32_t> renumber;
  // The distinct strings by id (appended as first met), each marked pooled when a
  // second cell holds it: the pass that builds the table reads them in order.
  struct Met {
    const char* data;
    uint32_t size;
    uint32_t pooled;
  };
  std::vector<Met> met;

  // Room for `n` bytes and the padding (contents left as they are).
  char* text_room(size_t n);
};

// ---- A loaded table -----------------------------------------------------------

// Everything a loaded table holds, compactly: 4-byte cells, each distinct string's
// bytes once, the key index. Heap-allocated and never moved, so rows can point into
// it while the ConfigTable handle moves. The arrays are served from `storage` (a
// text load) or from a pack's mapping (`mapping` keeps it alive).
struct TableData {
  std::string name;
  std::string path;
  TableKind kind = TableKind::empty;
  std::vector<Field> fields;
  size_t width = 0;                // fields.size()
  std::vector<uint32_t> physical;  // per field: the header cell whose value it keeps

  // One entry per cell, row-major: an integer, or a string id. Ids number the
  // pool's strings first (id + 1 is the pool position), then the strings held by
  // one cell, each group in order of first use.
  const uint32_t* cells = nullptr;  // row_count * width
  uint32_t row_count = 0;
  const uint32_t* offsets = nullptr;  // string_count + 1: string id's bytes at [offsets[id], offsets[id+1])
  const char* bytes = nullptr;
  uint32_t string_count = 0;
  uint32_t pool_count = 0;
  // Keyed tables: row indices ascending by key.
  const uint32_t* keys = nullptr;

  std::unique_ptr<uint32_t[]> cell_storage;    // cells, then keys
  std::unique_ptr<uint32_t[]> string_storage;  // offsets, then the bytes
  std::shared_ptr<const void> mapping;         // a pack's mapping, when served from one

  // A table parsed from text in memory keeps that text for cell positions; a table
  // read from a file reads the file again when a position is asked for (errors only).
  bool keeps_text = false;
  std::string text;

  std::vector<std::string_view> pool;  // com_tab: ids 0 .. pool_count-1
  std::vector<ConfigRow> rows;

  uint32_t cell(uint32_t row, size_t column) const { return cells[size_t(row) * width + column]; }
  std::string_view str(uint32_t id) const {
    return std::string_view(bytes + offsets[id], offsets[id + 1] - offsets[id]);
  }
  int32_t key_of(uint32_t row) const { return static_cast<int32_t>(cell(row, 0)); }
  // Builds `pool` and `rows` from the arrays.
  void index();
};

// ---- Shared between the loader's files --------------------------------------

// Index of a field in t.fields, or nullopt (table_rows.cpp).
std::optional<size_t> find_column(const TableData& t, std::string_view field);

// Parses `text` (size bytes, then kPadding zero bytes) into a table (table_parse.cpp).
// The text is scratch: the table keeps none of it.
Result<std::unique_ptr<TableData>> parse_text(std::string name, const char* text, size_t size,
                                              std::string path, LoadScratch& scratch);

// Reads a whole file into the scratch's text room, padded (data_manager.cpp).
Result<std::string_view> read_file(const std::string& path, LoadScratch& scratch);

// A message quoting `text`: at most a short prefix of it, cut at a character
// boundary and marked with an ellipsis, so a huge cell never makes a huge message.
std::string quoted(std::string_view text);

}  // namespace court::common::detail
