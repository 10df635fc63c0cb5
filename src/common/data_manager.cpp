// The table loader: one pass over a table file's bytes, interned string cells,
// key index, pool, and the per-region cache.
#include "common/data_manager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/utf8.h"

namespace court::common {

namespace detail {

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

  std::string text;                  // the file's bytes (+ padding); cells point here
  std::deque<std::string> unescaped;  // cells that held escapes, decoded

  // One entry per cell, row-major: an integer, or an index into `strings`.
  std::vector<uint32_t> cells;
  std::vector<std::string_view> strings;  // distinct strings in order of first use
  std::vector<uint32_t> pool_pos;         // per string: 1-based pool position or 0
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

Error row_error(const TableData& t, uint32_t index, std::string msg) {
  return Error(std::move(msg), SourcePos{t.path, static_cast<int>(index) + 2, 1});
}

}  // namespace

int32_t ConfigRow::key() const {
  if (table_->kind != TableKind::keyed) return 0;
  return static_cast<int32_t>(table_->cell(index_, 0));
}

Result<int32_t> ConfigRow::get_int(std::string_view field) const {
  auto col = find_column(*table_, field);
  if (!col) {
    return row_error(*table_, index_,
                     "table '" + table_->name + "' has no field '" + std::string(field) + "'");
  }
  if (!table_->fields[*col].is_integer()) {
    return row_error(*table_, index_,
                     "field '" + std::string(field) + "' is a string, not an integer");
  }
  return int_at(*col);
}

Result<std::string_view> ConfigRow::get_str(std::string_view field) const {
  auto col = find_column(*table_, field);
  if (!col) {
    return row_error(*table_, index_,
                     "table '" + table_->name + "' has no field '" + std::string(field) + "'");
  }
  if (table_->fields[*col].is_integer()) {
    return row_error(*table_, index_,
                     "field '" + std::string(field) + "' is an integer, not a string");
  }
  return str_at(*col);
}

int32_t ConfigRow::int_at(size_t column) const {
  assert(column < table_->width && table_->fields[column].is_integer());
  return static_cast<int32_t>(table_->cell(index_, column));
}

std::string_view ConfigRow::str_at(size_t column) const {
  assert(column < table_->width && !table_->fields[column].is_integer());
  return table_->strings[table_->cell(index_, column)];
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
  const std::string_view text(d_->text.data(), d_->text_size);
  const int line = row.line();
  size_t at = 0;
  for (int l = 1; l < line && at != std::string_view::npos; ++l) {
    at = text.find('\n', at);
    if (at != std::string_view::npos) ++at;
  }
  if (at == std::string_view::npos || column >= d_->width) return SourcePos{d_->path, line, 1};
  const size_t line_start = at;
  for (uint32_t cell = 0; cell < d_->physical[column]; ++cell) {
    const size_t tab = text.find('\t', at);
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }
  return SourcePos{d_->path, line, utf8::column_of(text.substr(line_start), at - line_start)};
}

uint32_t ConfigTable::pool_position(const ConfigRow& row, size_t column) const {
  if (column >= d_->width || d_->fields[column].is_integer()) return 0;
  return d_->pool_pos[d_->cell(static_cast<uint32_t>(row.number() - 1), column)];
}

// ---- Parsing ----------------------------------------------------------------

namespace {

// Bytes of zero padding after the text, so the scanner may read 16 bytes at a time
// and always finds a stop byte at the end.
constexpr size_t kPadding = 16;

inline uint64_t load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// A fast hash over the padded buffer (reads up to 7 bytes past `n`, masked off).
inline uint64_t hash_bytes(const char* p, size_t n) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ULL;
  uint64_t h = n * kMul;
  while (n >= 8) {
    h = (h ^ load64(p)) * kMul;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    const uint64_t tail = load64(p) & ((uint64_t(1) << (n * 8)) - 1);
    h = (h ^ tail) * kMul;
    h ^= h >> 29;
  }
  h *= 0xBF58476D1CE4E5B9ULL;
  return h ^ (h >> 31);
}

// Open-addressing intern table: equal strings get one id, in order of first use.
class Interner {
 public:
  Interner(std::vector<std::string_view>& strings, std::vector<uint32_t>& counts, size_t hint)
      : strings_(strings), counts_(counts) {
    size_t cap = 64;
    while (cap < hint * 2) cap <<= 1;
    slots_.assign(cap, Slot{0, kEmpty});
    mask_ = cap - 1;
  }

  // `s` must be readable 8 bytes past its end (padded text or a padded copy).
  uint32_t intern(std::string_view s) {
    const uint64_t h = hash_bytes(s.data(), s.size());
    size_t i = h & mask_;
    while (true) {
      Slot& slot = slots_[i];
      if (slot.id == kEmpty) {
        const uint32_t id = static_cast<uint32_t>(strings_.size());
        slot = Slot{h, id};
        strings_.push_back(s);
        counts_.push_back(1);
        if (strings_.size() * 2 > slots_.size()) grow();
        return id;
      }
      if (slot.hash == h) {
        std::string_view other = strings_[slot.id];
        if (other.size() == s.size() && std::memcmp(other.data(), s.data(), s.size()) == 0) {
          ++counts_[slot.id];
          return slot.id;
        }
      }
      i = (i + 1) & mask_;
    }
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    uint64_t hash;
    uint32_t id;
  };

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{0, kEmpty});
    mask_ = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.id == kEmpty) continue;
      size_t i = s.hash & mask_;
      while (slots_[i].id != kEmpty) i = (i + 1) & mask_;
      slots_[i] = s;
    }
  }

  std::vector<std::string_view>& strings_;
  std::vector<uint32_t>& counts_;
  std::vector<Slot> slots_;
  size_t mask_;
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

  // Per physical header cell: the field it fills, and whether a later cell of the
  // same row overwrites it (its value is checked but not kept).
  std::vector<uint32_t> target_;
  std::vector<uint8_t> dead_;
  std::vector<uint8_t> is_int_;
  std::vector<uint32_t> counts_;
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
    // Skip plain ASCII 16 bytes at a time: stop at controls (TAB and LF included),
    // bytes >= 0x80 (signed compare), DEL and the backslash.
    const __m128i lim = _mm_set1_epi8(0x20);
    const __m128i bs = _mm_set1_epi8('\\');
    const __m128i del = _mm_set1_epi8(0x7F);
    while (true) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i m = _mm_or_si128(_mm_cmplt_epi8(v, lim),
                               _mm_or_si128(_mm_cmpeq_epi8(v, bs), _mm_cmpeq_epi8(v, del)));
      const int mask = _mm_movemask_epi8(m);
      if (mask != 0) {
        p += __builtin_ctz(static_cast<unsigned>(mask));
        break;
      }
      p += 16;
    }
#else
    while (true) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c >= 0x7F || c == '\\') break;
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
    if (c >= 0x80) {
      // Validate one UTF-8 sequence here; C1 controls (U+0080..U+009F) are refused.
      const size_t avail = static_cast<size_t>(end_ - p);
      const size_t len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      if (c < 0xC2 || c > 0xF4 || len > avail ||
          utf8::first_invalid(std::string_view(p, len)).has_value()) {
        return error_at(line_start, p, "invalid UTF-8");
      }
      if (c == 0xC2 && static_cast<unsigned char>(p[1]) < 0xA0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "control character U+%04X in a cell",
                      static_cast<unsigned char>(p[1]));
        return error_at(line_start, p, buf);
      }
      p += len;
      continue;
    }
    return error_at(line_start, p, control_message(c));
  }
  if (!escaped) {
    out = std::string_view(start, static_cast<size_t>(p - start));
    return Status::success();
  }
  std::string decoded;
  decoded.reserve(static_cast<size_t>(p - start) + kPadding);
  for (const char* q = start; q < p; ++q) {
    if (*q == '\\') {
      ++q;
      decoded.push_back(*q == 'n' ? '\n' : *q == 't' ? '\t' : '\\');
    } else {
      decoded.push_back(*q);
    }
  }
  const size_t n = decoded.size();
  decoded.append(kPadding, '\0');  // the hash may read past the end
  t_.unescaped.push_back(std::move(decoded));
  out = std::string_view(t_.unescaped.back().data(), n);
  return Status::success();
}

Status Parser::parse_rows(const char* p) {
  const size_t physical = target_.size();
  const size_t width = t_.width;
  // A rough guess of the number of rows and distinct strings, to size buffers once.
  const size_t guess_rows = static_cast<size_t>(end_ - p) / (physical * 6 + 1) + 1;
  t_.cells.reserve(guess_rows * width);
  Interner interner(t_.strings, counts_, guess_rows * 2);
  std::vector<std::pair<int32_t, uint32_t>>& keys = t_.keys;
  const bool keyed = t_.fields[0].type == FieldType::key;

  uint32_t row = 0;
  while (p < end_) {
    const char* line_start = p;
    if (*p == '\n') return error_at(line_start, p, "blank line in a table file");
    const size_t base = t_.cells.size();
    t_.cells.resize(base + width);
    uint32_t* out = t_.cells.data() + base;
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
        if (!dead_[col]) out[target_[col]] = interner.intern(s);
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
  return Status::success();
}

Status Parser::finish() {
  const uint32_t n_rows = t_.width == 0 ? 0 : static_cast<uint32_t>(t_.cells.size() / t_.width);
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
  t_.pool_pos.assign(t_.strings.size(), 0);
  for (size_t i = 0; i < t_.strings.size(); ++i) {
    if (counts_[i] >= 2) {
      t_.pool.push_back(t_.strings[i]);
      t_.pool_pos[i] = static_cast<uint32_t>(t_.pool.size());
    }
  }
  t_.rows.reserve(n_rows);
  for (uint32_t r = 0; r < n_rows; ++r) t_.rows.push_back(ConfigRow(&t_, r));
  return Status::success();
}

Result<ConfigTable> parse_owned(std::string name, std::string text, std::string path) {
  auto data = std::make_unique<TableData>();
  data->name = std::move(name);
  data->path = std::move(path);
  const size_t size = text.size();
  data->text_size = size;
  data->text = std::move(text);
  data->text.append(kPadding, '\0');
  Parser parser(*data, size);
  if (Status s = parser.run(); !s) return s.error();
  return ConfigTable(std::move(data));
}

}  // namespace

Result<ConfigTable> parse_table(std::string name, std::string_view text, std::string path) {
  return parse_owned(std::move(name), std::string(text), std::move(path));
}

Result<ConfigTable> load_table_file(std::string name, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error("cannot open table file: " + std::string(std::strerror(errno)), SourcePos{path, 1, 1});
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Error("not a regular file", SourcePos{path, 1, 1});
  }
  std::string text;
  // Room for the padding up front, so appending it does not reallocate.
  text.reserve(static_cast<size_t>(st.st_size) + kPadding);
  text.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  text.resize(got);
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
