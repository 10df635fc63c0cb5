// The read side of a loaded table: names of kinds and types, rows and their
// fields, key lookup, the pool and cell positions.
#include <algorithm>
#include <cassert>

#include "base/utf8.h"
#include "common/data_manager.h"
#include "common/table_internal.h"

namespace court::common {

using detail::find_column;
using detail::TableData;

// ---- Names ------------------------------------------------------------------

std::string_view field_type_name(FieldType t) {
  switch (t) {
    case FieldType::integer: return "int";
    case FieldType::string: return "str";
    case FieldType::key: return "key";
  }
  // No enumerator gets here; only a value cast from outside the enum does, and it still yields a
  // printable name.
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

// Accepts only lower-case ASCII letters, digits and underscores, so a name that passes can hold no
// path separator, dot or space: "shop_2" passes, "Shop" and "a/b" do not.
bool valid_table_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// ---- Rows -------------------------------------------------------------------

std::optional<size_t> detail::find_column(const TableData& t, std::string_view field) {
  // A linear scan by exact name; if a name occurred twice, the first column would win. The index
  // returned is the field's position in `fields`, not its cell in the file.
  for (size_t i = 0; i < t.fields.size(); ++i) {
    if (t.fields[i].name == field) return i;
  }
  return std::nullopt;
}

namespace {

// Where a cell stands in its file: the row's line, and the character column of the
// header cell whose value the field keeps. A loaded table holds no text, so the
// file is read again (errors only); a file that no longer holds the row gives the
// line alone.
SourcePos cell_position(const TableData& t, uint32_t index, size_t column) {
  const int line = static_cast<int>(index) + 2;
  std::string reread;
  if (!t.keeps_text) {
    detail::LoadScratch scratch;
    auto file = detail::read_file(t.path, scratch);
    if (!file.ok()) return SourcePos{t.path, line, 1};
    // The text is copied out because `scratch` and `file` end with this block, while the search
    // below still needs it.
    reread.assign(*file);
  }
  const std::string_view text = t.keeps_text ? std::string_view(t.text) : std::string_view(reread);
  size_t at = 0;
  for (int l = 1; l < line && at != std::string_view::npos; ++l) {
    at = text.find('\n', at);
    if (at != std::string_view::npos) ++at;
  }
  // The width check must come before `physical[column]` is read below.
  if (at == std::string_view::npos || column >= t.width) return SourcePos{t.path, line, 1};
  const size_t line_start = at;
  // A last line without a line end gives npos, the largest size_t, so the minimum turns it into
  // the end of the text.
  const size_t line_end = std::min(text.find('\n', at), text.size());
  // `physical` gives the number of cells that precede the field's cell on the line: with 2, two
  // tabs are skipped and `at` ends on the third cell. A tab found past `line_end` belongs to a
  // later row, so the short line is reported at its start.
  for (uint32_t cell = 0; cell < t.physical[column]; ++cell) {
    const size_t tab = text.find('\t', at);
    if (tab == std::string_view::npos || tab > line_end) return SourcePos{t.path, line, 1};
    at = tab + 1;
  }
  return SourcePos{t.path, line, utf8::column_of(text.substr(line_start), at - line_start)};
}

// The column of `field` if it holds integers (`want_integer`) or strings.
Result<size_t> typed_column(const TableData& t, uint32_t index, std::string_view field, bool want_integer) {
  // Shared by get_int and get_str. An unknown field has no cell to point at, so that error names
  // only the row's line; a field of the wrong type is placed at its cell, which may mean reading
  // the file again.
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
  // A row of a list or empty table has no key and gives 0, which a keyed row could also hold;
  // check the table's kind where the difference matters.
  if (table_->kind != TableKind::keyed) return 0;
  return static_cast<int32_t>(table_->cell(index_, 0));
}

// Once typed_column has passed the name and the type, the column meets the precondition of int_at.
// It searches the fields by name on each call, so code that reads many rows can look the column up
// once and use int_at.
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
  // The column must exist and hold integers. Only this assert checks it, and it is gone when
  // NDEBUG is defined, so callers settle the type first, as get_int does.
  assert(column < table_->width && table_->fields[column].is_integer());
  return static_cast<int32_t>(table_->cell(index_, column));
}

std::string_view ConfigRow::str_at(size_t column) const {
  assert(column < table_->width && !table_->fields[column].is_integer());
  // Out of contract, an integer cell reads as no string rather than out of bounds.
  const uint32_t id = column < table_->width ? table_->cell(index_, column) : table_->string_count;
  // A column past the width was given `string_count` as its id, so it ends here as well and reads
  // as an empty view.
  if (id >= table_->string_count) return {};
  return table_->str(id);
}

// ---- Tables -----------------------------------------------------------------

ConfigTable::ConfigTable(std::unique_ptr<TableData> d) : d_(std::move(d)) {}
// The moves and the destructor are defined here, where TableData is complete, as unique_ptr needs
// to delete it. A move hands over the pointer and leaves the data at its address, so rows already
// obtained stay valid; the moved-from table holds null and its accessors must not be called.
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

// Numbers run from 1 to size(): row(1) is the first row, while 0 and size() + 1 give null.
const ConfigRow* ConfigTable::row(size_t number) const {
  if (number < 1 || number > d_->rows.size()) return nullptr;
  return &d_->rows[number - 1];
}

const ConfigRow* ConfigTable::find(int32_t key) const {
  if (d_->kind != TableKind::keyed) return nullptr;
  // `keys` holds row indexes ordered by key, not the keys themselves. For rows with keys 30, 10,
  // 20 it is {1, 2, 0}; find(20) stops at its second entry and returns the row at index 2. The
  // search relies on that order.
  const uint32_t* begin = d_->keys;
  const uint32_t* end = begin + d_->row_count;
  const TableData& t = *d_;
  const uint32_t* it = std::lower_bound(begin, end, key, [&t](uint32_t r, int32_t k) { return t.key_of(r) < k; });
  // lower_bound stops at the first key not less than the one asked for, so an absent key lands on
  // a larger one or on `end`, which must be tested before it is dereferenced.
  if (it == end || t.key_of(*it) != key) return nullptr;
  return &d_->rows[*it];
}

std::span<const std::string_view> ConfigTable::com_tab() const { return d_->pool; }

SourcePos ConfigTable::position(const ConfigRow& row, size_t column) const {
  // Only the row's number is used, so the row must come from this table; one from another table
  // would give a position in the wrong file.
  return cell_position(*d_, static_cast<uint32_t>(row.number() - 1), column);
}

uint32_t ConfigTable::pool_position(const ConfigRow& row, size_t column) const {
  // The result counts from 1 so that 0 can mean "not in the pool", which covers integer columns,
  // columns past the width and strings outside the pool. With a pool of 5, id 4 gives 5 and id 5
  // gives 0.
  if (column >= d_->width || d_->fields[column].is_integer()) return 0;
  const uint32_t id = d_->cell(static_cast<uint32_t>(row.number() - 1), column);
  return id < d_->pool_count ? id + 1 : 0;
}

}  // namespace court::common
