// The table parser: one pass over a table file's bytes, the string interner, the
// key index and the pool.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/utf8.h"
#include "common/data_manager.h"
#include "common/table_internal.h"

namespace court::common {

using detail::find_column;
using detail::quoted;
using detail::TableData;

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
// bytes probed stay in cache; a slot holds where the string's bytes are and how
// many cells hold it, so a repeated string costs the slot and its bytes only.
// The arrays are the loader's scratch, kept for the next load.
class Interner {
 public:
  Interner(detail::LoadScratch& scratch, size_t hint) : sc_(scratch) {
    size_t cap = 64;
    while (cap * 3 < hint * 4) cap <<= 1;
    allocate(cap);
    sc_.met.clear();
    sc_.met.reserve(hint);
  }

  // `s` must be readable 8 bytes past its end (padded text or arena); `h` is its
  // hash_bytes(). Runs once per string cell: forced inline, like the cell readers.
  [[gnu::always_inline]] uint32_t intern(std::string_view s, uint64_t h) {
    const uint8_t tag = static_cast<uint8_t>(h >> 57);
    size_t i = h & mask_;
    while (true) {
      const uint8_t c = control_[i];
      if (c == kEmpty) {
        const uint32_t id = count_++;
        control_[i] = tag;
        slots_[i] = Slot{s.data(), static_cast<uint32_t>(s.size()), id, 1, static_cast<uint32_t>(h)};
        sc_.met.push_back({s.data(), static_cast<uint32_t>(s.size()), 0});
        if (count_ * 4 > (mask_ + 1) * 3) grow();  // load factor 3/4
        return id;
      }
      if (c == tag) {
        Slot& other = slots_[i];
        if (other.size == s.size() && same_bytes(other.data, s.data(), s.size())) {
          if (++other.cells == 2) sc_.met[other.id].pooled = 1;  // once per pooled string
          return other.id;
        }
      }
      i = (i + 1) & mask_;
    }
  }

  uint32_t size() const { return count_; }
  // Every string by id: its slot.

 private:
  using Slot = detail::InternSlot;
  static constexpr uint8_t kEmpty = 0x80;  // tags are 0..127

  // An empty table of `cap` slots (the scratch's arrays, grown when too small).
  void allocate(size_t cap) {
    if (sc_.slot_cap < cap) {
      sc_.slots.reset(new Slot[cap]);
      sc_.control.reset(new uint8_t[cap]);  // no zero fill: the control bytes are set
      sc_.slot_cap = cap;
    }
    slots_ = sc_.slots.get();
    control_ = sc_.control.get();
    std::memset(control_, kEmpty, cap);
    mask_ = cap - 1;
  }

  void grow() {
    const size_t old_cap = mask_ + 1;
    std::unique_ptr<Slot[]> old_slots = std::move(sc_.slots);
    std::unique_ptr<uint8_t[]> old_control = std::move(sc_.control);
    sc_.slot_cap = 0;
    allocate(old_cap * 2);
    for (size_t k = 0; k < old_cap; ++k) {
      if (old_control[k] == kEmpty) continue;
      const Slot& str = old_slots[k];
      size_t i = str.hash & mask_;
      while (control_[i] != kEmpty) i = (i + 1) & mask_;
      control_[i] = old_control[k];
      slots_[i] = str;
    }
  }

  detail::LoadScratch& sc_;
  Slot* slots_ = nullptr;
  uint8_t* control_ = nullptr;
  size_t mask_ = 0;
  uint32_t count_ = 0;
};

class Parser {
 public:
  Parser(TableData& t, const char* text, size_t size, detail::LoadScratch& scratch)
      : t_(t), begin_(text), end_(text + size), sc_(scratch), keys_(scratch.keys) {
    sc_.unescaped.clear();
    keys_.clear();
  }

  Status run();

 private:
  Status parse_header(const char*& p);
  Status parse_rows(const char* p);
  Status finish();

  // Error at byte `at` of the line that starts at `line_start`.
  Error error_at(const char* line_start, const char* at, std::string msg) const {
    const char* line_end = static_cast<const char*>(std::memchr(line_start, '\n', static_cast<size_t>(end_ - line_start)));
    if (!line_end) line_end = end_;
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
  // The per-cell steps (these and Interner::intern) are forced into the row loop:
  // left to the compiler's budget, which shrinks with the size of the file, they
  // became calls once the loader was split into files, and a load took about 8% longer.
  [[gnu::always_inline]] inline Status read_string_cell(const char*& p, const char* line_start,
                                                        std::string_view& out);
  [[gnu::always_inline]] inline Status read_int_cell(const char*& p, const char* line_start, int32_t& out);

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

  // Scratch of this load: the interner, decoded cells, and (key, row) pairs.
  detail::LoadScratch& sc_;
  std::optional<Interner> interner_;
  char* arena_next_ = nullptr;
  size_t arena_left_ = 0;
  std::vector<std::pair<int32_t, uint32_t>>& keys_;
  uint32_t* cells_ = nullptr;  // in t_.cell_storage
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
  // Field names seen so far, and the header cell that last wrote each field: a
  // header of any width is read in one pass.
  std::unordered_map<std::string_view, uint32_t> by_name;
  std::vector<uint32_t> last_cell;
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
      return error_at(line_start, cell_at, "header cell '" + quoted(cell) + "' is not name:type");
    }
    std::string_view name = cell.substr(0, colon);
    std::string_view type = cell.substr(colon + 1);
    if (!valid_field_name(name)) {
      return error_at(line_start, cell_at, "bad field name '" + quoted(name) + "'");
    }
    FieldType ft;
    if (type == "int") ft = FieldType::integer;
    else if (type == "str") ft = FieldType::string;
    else if (type == "key") ft = FieldType::key;
    else {
      return error_at(line_start, cell_at + colon + 1,
                      "unknown type '" + quoted(type) + "' (expected int, str or key)");
    }
    const size_t physical = target_.size();
    if (ft == FieldType::key && physical != 0) {
      return error_at(line_start, cell_at + colon + 1, "only the first field may be a key");
    }
    if (auto existing = by_name.find(name); existing != by_name.end()) {
      const uint32_t field = existing->second;
      const Field& f = t_.fields[field];
      if (f.type == FieldType::key || ft == FieldType::key) {
        return error_at(line_start, cell_at, "key field '" + quoted(name) + "' written twice");
      }
      if (f.type != ft) {
        return error_at(line_start, cell_at + colon + 1,
                        "field '" + quoted(name) + "' written twice with different types");
      }
      // The earlier cell of this field is overwritten by this one.
      dead_[last_cell[field]] = 1;
      last_cell[field] = static_cast<uint32_t>(physical);
      target_.push_back(field);
    } else {
      const auto field = static_cast<uint32_t>(t_.fields.size());
      by_name.emplace(name, field);
      last_cell.push_back(static_cast<uint32_t>(physical));
      target_.push_back(field);
      t_.fields.push_back(Field{std::string(name), ft});
    }
    dead_.push_back(0);
    is_int_.push_back(ft != FieldType::string);
    if (tab == std::string_view::npos) break;
    pos = tab + 1;
  }
  t_.width = t_.fields.size();
  t_.physical = std::move(last_cell);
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
                        quoted(std::string_view(start, static_cast<size_t>(cell_end - start))) + "'");
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) {
    return error_at(line_start, start,
                    "integer " + quoted(std::string_view(start, static_cast<size_t>(p - start))) +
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
  if (arena_left_ < need) {
    const size_t chunk = std::max<size_t>(need, 64 * 1024);
    sc_.unescaped.push_back(std::unique_ptr<char[]>(new char[chunk]));  // no zero fill
    arena_next_ = sc_.unescaped.back().get();
    arena_left_ = chunk;
  }
  char* const dst = arena_next_;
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
  arena_next_ += used;
  arena_left_ -= used;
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
  // Rows are counted before they are read, to size the cells once. A row holds at
  // least one byte per header cell (a TAB between cells, a line feed after the last;
  // the last row may lack its line feed), so the count is bounded by the bytes
  // left: a file of short lines under a wide header allocates no more than its size.
  const size_t bytes_left = static_cast<size_t>(end_ - p);
  const size_t rows = std::min(count_lines(p, end_), (bytes_left + 1) / physical);
  const bool keyed = t_.fields[0].type == FieldType::key;
  // Every field of every row is written, so the cells need no zero fill.
  t_.cell_storage.reset(new uint32_t[rows * width + (keyed ? rows : 0)]);
  cells_ = t_.cell_storage.get();
  if (keyed) keys_.reserve(rows);
  Interner& interner = interner_.emplace(sc_, bytes_left / 48 + 16);

  uint32_t row = 0;
  while (p < end_) {
    const char* line_start = p;
    if (*p == '\n') return error_at(line_start, p, "blank line in a table file");
    if (row >= rows) {
      // Unreachable for a well-formed row (see the bound above); refused all the same.
      return error_at(line_start, p, "row too short for the header's " + std::to_string(physical) + " cells");
    }
    uint32_t* out = cells_ + static_cast<size_t>(row) * width;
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
    if (keyed) keys_.emplace_back(static_cast<int32_t>(out[0]), row);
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
  uint32_t* cells = cells_;
  if (!keys_.empty()) {
    auto& keys = keys_;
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
    // The key index sits right after the cells.
    uint32_t* index = cells + size_t(n_rows) * t_.width;
    for (size_t i = 0; i < keys.size(); ++i) index[i] = keys[i].second;
    t_.keys = index;
  }
  // New ids: the pool (strings held by two or more cells) first, then the strings
  // held by one cell, each in order of first use; the bytes of each once.
  const std::vector<detail::LoadScratch::Met>& strings = sc_.met;
  const size_t n = interner_ ? interner_->size() : 0;
  std::vector<uint32_t>& renumber = sc_.renumber;
  renumber.resize(n);
  uint32_t pooled = 0;
  size_t total = 0;
  for (size_t i = 0; i < n; ++i) {
    total += strings[i].size;
    if (strings[i].pooled) renumber[i] = pooled++;
  }
  if (total > UINT32_MAX) return Error("table strings larger than 4 GB", SourcePos{t_.path, 1, 1});
  uint32_t single = pooled;
  for (size_t i = 0; i < n; ++i) {
    if (!strings[i].pooled) renumber[i] = single++;
  }
  const size_t offset_words = n + 1;
  t_.string_storage.reset(new uint32_t[offset_words + (total + 3) / 4]);
  uint32_t* offsets = t_.string_storage.get();
  char* bytes = reinterpret_cast<char*>(offsets + offset_words);
  // Lay the bytes out in id order: offsets first (sizes by new id), then copies.
  for (size_t i = 0; i < n; ++i) offsets[renumber[i] + 1] = strings[i].size;
  offsets[0] = 0;
  for (size_t id = 0; id < n; ++id) offsets[id + 1] += offsets[id];
  for (size_t i = 0; i < n; ++i) {
    if (strings[i].size != 0) std::memcpy(bytes + offsets[renumber[i]], strings[i].data, strings[i].size);
  }
  // Cells of string fields take the new ids.
  if (n != 0 && n_rows != 0) {
    for (size_t c = 0; c < t_.width; ++c) {
      if (t_.fields[c].is_integer()) continue;
      uint32_t* cell = cells + c;
      for (uint32_t r = 0; r < n_rows; ++r, cell += t_.width) *cell = renumber[*cell];
    }
  }
  t_.cells = cells;
  t_.offsets = offsets;
  t_.bytes = bytes;
  t_.string_count = static_cast<uint32_t>(n);
  t_.pool_count = pooled;
  t_.index();
  return Status::success();
}

}  // namespace

Result<std::unique_ptr<TableData>> detail::parse_text(std::string name, const char* text, size_t size,
                                                      std::string path, LoadScratch& scratch) {
  // Cell values and string sizes are 32-bit.
  if (size > (size_t(1) << 31)) return Error("table file larger than 2 GB", SourcePos{path, 1, 1});
  auto data = std::make_unique<TableData>();
  data->name = std::move(name);
  data->path = std::move(path);
  Parser parser(*data, text, size, scratch);
  if (Status s = parser.run(); !s) return s.error();
  return data;
}

}  // namespace court::common
