// Reading the region string tables through the table loader.
#include "i18n/string_table.h"

#include <algorithm>

#include "base/excerpt.h"
#include "common/data_manager.h"
#include "common/table_binding.h"

namespace court::i18n {

namespace {

// Loads a region's layout words into an ordered map and looks them up by folder, layout and index.
// load and load_file go through the file loader, parse takes text already in memory, and both
// roads meet in from_table, which checks the rows and fills the map. The first bad row ends the
// load, so a caller gets a complete table or an error.
bool valid_part(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

struct TextRow {
  std::string folder;
  std::string layout;
  int index = 0;
  std::string text;
  int line = 0;
};

// Built once, on the first call, and shared by later ones.
const common::TableBinding<TextRow>& text_binding() {
  using common::CellForm;
  static const auto kBinding = [] {
    common::TableBinding<TextRow> b("auto_language");
    b.field<CellForm::text>("folder", &TextRow::folder)
        .field<CellForm::text>("layout", &TextRow::layout)
        .field<CellForm::integer>("index", &TextRow::index)
        .field<CellForm::text>("text", &TextRow::text)
        .line(&TextRow::line);
    return b;
  }();
  return kBinding;
}

}  // namespace

std::string StringTable::file_name(Region region) {
  return "auto_" + std::string(region_name(region)) + ".tsv";
}

Result<StringTable> StringTable::load(const std::filesystem::path& source_dir, Region region) {
  return load_file(source_dir / "src" / "i18n" / file_name(region));
}

Result<StringTable> StringTable::load_file(const std::filesystem::path& file) {
  auto table = common::load_table_file(file.stem().string(), file.string());
  if (!table) return table.error();
  return from_table(*table);
}

Result<StringTable> StringTable::parse(std::string_view text, const std::string& path) {
  auto table = common::parse_table("auto_language", text, path);
  if (!table) return table.error();
  return from_table(*table);
}

Result<StringTable> StringTable::from_table(const common::ConfigTable& table) {
  const std::string& path = table.path();
  auto rows = text_binding().read(table);
  if (!rows) return rows.error();
  StringTable out;
  out.path_ = path;
  for (TextRow& row : *rows) {
    // Errors found after the binding point at the row's start: a TextRow keeps its line but no
    // columns.
    SourcePos at{path, row.line, 1};
    if (!valid_part(row.folder) || !valid_part(row.layout)) {
      return Error("folder and layout are lower-case names of letters, digits and '_'", at);
    }
    if (row.index < 1) return Error("index counts from 1", at);
    // folder and layout are copied, not moved, because the duplicate message below still needs
    // them.
    Key key{row.folder, row.layout, row.index};
    // emplace would silently keep the first row, so a repeat is caught before it.
    if (out.rows_.count(key)) {
      return Error("key (" + excerpt(row.folder) + ", " + excerpt(row.layout) + ", " + std::to_string(row.index) +
                       ") given twice",
                   at);
    }
    out.rows_.emplace(std::move(key), Entry{std::move(row.text), row.line});
  }
  return out;
}

std::optional<std::string_view> StringTable::find(std::string_view folder, std::string_view layout,
                                                  int index) const {
  auto it = rows_.find(KeyLess::View{folder, layout, index});
  if (it == rows_.end()) return std::nullopt;
  // The view points into the map's entry, so it must not outlive this table.
  return it->second.text;
}

}  // namespace court::i18n
