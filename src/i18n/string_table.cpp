// The region string tables (reader lands with the table loader).
#include "i18n/string_table.h"

namespace court::i18n {

std::string StringTable::file_name(Region region) {
  return "auto_" + std::string(region_name(region)) + ".tsv";
}

Result<StringTable> StringTable::load(const std::filesystem::path& source_dir, Region region) {
  return load_file(source_dir / "src" / "i18n" / file_name(region));
}

Result<StringTable> StringTable::load_file(const std::filesystem::path&) { return StringTable{}; }

std::optional<std::string_view> StringTable::find(std::string_view folder, std::string_view layout,
                                                  int index) const {
  auto it = rows_.find(Key{std::string(folder), std::string(layout), index});
  if (it == rows_.end()) return std::nullopt;
  return it->second;
}

}  // namespace court::i18n
