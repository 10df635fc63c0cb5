// The table loader: one pass over a table file's bytes, interned string cells,
// key index, pool, and the per-region cache.
#include "common/data_manager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/utf8.h"

namespace court::common {

namespace detail {

// Bytes of zero padding after a table's text, so the scanner may read 16 bytes at
// a time and always finds a stop byte at the end.
constexpr size_t kPadding = 16;

// `n` bytes followed by room for kPadding more, left uninitialised. Large blocks are
// mapped with their pages populated in one call: touching fresh pages one fault at
// a time costs more than parsing them.
class Block {
 public:
  Block() = default;
  explicit Block(size_t n) : size_(n), capacity_(n + kPadding) {
    if (capacity_ >= kHugeAtLeast) {
      // Whole 2 MB pages, aligned, asked for as huge pages.
      const size_t huge = size_t(2) << 20;
      const size_t len = (capacity_ + huge - 1) / huge * huge;
      void* m = ::mmap(nullptr, len + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (m != MAP_FAILED) {
        char* base = static_cast<char*>(m);
        char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base) + huge - 1) & ~(huge - 1));
        if (aligned > base) ::munmap(base, static_cast<size_t>(aligned - base));
        char* tail = aligned + len;
        if (tail < base + len + huge) ::munmap(tail, static_cast<size_t>(base + len + huge - tail));
        ::madvise(aligned, len, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
        ::madvise(aligned, len, MADV_POPULATE_WRITE);  // one call, not one fault per page
#endif
        data_ = aligned;
        capacity_ = len;
        mapped_ = true;
        return;
      }
    }
    if (capacity_ >= kMapAtLeast) {
      void* m = ::mmap(nullptr, capacity_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                       -1, 0);
      if (m != MAP_FAILED) {
        data_ = static_cast<char*>(m);
        mapped_ = true;
        return;
      }
    }
    data_ = new char[capacity_];
  }
  Block(Block&& o) noexcept { swap(o); }
  Block& operator=(Block&& o) noexcept {
    swap(o);
    return *this;
  }
  ~Block() {
    if (mapped_) ::munmap(data_, capacity_);
    else delete[] data_;
  }

  char* data() const { return data_; }
  size_t size() const { return size_; }

  // Takes `bytes` (8-byte aligned) from the room left after the text and its padding
  // in a block rounded up to whole huge pages, or gives null when it does not fit.
  char* take_spare(size_t bytes) {
    size_t at = (std::max(spare_used_, size_ + kPadding) + 7) & ~size_t(7);
    if (at + bytes > capacity_) return nullptr;
    spare_used_ = at + bytes;
    return data_ + at;
  }
  // Shrinks to the bytes actually read and writes the padding after them.
  void finish(size_t n) {
    size_ = n;
    std::memset(data_ + size_, 0, kPadding);
  }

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

}  // namespace detail

using detail::TableData;

// ---- Names ------------------------------------------------------------------

std::string_view field_type_name(FieldType t) {
  switch (t) {
    case FieldType::integer: return "int";
    case FieldType::string: return "str";
    case FieldType::key: return "key";
  }
  return "?";
}

std::string_view table_kind_name(TableKind k) {
  switch (k) {
    case TableKind::list: return "list";
    case TableKind::keyed: return "keyed";
    case TableKind::empty: return "empty";
  }
  return "?";
}

bool valid_table_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// ---- Rows -------------------------------------------------------------------

namespace {

std::optional<size_t> find_column(const TableData& t, std::string_view field) {
  for (size_t i = 0; i < t.fields.size(); ++i) {
    if (t.fields[i].name == field) return i;
  }
  return std::nullopt;
}

// Where a cell stands in its file: the row's line, and the character column of the
// header cell whose value the field keeps (the whole row is rescanned: errors only).
SourcePos cell_position(const TableData& t, uint32_t index, size_t column) {
  const std::string_view text(t.text.data(), t.text_size);
  const int line = static_cast<int>(index) + 2;
  size_t at = 0;
  for (int l = 1; l < line && at != std::string_view::npos; ++l) {
    at = text.find('\n', at);
    if (at != std::string_view::npos) ++at;
  }
  if (at == std::string_view::npos || column >= t.width) return SourcePos{t.path, line, 1};
  const size_t line_start = at;
  for (uint32_t cell = 0; cell < t.physical[column]; ++cell) {
    const size_t tab = text.find('\t', at);
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }
  return SourcePos{t.path, line, utf8::column_of(text.substr(line_start), at - line_start)};
}

// The column of `field` if it holds integers (`want_integer`) or strings.
Result<size_t> typed_column(const TableData& t, uint32_t index, std::string_view field, bool want_integer) {
  auto col = find_column(t, field);
  if (!col) {
    return Error("table '" + t.name + "' has no field '" + std::string(field) + "'",
                 SourcePos{t.path, static_cast<int>(index) + 2, 1});
  }
  if (t.fields[*col].is_integer() != want_integer) {
    return Error("field '" + std::string(field) + (want_integer ? "' is a string, not an integer"
                                                                : "' is an integer, not a string"),
                 cell_position(t, index, *col));
  }
  return *col;
}

}  // namespace

int32_t ConfigRow::key() const {
  if (table_->kind != TableKind::keyed) return 0;
  return static_cast<int32_t>(table_->cell(index_, 0));
}

Result<int32_t> ConfigRow::get_int(std::string_view field) const {
  auto col = typed_column(*table_, index_, field, true);
  if (!col.ok()) return col.error();
  return int_at(*col);
}

Result<std::string_view> ConfigRow::get_str(std::string_view field) const {
  auto col = typed_column(*table_, index_, field, false);
  if (!col.ok()) return col.error();
  return str_at(*col);
}

int32_t ConfigRow::int_at(size_t column) const {
  assert(column < table_->width && table_->fields[column].is_integer());
  return static_cast<int32_t>(table_->cell(index_, column));
}

std::string_view ConfigRow::str_at(size_t column) const {
  assert(column < table_->width && !table_->fields[column].is_integer());
  return table_->strings[table_->cell(index_, column)].view();
}

// ---- Tables -----------------------------------------------------------------

ConfigTable::ConfigTable(std::unique_ptr<TableData> d) : d_(std::move(d)) {}
ConfigTable::ConfigTable(ConfigTable&&) noexcept = default;
ConfigTable& ConfigTable::operator=(ConfigTable&&) noexcept = default;
ConfigTable::~ConfigTable() = default;

const std::string& ConfigTable::name() const { return d_->name; }
const std::string& ConfigTable::path() const { return d_->path; }
TableKind ConfigTable::kind() const { return d_->kind; }
const std::vector<Field>& ConfigTable::fields() const { return d_->fields; }
std::optional<size_t> ConfigTable::column(std::string_view field) const {
  return find_column(*d_, field);
}
size_t ConfigTable::size() const { return d_->rows.size(); }
std::span<const ConfigRow> ConfigTable::rows() const { return d_->rows; }

const ConfigRow* ConfigTable::row(size_t number) const {
  if (number < 1 || number > d_->rows.size()) return nullptr;
  return &d_->rows[number - 1];
}

const ConfigRow* ConfigTable::find(int32_t key) const {
  if (d_->kind != TableKind::keyed) return nullptr;
  auto it = std::lower_bound(d_->keys.begin(), d_->keys.end(), key,
                             [](const auto& e, int32_t k) { return e.first < k; });
  if (it == d_->keys.end() || it->first != key) return nullptr;
  return &d_->rows[it->second];
}

std::span<const std::string_view> ConfigTable::com_tab() const { return d_->pool; }

SourcePos ConfigTable::position(const ConfigRow& row, size_t column) const {
  return cell_position(*d_, static_cast<uint32_t>(row.number() - 1), column);
}

uint32_t ConfigTable::pool_position(const ConfigRow& row, size_t column) const {
  if (column >= d_->width || d_->fields[column].is_integer()) return 0;
  return d_->strings[d_->cell(static_cast<uint32_t>(row.number() - 1), column)].mark;
}

// ---- Parsing ----------------------------------------------------------------

namespace {

using detail::kPadding;

inline uint64_t load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// A fast hash over the padded buffer (reads up to 7 bytes past `n`, masked off).
// Two lanes of 8 bytes each round, so long cells hash at twice the speed.
inline uint64_t hash_bytes(const char* p, size_t n) {
  constexpr uint64_t kMul1 = 0x9E3779B97F4A7C15ULL;
  constexpr uint64_t kMul2 = 0xC2B2AE3D27D4EB4FULL;
  uint64_t a = n * kMul1;
  uint64_t b = n ^ kMul2;
  while (n >= 16) {
    a = (a ^ load64(p)) * kMul1;
    b = (b ^ load64(p + 8)) * kMul2;
    a ^= a >> 29;
    b ^= b >> 31;
    p += 16;
    n -= 16;
  }
  if (n >= 8) {
    a = (a ^ load64(p)) * kMul1;
    a ^= a >> 29;
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    const uint64_t tail = load64(p) & ((uint64_t(1) << (n * 8)) - 1);
    b = (b ^ tail) * kMul2;
    b ^= b >> 31;
  }
  uint64_t h = (a ^ (b * kMul1)) * 0xBF58476D1CE4E5B9ULL;
  return h ^ (h >> 31);
}

// Equal strings of the padded buffers: whole 8-byte words, the last one masked.
inline bool same_bytes(const char* a, const char* b, size_t n) {
  while (n >= 8) {
    if (load64(a) != load64(b)) return false;
    a += 8;
    b += 8;
    n -= 8;
  }
  if (n == 0) return true;
  const uint64_t mask = (uint64_t(1) << (n * 8)) - 1;
  return ((load64(a) ^ load64(b)) & mask) == 0;
}

// Open-addressing intern table: equal strings get one id, in order of first use.
// Probing reads one control byte per slot (a 7-bit hash tag, or empty), so the
// bytes probed stay in cache; the ids beside them are read only on a tag match.
class Interner {
 public:
  using Interned = detail::TableData::Interned;

  // The first table may live in `spare` (room the caller does not need afterwards).
  Interner(std::vector<Interned>& strings, size_t hint, detail::Block& spare) : strings_(strings) {
    size_t cap = 64;
    while (cap * 3 < hint * 4) cap <<= 1;
    if (char* room = spare.take_spare(cap * (1 + sizeof(uint32_t)))) {
      place(room, cap);
    } else {
      allocate(cap);
    }
    strings_.reserve(hint);
  }

  // `s` must be readable 8 bytes past its end (padded text or arena); `h` is its
  // hash_bytes().
  uint32_t intern(std::string_view s, uint64_t h) {
    const uint8_t tag = static_cast<uint8_t>(h >> 57);
    size_t i = h & mask_;
    while (true) {
      const uint8_t c = control_[i];
      if (c == kEmpty) {
        const uint32_t id = static_cast<uint32_t>(strings_.size());
        control_[i] = tag;
        ids_[i] = id;
        strings_.push_back(Interned{s.data(), static_cast<uint32_t>(s.size()), 1});
        if (strings_.size() * 4 > (mask_ + 1) * 3) grow();  // load factor 3/4
        return id;
      }
      if (c == tag) {
        const uint32_t id = ids_[i];
        Interned& other = strings_[id];
        if (other.size == s.size() && same_bytes(other.data, s.data(), s.size())) {
          ++other.mark;
          return id;
        }
      }
      i = (i + 1) & mask_;
    }
  }

 private:
  static constexpr uint8_t kEmpty = 0x80;  // tags are 0..127

  // An empty table of `cap` slots: ids, then the control bytes. The table is
  // scratch for one load, so it comes from the heap, whose freed memory the next
  // load reuses, rather than from freshly mapped pages (populating those took a
  // tenth of a large table's load).
  void allocate(size_t cap) {
    block_.reset(new char[cap * (1 + sizeof(uint32_t))]);  // no zero fill: place() sets the control bytes
    place(block_.get(), cap);
  }
  void place(char* room, size_t cap) {
    ids_ = reinterpret_cast<uint32_t*>(room);
    control_ = reinterpret_cast<uint8_t*>(room + cap * sizeof(uint32_t));
    std::memset(control_, kEmpty, cap);
    mask_ = cap - 1;
  }

  void grow() {
    std::unique_ptr<char[]> old_block = std::move(block_);
    const uint8_t* old_control = control_;
    const uint32_t* old_ids = ids_;
    const size_t old_cap = mask_ + 1;
    allocate(old_cap * 2);
    for (size_t k = 0; k < old_cap; ++k) {
      if (old_control[k] == kEmpty) continue;
      const Interned& str = strings_[old_ids[k]];
      size_t i = hash_bytes(str.data, str.size) & mask_;
      while (control_[i] != kEmpty) i = (i + 1) & mask_;
      control_[i] = old_control[k];
      ids_[i] = old_ids[k];
    }
  }

  std::vector<Interned>& strings_;
  std::unique_ptr<char[]> block_;
  uint8_t* control_ = nullptr;
  uint32_t* ids_ = nullptr;
  size_t mask_ = 0;
};

class Parser {
 public:
  Parser(TableData& t, size_t size) : t_(t), begin_(t.text.data()), end_(t.text.data() + size) {}

  Status run();

 private:
  Status parse_header(const char*& p);
  Status parse_rows(const char* p);
  Status finish();

  // Error at byte `at` of the line that starts at `line_start`.
  Error error_at(const char* line_start, const char* at, std::string msg) const {
    const char* line_end = line_start;
    while (line_end < end_ && *line_end != '\n') ++line_end;
    std::string_view line(line_start, static_cast<size_t>(line_end - line_start));
    const size_t off = static_cast<size_t>(std::min(at, line_end) - line_start);
    return Error(std::move(msg), SourcePos{t_.path, line_, utf8::column_of(line, off)});
  }
  // The description of a byte that may not appear in a cell.
  static std::string control_message(unsigned char c) {
    if (c == '\r') return "carriage return (CR) in a table file";
    char buf[64];
    std::snprintf(buf, sizeof buf, "control character U+%04X in a cell", c);
    return buf;
  }

  // Reads a string cell starting at p; on success p is at its TAB, LF or end.
  Status read_string_cell(const char*& p, const char* line_start, std::string_view& out);
  Status read_int_cell(const char*& p, const char* line_start, int32_t& out);

  TableData& t_;
  const char* begin_;
  const char* end_;
  int line_ = 1;
  // The first byte of the text that is not well-formed UTF-8 or starts a C1 control,
  // found once up front; reported when the cell holding it is read.
  const char* bad_utf8_ = nullptr;

  // Per physical header cell: the field it fills, and whether a later cell of the
  // same row overwrites it (its value is checked but not kept).
  std::vector<uint32_t> target_;
  std::vector<uint8_t> dead_;
  std::vector<uint8_t> is_int_;
};

bool valid_field_name(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
      return false;
    }
  }
  return !(s[0] >= '0' && s[0] <= '9');
}

Status Parser::run() {
  const char* p = begin_;
  if (p == end_) {  // zero bytes: no fields, no rows
    t_.kind = TableKind::empty;
    return finish();
  }
  if (auto bad = utf8::first_invalid_or_c1(std::string_view(begin_, static_cast<size_t>(end_ - begin_)))) {
    bad_utf8_ = begin_ + *bad;
  }
  if (Status s = parse_header(p); !s) return s;
  if (Status s = parse_rows(p); !s) return s;
  return finish();
}

Status Parser::parse_header(const char*& p) {
  const char* line_start = p;
  const char* line_end = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end_ - p)));
  if (!line_end) line_end = end_;
  std::string_view line(p, static_cast<size_t>(line_end - p));
  if (line.empty()) return error_at(line_start, p, "empty header row");
  if (auto bad = utf8::first_invalid(line)) {
    return error_at(line_start, p + *bad, "invalid UTF-8 in the header");
  }
  size_t pos = 0;
  while (true) {
    size_t tab = line.find('\t', pos);
    std::string_view cell = line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos);
    const char* cell_at = p + pos;
    for (size_t i = 0; i < cell.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(cell[i]);
      if (c < 0x20 || c == 0x7F) return error_at(line_start, cell_at + i, control_message(c));
    }
    const size_t colon = cell.rfind(':');
    if (colon == std::string_view::npos) {
      return error_at(line_start, cell_at, "header cell '" + std::string(cell) + "' is not name:type");
    }
    std::string_view name = cell.substr(0, colon);
    std::string_view type = cell.substr(colon + 1);
    if (!valid_field_name(name)) {
      return error_at(line_start, cell_at, "bad field name '" + std::string(name) + "'");
    }
    FieldType ft;
    if (type == "int") ft = FieldType::integer;
    else if (type == "str") ft = FieldType::string;
    else if (type == "key") ft = FieldType::key;
    else {
      return error_at(line_start, cell_at + colon + 1,
                      "unknown type '" + std::string(type) + "' (expected int, str or key)");
    }
    const size_t physical = target_.size();
    if (ft == FieldType::key && physical != 0) {
      return error_at(line_start, cell_at + colon + 1, "only the first field may be a key");
    }
    auto existing = find_column(t_, name);
    if (existing) {
      const Field& f = t_.fields[*existing];
      if (f.type == FieldType::key || ft == FieldType::key) {
        return error_at(line_start, cell_at, "key field '" + std::string(name) + "' written twice");
      }
      if (f.type != ft) {
        return error_at(line_start, cell_at + colon + 1,
                        "field '" + std::string(name) + "' written twice with different types");
      }
      // The earlier cell of this field is overwritten by this one.
      for (size_t k = 0; k < physical; ++k) {
        if (target_[k] == *existing) dead_[k] = 1;
      }
      target_.push_back(static_cast<uint32_t>(*existing));
    } else {
      target_.push_back(static_cast<uint32_t>(t_.fields.size()));
      t_.fields.push_back(Field{std::string(name), ft});
    }
    dead_.push_back(0);
    is_int_.push_back(ft != FieldType::string);
    if (tab == std::string_view::npos) break;
    pos = tab + 1;
  }
  t_.width = t_.fields.size();
  t_.physical.assign(t_.width, 0);
  for (size_t k = 0; k < target_.size(); ++k) t_.physical[target_[k]] = static_cast<uint32_t>(k);
  p = line_end < end_ ? line_end + 1 : end_;
  ++line_;
  return Status::success();
}

Status Parser::read_int_cell(const char*& p, const char* line_start, int32_t& out) {
  const char* start = p;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  const char* digits = p;
  int64_t v = 0;
  while (static_cast<unsigned char>(*p - '0') < 10) {
    v = v * 10 + (*p - '0');
    ++p;
    if (v > int64_t(INT32_MAX) + 1) {
      while (static_cast<unsigned char>(*p - '0') < 10) ++p;
      break;
    }
  }
  const bool at_stop = (*p == '\t' || *p == '\n' || p == end_);
  if (p == digits || !at_stop) {
    if (p == start && at_stop) return error_at(line_start, start, "empty integer cell");
    const char* cell_end = p;
    while (cell_end < end_ && *cell_end != '\t' && *cell_end != '\n') ++cell_end;
    // Point at the first character that is not part of an integer.
    return error_at(line_start, p,
                    "expected an integer, found '" +
                        std::string(start, static_cast<size_t>(cell_end - start)) + "'");
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) {
    return error_at(line_start, start,
                    "integer " + std::string(start, static_cast<size_t>(p - start)) +
                        " is outside the 32-bit range");
  }
  out = static_cast<int32_t>(v);
  return Status::success();
}

Status Parser::read_string_cell(const char*& p, const char* line_start, std::string_view& out) {
  const char* start = p;
  bool escaped = false;
  while (true) {
#if defined(__SSE2__)
    // Skip 16 bytes at a time; stop at controls (TAB and LF included), DEL and the
    // backslash. Bytes >= 0x80 pass: the whole text was checked as UTF-8 up front.
    const __m128i lim = _mm_set1_epi8(0x20);
    const __m128i bs = _mm_set1_epi8('\\');
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i zero = _mm_setzero_si128();
    while (true) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      // Unsigned v < 0x20: signed compare against 0x20 with the high bytes excluded.
      const __m128i ctl = _mm_andnot_si128(_mm_cmplt_epi8(v, zero), _mm_cmplt_epi8(v, lim));
      const __m128i stop = _mm_or_si128(ctl, _mm_or_si128(_mm_cmpeq_epi8(v, bs), _mm_cmpeq_epi8(v, del)));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
      if (mask != 0) {
        p += __builtin_ctz(mask);
        break;
      }
      p += 16;
    }
#else
    while (true) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c == 0x7F || c == '\\') break;
      ++p;
    }
#endif
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\t' || c == '\n' || p >= end_) break;
    if (c == '\\') {
      const char e = (p + 1 < end_) ? p[1] : '\0';
      if (e != 'n' && e != 't' && e != '\\') {
        return error_at(line_start, p,
                        e == '\t' || e == '\n' || p + 1 >= end_
                            ? std::string("backslash at the end of a cell")
                            : "unknown escape '\\" + std::string(1, e) + "'");
      }
      escaped = true;
      p += 2;
      continue;
    }
    return error_at(line_start, p, control_message(c));
  }
  if (bad_utf8_ != nullptr && bad_utf8_ < p) {
    // The first fault of the up-front check lies in this cell.
    const auto* b = reinterpret_cast<const unsigned char*>(bad_utf8_);
    if (b[0] == 0xC2 && b[1] >= 0x80 && b[1] <= 0x9F) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "control character U+%04X in a cell", b[1]);
      return error_at(line_start, bad_utf8_, buf);
    }
    return error_at(line_start, bad_utf8_, "invalid UTF-8");
  }
  if (!escaped) {
    out = std::string_view(start, static_cast<size_t>(p - start));
    return Status::success();
  }
  // Decode into the arena; a decoded cell is never longer than its text.
  const size_t need = static_cast<size_t>(p - start) + 8;
  if (t_.arena_left < need) {
    const size_t chunk = std::max<size_t>(need, 64 * 1024);
    t_.unescaped.push_back(std::unique_ptr<char[]>(new char[chunk]));  // no zero fill
    t_.arena_next = t_.unescaped.back().get();
    t_.arena_left = chunk;
  }
  char* const dst = t_.arena_next;
  char* w = dst;
  for (const char* q = start; q < p;) {
    // Copy the run up to the next backslash at once, then decode the escape.
    const char* bs = static_cast<const char*>(std::memchr(q, '\\', static_cast<size_t>(p - q)));
    const char* run_end = bs ? bs : p;
    std::memcpy(w, q, static_cast<size_t>(run_end - q));
    w += run_end - q;
    if (!bs) break;
    *w++ = bs[1] == 'n' ? '\n' : bs[1] == 't' ? '\t' : '\\';
    q = bs + 2;
  }
  std::memset(w, 0, 8);  // padding for word-wise hashing and comparing
  const size_t used = static_cast<size_t>(w - dst) + 8;
  t_.arena_next += used;
  t_.arena_left -= used;
  out = std::string_view(dst, static_cast<size_t>(w - dst));
  return Status::success();
}

// The number of lines in [p, end): line feeds, plus an unterminated last line.
size_t count_lines(const char* p, const char* end) {
  size_t n = 0;
  const char* q = p;
#if defined(__SSE2__)
  // Per-byte counters (a match subtracts -1), summed before any can overflow.
  const __m128i lf = _mm_set1_epi8('\n');
  while (q + 16 <= end) {
    __m128i acc = _mm_setzero_si128();
    for (int k = 0; k < 255 && q + 16 <= end; ++k, q += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
      acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(v, lf));
    }
    const __m128i sums = _mm_sad_epu8(acc, _mm_setzero_si128());
    n += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; q < end; ++q) n += *q == '\n';
  if (end > p && end[-1] != '\n') ++n;
  return n;
}

Status Parser::parse_rows(const char* p) {
  const size_t physical = target_.size();
  const size_t width = t_.width;
  // A rough guess of the number of rows and distinct strings, to size buffers once.
  const size_t rows = count_lines(p, end_);
  // Every field of every row is written, so the cells need no zero fill.
  const size_t cell_bytes = rows * width * sizeof(uint32_t);
  char* cell_room = t_.text.take_spare(cell_bytes);
  if (!cell_room) {
    t_.cell_block = detail::Block(cell_bytes);
    cell_room = t_.cell_block.data();
  }
  t_.cells = reinterpret_cast<uint32_t*>(cell_room);
  t_.keys.reserve(rows);
  Interner interner(t_.strings, static_cast<size_t>(end_ - p) / 48 + 16, t_.text);

  std::vector<std::pair<int32_t, uint32_t>>& keys = t_.keys;
  const bool keyed = t_.fields[0].type == FieldType::key;

  uint32_t row = 0;
  while (p < end_) {
    const char* line_start = p;
    if (*p == '\n') return error_at(line_start, p, "blank line in a table file");
    const size_t base = static_cast<size_t>(row) * width;
    if (row >= rows) return error_at(line_start, p, "internal error: more rows than lines");
    uint32_t* out = t_.cells + base;
    for (size_t col = 0; col < physical; ++col) {
      if (col > 0) {
        if (p >= end_ || *p == '\n') {
          return error_at(line_start, p,
                          "row has " + std::to_string(col) + " cells, the header has " +
                              std::to_string(physical));
        }
        ++p;  // the TAB
      }
      if (is_int_[col]) {
        int32_t v = 0;
        if (Status s = read_int_cell(p, line_start, v); !s) return s;
        if (!dead_[col]) out[target_[col]] = static_cast<uint32_t>(v);
      } else {
        std::string_view s;
        if (Status st = read_string_cell(p, line_start, s); !st) return st;
        if (!dead_[col]) out[target_[col]] = interner.intern(s, hash_bytes(s.data(), s.size()));
      }
    }
    if (p < end_ && *p == '\t') {
      return error_at(line_start, p + 1,
                      "row has more cells than the header's " + std::to_string(physical));
    }
    if (keyed) keys.emplace_back(static_cast<int32_t>(out[0]), row);
    ++row;
    ++line_;
    if (p < end_) ++p;  // the LF
  }
  t_.row_count = row;
  return Status::success();
}


Status Parser::finish() {
  const uint32_t n_rows = t_.row_count;
  if (n_rows == 0) {
    t_.kind = TableKind::empty;
  } else {
    t_.kind = t_.fields[0].type == FieldType::key ? TableKind::keyed : TableKind::list;
  }
  if (!t_.keys.empty()) {
    auto& keys = t_.keys;
    if (!std::is_sorted(keys.begin(), keys.end())) std::sort(keys.begin(), keys.end());
    for (size_t i = 1; i < keys.size(); ++i) {
      if (keys[i].first == keys[i - 1].first) {
        const uint32_t later = std::max(keys[i].second, keys[i - 1].second);
        const uint32_t earlier = std::min(keys[i].second, keys[i - 1].second);
        return Error("duplicate key " + std::to_string(keys[i].first) + " (first at line " +
                         std::to_string(earlier + 2) + ")",
                     SourcePos{t_.path, static_cast<int>(later) + 2, 1});
      }
    }
  }
  // The pool: strings held by two or more cells, in order of first use.
  // The use counts become the pool positions in place.
  for (auto& str : t_.strings) {
    if (str.mark >= 2) {
      t_.pool.push_back(str.view());
      str.mark = static_cast<uint32_t>(t_.pool.size());
    } else {
      str.mark = 0;
    }
  }
  t_.rows.reserve(n_rows);
  for (uint32_t r = 0; r < n_rows; ++r) t_.rows.push_back(ConfigRow(&t_, r));
  return Status::success();
}

Result<ConfigTable> parse_owned(std::string name, detail::Block text, std::string path) {
  // Cell values and string sizes are 32-bit.
  if (text.size() > (size_t(1) << 31)) return Error("table file larger than 2 GB", SourcePos{path, 1, 1});
  auto data = std::make_unique<TableData>();
  data->name = std::move(name);
  data->path = std::move(path);
  data->text_size = text.size();
  data->text = std::move(text);
  Parser parser(*data, data->text_size);
  if (Status s = parser.run(); !s) return s.error();
  return ConfigTable(std::move(data));
}

}  // namespace

Result<ConfigTable> parse_table(std::string name, std::string_view text, std::string path) {
  detail::Block owned(text.size());
  if (!text.empty()) std::memcpy(owned.data(), text.data(), text.size());
  owned.finish(text.size());
  return parse_owned(std::move(name), std::move(owned), std::move(path));
}

Result<ConfigTable> load_table_file(std::string name, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error("cannot open table file: " + std::string(std::strerror(errno)), SourcePos{path, 1, 1});
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Error("not a regular file", SourcePos{path, 1, 1});
  }
  detail::Block text(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return Error("cannot read table file: " + std::string(std::strerror(err)), SourcePos{path, 1, 1});
    }
    if (n == 0) break;  // the file shrank while being read: take what is there
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  text.finish(got);
  return parse_owned(std::move(name), std::move(text), path);
}

// ---- Listing ----------------------------------------------------------------

namespace {

// Reads one folder: valid `<name>.tsv` regular files into `names`, any other entry
// (but subfolders of the data folder itself) into `rejected`.
Status list_folder(const std::string& dir, bool allow_subdirs, std::set<std::string, std::less<>>& names,
                   std::vector<std::string>& rejected) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return Error("cannot read data folder " + dir + ": " + std::strerror(errno));
  while (const dirent* e = ::readdir(d)) {
    std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    const std::string full = dir + "/" + std::string(entry);
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (!allow_subdirs) rejected.push_back(full);
      continue;
    }
    constexpr std::string_view kExt = ".tsv";
    if (S_ISREG(st.st_mode) && entry.size() > kExt.size() && entry.ends_with(kExt) &&
        valid_table_name(entry.substr(0, entry.size() - kExt.size()))) {
      names.emplace(entry.substr(0, entry.size() - kExt.size()));
    } else {
      rejected.push_back(full);
    }
  }
  ::closedir(d);
  std::sort(rejected.begin(), rejected.end());
  return Status::success();
}

}  // namespace

Result<DataListing> list_data_dir(const std::string& data_dir) {
  DataListing listing;
  if (Status s = list_folder(data_dir, true, listing.defaults, listing.rejected); !s) return s.error();
  const std::string tw = data_dir + "/zh_tw";
  struct stat st;
  if (::stat(tw.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (Status s = list_folder(tw, false, listing.variants, listing.rejected); !s) return s.error();
  }
  return listing;
}

// ---- The loader -------------------------------------------------------------

DataManager::DataManager(std::string data_dir, Region region)
    : data_dir_(std::move(data_dir)), region_(region) {}

Result<const DataListing*> DataManager::listing() {
  if (!listing_) listing_.emplace(list_data_dir(data_dir_));
  if (!listing_->ok()) return listing_->error();
  return &listing_->value();
}

Result<const ConfigTable*> DataManager::get(std::string_view name) {
  if (auto it = tables_.find(name); it != tables_.end()) {
    if (!it->second.ok()) return it->second.error();
    return &it->second.value();
  }
  if (!valid_table_name(name)) {
    return Error("invalid table name '" + std::string(name) + "' (expected [a-z0-9_]+)");
  }
  auto list = listing();
  if (!list.ok()) return list.error();
  const DataListing& l = **list;
  const bool variant = region_ == Region::zh_tw && l.variants.count(name) != 0;
  if (!variant && l.defaults.count(name) == 0) {
    return Error("unknown table '" + std::string(name) + "' in " + data_dir_);
  }
  // Only a name found in the listing (and so matching [a-z0-9_]+) reaches a path.
  const std::string path = data_dir_ + (variant ? "/zh_tw/" : "/") + std::string(name) + ".tsv";
  auto [it, inserted] = tables_.emplace(std::string(name), load_table_file(std::string(name), path));
  if (!it->second.ok()) return it->second.error();
  return &it->second.value();
}

std::string default_data_dir() { return std::string(COURT_SOURCE_DIR) + "/src/data"; }

}  // namespace court::common
