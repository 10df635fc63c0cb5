// Reading the region string tables through the table loader.
#include "i18n/string_table.h"

#include <algorithm>

#include "common/data_manager.h"

namespace court::i18n {

namespace {

bool valid_part(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

std::string StringTable::file_name(Region region) {
  return "auto_" + std::string(region_name(region)) + ".tsv";
}

Result<StringTable> StringTable::load(const std::filesystem::path& source_dir, Region region) {
  return load_file(source_dir / "src" / "i18n" / file_name(region));
}

Result<StringTable> StringTable::load_file(const std::filesystem::path& file) {
  std::string path = file.string();
  auto table = common::load_table_file(file.stem().string(), path);
  if (!table) return table.error();
  auto cf = table->column("folder"), cl = table->column("layout"), ci = table->column("index"),
       ct = table->column("text");
  const auto& fields = table->fields();
  if (!cf || !cl || !ci || !ct || fields[*cf].is_integer() || fields[*cl].is_integer() ||
      !fields[*ci].is_integer() || fields[*ct].is_integer()) {
    return Error("a string table has the fields folder:str, layout:str, index:int, text:str", {path, 1, 1});
  }
  StringTable out;
  out.path_ = path;
  for (const common::ConfigRow& row : table->rows()) {
    SourcePos at{path, row.line(), 1};
    std::string_view folder = row.str_at(*cf), layout = row.str_at(*cl);
    int index = row.int_at(*ci);
    if (!valid_part(folder) || !valid_part(layout)) {
      return Error("folder and layout are lower-case names of letters, digits and '_'", at);
    }
    if (index < 1) return Error("index counts from 1", at);
    Key key{std::string(folder), std::string(layout), index};
    if (out.rows_.count(key)) {
      return Error("key (" + std::string(folder) + ", " + std::string(layout) + ", " + std::to_string(index) +
                       ") given twice",
                   at);
    }
    out.rows_.emplace(std::move(key), Entry{std::string(row.str_at(*ct)), row.line()});
  }
  return out;
}

std::optional<std::string_view> StringTable::find(std::string_view folder, std::string_view layout,
                                                  int index) const {
  auto it = rows_.find(std::tuple<std::string_view, std::string_view, int>{folder, layout, index});
  if (it == rows_.end()) return std::nullopt;
  return it->second.text;
}

}  // namespace court::i18n
