// The cooked table pack (docs/pack-format.md): writing one from loaded tables, and
// serving tables from a read-only mapping of one after a single validating pass.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "common/data_manager.h"
#include "common/table_internal.h"

namespace court::common {

using detail::TableData;

namespace {

// All 8 bytes, the final zero included, are written and compared.
constexpr char kMagic[8] = {'C', 'O', 'U', 'R', 'T', 'P', 'K', '\0'};
// The reader accepts this exact number and nothing else. Raise it whenever the layout or meaning
// of a record changes, or old packs would be read by the new rules.
constexpr uint32_t kVersion = 1;

// Fixed records; the file is little-endian, which is what these hosts are.
static_assert(std::endian::native == std::endian::little, "the pack is read in place: little-endian hosts only");

// Offsets by field: version 8, table_count 12, size 16, checksum 24, directory 32.
// TablePack::read() quotes these numbers in its errors, so moving a field means changing them
// there too.
struct Header {
  char magic[8];
  uint32_t version;
  uint32_t table_count;
  uint64_t size;        // of the whole file
  uint64_t checksum;    // of the bytes after the header
  uint64_t directory;   // offset of table_count Entry records
  uint64_t reserved[3];
};
static_assert(sizeof(Header) == 64);

// Every offset counts from the start of the file, not from this record. The entry is copied byte
// for byte in both directions, so its field order is the file format.
struct Entry {
  uint32_t name_off, name_len;  // the table's name
  uint32_t path_off, path_len;  // its file as cooked, relative to the data folder
  uint8_t variant;              // 1: the zh_tw variant
  uint8_t kind;                 // TableKind
  uint16_t reserved16;
  uint32_t width, row_count, string_count, pool_count;
  // Fills bytes 36 to 39 so the 64-bit fields start at 40 without hidden padding. write_pack()
  // also uses it as a ready zero word for a table without strings.
  uint32_t reserved32;
  int64_t source_mtime_ns;      // the file it was cooked from, to tell a stale pack
  uint64_t source_size;
  uint64_t fields_off;          // width x FieldRecord
  uint64_t cells_off;           // row_count x width u32
  uint64_t keys_off;            // keyed: row_count u32 row indices ascending by key; else 0
  uint64_t offsets_off;         // string_count + 1 u32
  uint64_t bytes_off, bytes_len;
};
static_assert(sizeof(Entry) % 8 == 0);

struct FieldRecord {
  uint32_t name_off, name_len;
  uint32_t type;      // FieldType
  uint32_t physical;  // the header cell whose value the field keeps
};

}  // namespace

// 64-bit words mixed one at a time (the tail zero-padded): fast enough to check a
// pack of megabytes at every open.
uint64_t pack_checksum(const char* p, size_t n) {
  // The length goes into the seed because the tail is padded with zeros. Without it, a short tail
  // and the same tail with an extra zero byte would hash alike.
  uint64_t h = 0x9E3779B97F4A7C15ULL ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    // Copying the word avoids an unaligned read, as `p` need not sit on an 8-byte boundary.
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 29;
  }
  // The last 1 to 7 bytes form one more word. For n = 12 the loop takes bytes 0 to 7 and this step
  // takes 8 to 11, with the upper half zero.
  if (i < n) {
    uint64_t w = 0;
    std::memcpy(&w, p + i, n - i);
    h = (h ^ w) * 0x94D049BB133111EBULL;
    h ^= h >> 31;
  }
  return h;
}

namespace {

// The pack being written: sections appended 8-byte aligned.
class Writer {
 public:
  // Returns the section's offset from the start of the file, which holds because the header is the
  // first thing put. After the 64-byte header and a 5-byte name the buffer is 69 long, so the next
  // section is padded to 72.
  uint64_t put(const void* data, size_t n) {
    while (out_.size() % 8) out_.push_back('\0');
    const uint64_t at = out_.size();
    out_.append(static_cast<const char*>(data), n);
    return at;
  }
  uint64_t put_string(std::string_view s) { return put(s.data(), s.size()); }
  // Writable so that write_pack() can pad the end and fill in the header. A later put() may move
  // the buffer, so don't keep pointers into it.
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Used both when cooking and when opening, so the two times can be compared for equality. The
// seconds are widened before the multiplication.
int64_t mtime_ns(const struct stat& st) { return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

}  // namespace

// ---- Writing ----------------------------------------------------------------------

Status write_pack(const std::string& file, const std::string& data_dir, const std::vector<PackTable>& tables) {
  Writer w;
  Header header{};
  // A zeroed header reserves the first 64 bytes. Its real values are copied over it at the end,
  // once the directory offset, size and checksum are known.
  w.put(&header, sizeof header);
  std::vector<Entry> entries;
  for (const PackTable& pt : tables) {
    const ConfigTable& t = *pt.table;
    Entry e{};
    e.name_off = static_cast<uint32_t>(w.put_string(t.name()));
    e.name_len = static_cast<uint32_t>(t.name().size());
    // TablePack::read() rebuilds this path from the name and variant and refuses any difference,
    // so both places must change together.
    const std::string rel = (pt.variant ? "zh_tw/" : "") + t.name() + ".tsv";
    e.path_off = static_cast<uint32_t>(w.put_string(rel));
    e.path_len = static_cast<uint32_t>(rel.size());
    e.variant = pt.variant ? 1 : 0;
    e.kind = static_cast<uint8_t>(t.kind());
    struct stat st;
    // The source's time and size are recorded for the stale check at open. A missing source fails
    // the whole pack before any output file is created.
    if (::stat((data_dir + "/" + rel).c_str(), &st) != 0) {
      return Error("cannot cook " + data_dir + "/" + rel + ": " + std::strerror(errno));
    }
    e.source_mtime_ns = mtime_ns(st);
    e.source_size = static_cast<uint64_t>(st.st_size);
    const TableData& d = *t.d_;
    e.width = static_cast<uint32_t>(d.width);
    e.row_count = d.row_count;
    e.string_count = d.string_count;
    e.pool_count = d.pool_count;
    // The names are put while the records are gathered here, so that the records themselves land
    // in one unbroken run.
    std::vector<FieldRecord> fields;
    for (size_t c = 0; c < d.width; ++c) {
      FieldRecord f{};
      f.name_off = static_cast<uint32_t>(w.put_string(d.fields[c].name));
      f.name_len = static_cast<uint32_t>(d.fields[c].name.size());
      f.type = static_cast<uint32_t>(d.fields[c].type);
      f.physical = d.physical[c];
      fields.push_back(f);
    }
    e.fields_off = w.put(fields.data(), fields.size() * sizeof(FieldRecord));
    // One u32 per cell, row-major as in memory: 100 rows of 6 fields take 2400 bytes. The count is
    // widened first so the product isn't cut to 32 bits.
    e.cells_off = w.put(d.cells, size_t(d.row_count) * d.width * 4);
    e.keys_off = d.kind == TableKind::keyed ? w.put(d.keys, size_t(d.row_count) * 4) : 0;
    // There is always one offset more than there are strings. Without an offsets array a single
    // zero is written, which passes the reader's test that the first offset is 0 and the last
    // equals the byte length.
    e.offsets_off = w.put(d.offsets ? d.offsets : &e.reserved32, (size_t(d.string_count) + 1) * 4);
    e.bytes_len = d.string_count ? d.offsets[d.string_count] : 0;
    e.bytes_off = w.put(d.bytes, e.bytes_len);
    entries.push_back(e);
  }
  // The directory comes after every table's sections because its entries hold their offsets.
  header.directory = w.put(entries.data(), entries.size() * sizeof(Entry));
  while (w.bytes().size() % 8) w.bytes().push_back('\0');
  std::memcpy(header.magic, kMagic, 8);
  header.version = kVersion;
  header.table_count = static_cast<uint32_t>(entries.size());
  header.size = w.bytes().size();
  // Taken after the final padding, over exactly the bytes the reader will hash. The header is left
  // out since it contains the checksum itself.
  header.checksum = pack_checksum(w.bytes().data() + sizeof header, w.bytes().size() - sizeof header);
  std::memcpy(w.bytes().data(), &header, sizeof header);
  // Written beside the target and renamed over it: a reader never sees half a pack.
  const std::string tmp = file + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(w.bytes().data(), static_cast<std::streamsize>(w.bytes().size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers those as
    // well. The enclosing scope closes the file before the rename.
    if (!out.flush()) return Error("cannot write " + tmp);
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    return Error("cannot write " + file + ": " + std::strerror(errno));
  }
  return Status::success();
}

// ---- Reading ----------------------------------------------------------------------

// The pack's bytes: a read-only mapping of its file, or a copy held in memory
// (8-byte aligned, as the records are read in place).
struct TablePack::Mapping {
  const char* base = nullptr;
  size_t size = 0;
  // Tells which of the two holders owns `base`: the munmap in the destructor when true, `owned`
  // when false.
  bool mapped = false;
  // Allocated as 64-bit words to give the 8-byte alignment that a plain character buffer would not
  // promise.
  std::unique_ptr<uint64_t[]> owned;
  ~Mapping() {
    if (mapped && base) ::munmap(const_cast<char*>(base), size);
  }
};

namespace {

// "court.pack: offset 1234: what".
Error at_offset(const std::string& file, uint64_t offset, const std::string& what) {
  return Error(file + ": offset " + std::to_string(offset) + ": " + what);
}

}  // namespace

Result<std::shared_ptr<const TablePack>> TablePack::open(const std::string& file, const std::string& data_dir) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error("cannot open pack " + file + ": " + std::strerror(errno));
  struct stat st;
  // Directories, pipes and devices are refused, as their st_size is no usable length for a
  // mapping.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Error("cannot open pack " + file + ": not a regular file");
  }
  const auto size = static_cast<size_t>(st.st_size);
  // Must come before the mapping: read() copies a full header without asking, and mmap refuses a
  // length of zero.
  if (size < sizeof(Header)) {
    ::close(fd);
    return at_offset(file, size, "truncated: shorter than the pack header");
  }
  // The pages are populated up front because the checksum pass reads the entire file anyway. The
  // mapping outlives the descriptor, which can be closed at once.
  void* m = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  ::close(fd);
  if (m == MAP_FAILED) return Error("cannot map pack " + file + ": " + std::strerror(errno));
  auto mapping = std::make_shared<Mapping>();
  mapping->base = static_cast<const char*>(m);
  mapping->size = size;
  mapping->mapped = true;
  return read(std::move(mapping), file, &data_dir);
}

// Copies the bytes, so the caller's buffer may go away afterwards. With no data folder given, the
// stale check is skipped and table paths start with "./".
Result<std::shared_ptr<const TablePack>> TablePack::from_bytes(std::string_view bytes, const std::string& file) {
  if (bytes.size() < sizeof(Header)) return at_offset(file, bytes.size(), "truncated: shorter than the pack header");
  auto mapping = std::make_shared<Mapping>();
  // Rounds up to whole words: 65 bytes need 9 words. `size` stays 65, so the spare bytes never
  // count as part of the pack.
  mapping->owned = std::make_unique<uint64_t[]>((bytes.size() + 7) / 8);
  std::memcpy(mapping->owned.get(), bytes.data(), bytes.size());
  mapping->base = reinterpret_cast<const char*>(mapping->owned.get());
  mapping->size = bytes.size();
  return read(std::move(mapping), file, nullptr);
}

// Checks go from the outside in: header, checksum, directory, then each table's ranges before its
// contents. Later steps read through offsets that earlier ones have bounded, so the order matters.
// The first problem refuses the whole pack.
Result<std::shared_ptr<const TablePack>> TablePack::read(std::shared_ptr<Mapping> mapping, const std::string& file,
                                                         const std::string* sources) {
  const char* base = mapping->base;
  const size_t size = mapping->size;
  const std::string data_dir = sources ? *sources : std::string(".");

  Header h;
  std::memcpy(&h, base, sizeof h);
  if (std::memcmp(h.magic, kMagic, 8) != 0) return at_offset(file, 0, "not a table pack");
  if (h.version != kVersion) {
    return at_offset(file, 8, "pack version " + std::to_string(h.version) + ", this build reads version " +
                                  std::to_string(kVersion) + ": cook it again");
  }
  if (h.size != size) {
    return at_offset(file, 16, "truncated or padded: the header says " + std::to_string(h.size) +
                                   " bytes, the file has " + std::to_string(size));
  }
  if (pack_checksum(base + sizeof h, size - sizeof h) != h.checksum) return at_offset(file, 24, "checksum mismatch");

  // Every range inside the file and 4-byte aligned where it holds numbers.
  auto in_file = [&](uint64_t off, uint64_t count, uint64_t unit, bool aligned) {
    if (aligned && off % 4 != 0) return false;
    // Dividing the room left avoids overflow in count * unit. With size 100, offset 40 and unit 8,
    // 60 / 8 allows 7 records and refuses 8. The min keeps the subtraction from wrapping when the
    // offset lies past the end.
    if (unit != 0 && count > (size - std::min<uint64_t>(off, size)) / unit) return false;
    return off <= size && off + count * unit <= size;
  };
  if (!in_file(h.directory, h.table_count, sizeof(Entry), true) || h.directory % 8 != 0) {
    return at_offset(file, 32, "table directory out of range");
  }
  auto pack = std::shared_ptr<TablePack>(new TablePack());
  pack->file_ = file;
  pack->data_dir_ = data_dir;
  pack->mapping_ = mapping;
  for (uint32_t i = 0; i < h.table_count; ++i) {
    // Also serves as the position reported for faults in this entry.
    const uint64_t at = h.directory + uint64_t(i) * sizeof(Entry);
    Entry e;
    std::memcpy(&e, base + at, sizeof e);
    auto bad = [&](const std::string& what) { return at_offset(file, at, "table " + std::to_string(i + 1) + ": " + what); };
    if (!in_file(e.name_off, e.name_len, 1, false) || !in_file(e.path_off, e.path_len, 1, false)) {
      return bad("name out of range");
    }
    const std::string name(base + e.name_off, e.name_len);
    const std::string rel(base + e.path_off, e.path_len);
    if (!valid_table_name(name) || rel != (e.variant ? "zh_tw/" : "") + name + ".tsv") return bad("bad table name");
    // Tested before the cast to TableKind below; `empty` is taken as the highest kind, so a kind
    // added after it needs this bound moved.
    if (e.kind > static_cast<uint8_t>(TableKind::empty) || e.variant > 1) return bad("bad kind");
    // Both factors are 32-bit, so the 64-bit product can't overflow.
    const uint64_t cells = uint64_t(e.row_count) * e.width;
    if (!in_file(e.fields_off, e.width, sizeof(FieldRecord), true)) return bad("fields out of range");
    if (!in_file(e.cells_off, cells, 4, true)) return bad("cells out of range");
    // Widened before adding one, or a count of 4294967295 would wrap to zero and pass.
    if (!in_file(e.offsets_off, uint64_t(e.string_count) + 1, 4, true)) return bad("string offsets out of range");
    if (!in_file(e.bytes_off, e.bytes_len, 1, false)) return bad("string bytes out of range");
    if (e.pool_count > e.string_count) return bad("pool larger than the strings");
    // Rows are bounded by their cells in the file; a table without fields has none.
    if (e.width == 0 && e.row_count != 0) return bad("rows without fields");
    const bool keyed = e.kind == static_cast<uint8_t>(TableKind::keyed);
    // An empty kind and zero rows must go together; either one without the other is refused.
    if ((e.kind == static_cast<uint8_t>(TableKind::empty)) != (e.row_count == 0)) return bad("kind does not fit the rows");
    if (keyed && !in_file(e.keys_off, e.row_count, 4, true)) return bad("key index out of range");

    auto t = std::make_unique<TableData>();
    t->name = name;
    t->path = data_dir + "/" + rel;
    t->kind = static_cast<TableKind>(e.kind);
    t->width = e.width;
    for (uint32_t c = 0; c < e.width; ++c) {
      FieldRecord f;
      std::memcpy(&f, base + e.fields_off + uint64_t(c) * sizeof f, sizeof f);
      // `key` is taken as the highest field type, and the test precedes the cast.
      if (!in_file(f.name_off, f.name_len, 1, false) || f.type > static_cast<uint32_t>(FieldType::key)) {
        return bad("field " + std::to_string(c + 1) + " out of range");
      }
      t->fields.push_back(Field{std::string(base + f.name_off, f.name_len), static_cast<FieldType>(f.type)});
      t->physical.push_back(f.physical);
    }
    // key_of() reads column 0 as the key, so that column must exist and be the key field before
    // the index is checked.
    if (keyed && (e.width == 0 || t->fields[0].type != FieldType::key)) return bad("keyed table without a key field");
    // Read in place without a copy: in_file() has checked the 4-byte alignment, and the base is
    // aligned in both kinds of Mapping.
    t->cells = reinterpret_cast<const uint32_t*>(base + e.cells_off);
    t->row_count = e.row_count;
    t->offsets = reinterpret_cast<const uint32_t*>(base + e.offsets_off);
    t->bytes = base + e.bytes_off;
    t->string_count = e.string_count;
    t->pool_count = e.pool_count;
    // Offsets ascend from 0 to the bytes' length; string cells name a string.
    if (t->offsets[0] != 0 || t->offsets[e.string_count] != e.bytes_len) return bad("string offsets do not span the bytes");
    // A string's length is the difference of two unsigned offsets, so 5 followed by 3 would wrap
    // to a huge size. Ascending order, with both ends fixed above, keeps every string inside the
    // bytes.
    for (uint32_t s = 0; s < e.string_count; ++s) {
      if (t->offsets[s] > t->offsets[s + 1]) return bad("string offsets out of order at string " + std::to_string(s));
    }
    for (uint32_t c = 0; c < e.width; ++c) {
      // An integer cell may hold any 32-bit value; only string cells are ids with a limit.
      if (t->fields[c].is_integer()) continue;
      for (uint32_t r = 0; r < e.row_count; ++r) {
        if (t->cell(r, c) >= e.string_count) {
          // Points at the cell itself: with width 5, row 2 and column 3 give (2 * 5 + 3) * 4 = 52
          // bytes past cells_off.
          return at_offset(file, e.cells_off + (uint64_t(r) * e.width + c) * 4,
                           "table " + name + ": string index out of range");
        }
      }
    }
    if (keyed) {
      t->keys = reinterpret_cast<const uint32_t*>(base + e.keys_off);
      for (uint32_t k = 0; k < e.row_count; ++k) {
        // The index is bounded before key_of() uses it, and keys[k - 1] was bounded one step
        // earlier. Keys are compared as signed numbers and must rise strictly, so duplicates are
        // refused. Together these make the index name each row exactly once.
        if (t->keys[k] >= e.row_count || (k > 0 && t->key_of(t->keys[k - 1]) >= t->key_of(t->keys[k]))) {
          return at_offset(file, e.keys_off + uint64_t(k) * 4, "table " + name + ": key index out of order or range");
        }
      }
    }
    // A table changed since the pack was cooked makes the pack stale.
    struct stat src;
    const std::string source = data_dir + "/" + rel;
    // The time must be equal, not merely older, so a source restored from an earlier copy also
    // counts as changed. A source that can't be found is stale too.
    if (sources && (::stat(source.c_str(), &src) != 0 || mtime_ns(src) != e.source_mtime_ns ||
                    static_cast<uint64_t>(src.st_size) != e.source_size)) {
      return at_offset(file, at, "stale: " + source + " changed since the pack was cooked: cook it again");
    }
    (e.variant ? pack->listing_.variants : pack->listing_.defaults).insert(name);
    // tables_ and variants_ grow in step, as table() pairs them by position.
    pack->tables_.push_back(std::move(t));
    pack->variants_.push_back(e.variant != 0);
  }
  return std::shared_ptr<const TablePack>(std::move(pack));
}

// Name and variant must both match; a missing variant gives an error and doesn't fall back to the
// default table. The stored tables serve as templates without pool or rows, so each call builds a
// new TableData that shares the large arrays.
Result<ConfigTable> TablePack::table(std::string_view name, bool variant) const {
  for (size_t i = 0; i < tables_.size(); ++i) {
    const TableData& t = *tables_[i];
    if (t.name != name || variants_[i] != variant) continue;
    // The arrays point into the mapping, which the table keeps alive.
    auto d = std::make_unique<TableData>();
    d->name = t.name;
    d->path = t.path;
    d->kind = t.kind;
    d->fields = t.fields;
    d->width = t.width;
    d->physical = t.physical;
    d->cells = t.cells;
    d->row_count = t.row_count;
    d->offsets = t.offsets;
    d->bytes = t.bytes;
    d->string_count = t.string_count;
    d->pool_count = t.pool_count;
    d->keys = t.keys;
    d->mapping = mapping_;
    // Needs the arrays and counts set above. The rows it builds point at this TableData, and
    // moving the unique_ptr into the handle leaves that address unchanged.
    d->index();
    return ConfigTable(std::move(d));
  }
  return Error(file_ + ": no table '" + std::string(name) + "'");
}

}  // namespace court::common
