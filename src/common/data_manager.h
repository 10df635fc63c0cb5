// Config tables (`ConfigTable`, `ConfigRow`) and the table loader `DataManager`.
//
// A table is one file `<data>/<name>.tsv` (regional variants `<data>/zh_tw/<name>.tsv`):
// a header row of `name:type` cells (type `int`, `str` or `key`, a key only as the
// first field), then one row per line, cells separated by one TAB, escapes `\n`,
// `\t` and `\\` only. A field written twice keeps its later value. Loading checks
// everything and either yields the whole table or one `path:line:column` error.
//
// Tables are immutable once loaded: rows, strings and the pool live as long as the
// table, and every cell that holds an equal string shares one copy. A table holds
// 4-byte cells (an integer or a string id), each distinct string's bytes once and
// its key index; none of its file's text.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/region.h"
#include "base/result.h"

namespace court::common {

// ---- Columns ----------------------------------------------------------------

enum class FieldType { integer, string, key };

// "int", "str" or "key": the type as written in a header.
std::string_view field_type_name(FieldType type);

struct Field {
  std::string name;
  FieldType type;
  bool is_integer() const { return type != FieldType::string; }
};

enum class TableKind { list, keyed, empty };

// "list", "keyed" or "empty".
std::string_view table_kind_name(TableKind kind);

namespace detail {
struct TableData;
}

class ConfigTable;

// ---- Rows -------------------------------------------------------------------

// One row: a light handle into its table (valid as long as the table lives).
class ConfigRow {
 public:
  // Position in stored order, from 1.
  size_t number() const { return index_ + 1; }
  // The row's first field in a keyed table (its key); 0 in a list table.
  int32_t key() const;

  // A field by name. A missing field or a field of the other kind is an error
  // (naming the table's path and the row's line), never a crash.
  Result<int32_t> get_int(std::string_view field) const;
  Result<std::string_view> get_str(std::string_view field) const;

  // A field by column index (from ConfigTable::column(), resolved once per table).
  // The column must exist and be of that kind.
  int32_t int_at(size_t column) const;
  std::string_view str_at(size_t column) const;

  // The file line this row was read from (the header is line 1).
  int line() const { return static_cast<int>(index_) + 2; }

  // Made by the loader only.
  ConfigRow(const detail::TableData* table, uint32_t index) : table_(table), index_(index) {}

 private:
  const detail::TableData* table_;
  uint32_t index_;
};

// ---- Tables -----------------------------------------------------------------

class ConfigTable {
 public:
  ConfigTable(ConfigTable&&) noexcept;
  ConfigTable& operator=(ConfigTable&&) noexcept;
  ~ConfigTable();

  const std::string& name() const;
  // The file it was loaded from (or the path given to parse_table).
  const std::string& path() const;
  TableKind kind() const;

  // Each field once, in first-written position, with its type.
  const std::vector<Field>& fields() const;
  // Index of a field in fields(), or nullopt.
  std::optional<size_t> column(std::string_view field) const;

  // Rows in stored order; row(n) numbers them from 1 and gives null outside 1..size().
  size_t size() const;
  std::span<const ConfigRow> rows() const;
  const ConfigRow* row(size_t number) const;

  // The row with this key in a keyed table, or null (always null in a list or
  // empty table).
  const ConfigRow* find(int32_t key) const;

  // The string pool `com_tab`: every string held by two or more cells, once each,
  // in order of first use (so a variant and its default agree on positions).
  std::span<const std::string_view> com_tab() const;
  // 1-based position in com_tab() of the string a cell holds; 0 when the cell holds
  // an integer or a string held by no other cell.
  uint32_t pool_position(const ConfigRow& row, size_t column) const;

  // Where a cell stands in the table's file (path, line, character column), for
  // errors about its value: at_cell() of notation.h moves a notation error there.
  SourcePos position(const ConfigRow& row, size_t column) const;

  // Made by the loader only.
  explicit ConfigTable(std::unique_ptr<detail::TableData> data);

 private:
  friend Status write_pack(const std::string& file, const std::string& data_dir,
                           const std::vector<struct PackTable>& tables);
  std::unique_ptr<detail::TableData> d_;
};

// Parses the text of one table file. `path` is used in error positions only.
Result<ConfigTable> parse_table(std::string name, std::string_view text, std::string path);

// Reads and parses one table file.
Result<ConfigTable> load_table_file(std::string name, const std::string& path);

namespace detail {
struct LoadScratch;
}

// Reads tables one after another, keeping its read buffer and interner arrays from
// one load to the next (their pages are touched once, not once per table). A
// loaded table holds none of them: only its cells, its distinct strings and keys.
class TableReader {
 public:
  TableReader();
  TableReader(TableReader&&) noexcept;
  TableReader& operator=(TableReader&&) noexcept;
  ~TableReader();

  // As load_table_file and parse_table.
  Result<ConfigTable> load(std::string name, const std::string& path);
  Result<ConfigTable> parse(std::string name, std::string_view text, std::string path);

 private:
  std::unique_ptr<detail::LoadScratch> scratch_;
};

// True for a valid table name: [a-z0-9_]+.
bool valid_table_name(std::string_view name);

// ---- The loader -------------------------------------------------------------

// What a data folder holds, learned once from its listing.
struct DataListing {
  std::set<std::string, std::less<>> defaults;  // <data>/<name>.tsv
  std::set<std::string, std::less<>> variants;  // <data>/zh_tw/<name>.tsv
  // Files in either folder that are not `<valid name>.tsv` (never loaded).
  std::vector<std::string> rejected;
};

// Reads the listing of `data_dir` and `data_dir/zh_tw` (a missing zh_tw folder
// means no variants).
Result<DataListing> list_data_dir(const std::string& data_dir);

// ---- The cooked pack (docs/pack-format.md) -------------------------------------

// A table to cook, and whether it is the zh_tw variant of its name.
struct PackTable {
  const ConfigTable* table;
  bool variant;
};

// The pack's checksum of the `n` bytes after its header.
uint64_t pack_checksum(const char* p, size_t n);

// Writes the tables (each loaded from `data_dir`, whose files' times and sizes the
// pack records) into one pack file.
Status write_pack(const std::string& file, const std::string& data_dir, const std::vector<PackTable>& tables);

// An opened pack: a read-only mapping checked once at open (checksum, every offset,
// count, string index and key order in bounds, and no table changed since it was
// cooked), whose tables are then served from the mapping.
class TablePack {
 public:
  // A bad, truncated or stale pack, or one of another version, is an error naming
  // the file and the offset.
  static Result<std::shared_ptr<const TablePack>> open(const std::string& file, const std::string& data_dir);
  // A pack held in memory, checked as at open but for staleness (it names no source
  // folder); `file` names it in errors.
  static Result<std::shared_ptr<const TablePack>> from_bytes(std::string_view bytes, const std::string& file);

  const std::string& file() const { return file_; }
  // The tables it holds, as a folder listing would give them.
  const DataListing& listing() const { return listing_; }
  // A table (its default copy, or its zh_tw variant), served from the mapping.
  Result<ConfigTable> table(std::string_view name, bool variant) const;

 private:
  TablePack() = default;
  struct Mapping;
  // The checks of open(); the sources' times and sizes only when `sources` is given.
  static Result<std::shared_ptr<const TablePack>> read(std::shared_ptr<Mapping> mapping, const std::string& file,
                                                       const std::string* sources);
  std::string file_;
  std::string data_dir_;
  std::shared_ptr<Mapping> mapping_;
  DataListing listing_;
  std::vector<std::unique_ptr<detail::TableData>> tables_;
  std::vector<bool> variants_;
};

// The table loader: one loaded copy of each table, shared read-only for the life
// of the owner. In the zh_tw region a table with a variant comes from zh_tw/.
// A failed load is remembered too, so every caller sees the same error.
class DataManager {
 public:
  DataManager(std::string data_dir, Region region);
  // Tables served from a pack cooked from `data_dir` (errors still name its files).
  DataManager(std::string data_dir, Region region, std::shared_ptr<const TablePack> pack);
  DataManager(const DataManager&) = delete;
  DataManager& operator=(const DataManager&) = delete;

  // The table of that name for this region, loaded on first use. An invalid or
  // unknown name, or a malformed file, is an error.
  Result<const ConfigTable*> get(std::string_view name);

  // The folder listing (learned on first use).
  Result<const DataListing*> listing();

  Region region() const { return region_; }
  const std::string& data_dir() const { return data_dir_; }

 private:
  std::string data_dir_;
  Region region_;
  std::optional<Result<DataListing>> listing_;
  std::map<std::string, Result<ConfigTable>, std::less<>> tables_;
  TableReader reader_;
  std::shared_ptr<const TablePack> pack_;
};

// The source tree's data folder (src/data under source_root()); programs take theirs
// under app::data_root().
std::string default_data_dir();

}  // namespace court::common
