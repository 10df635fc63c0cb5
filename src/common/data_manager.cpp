// The table loader: parsing table files, interning strings, indexing keys, caching.
#include "common/data_manager.h"

namespace court::common {

namespace detail {
struct TableData {
  std::string name, path;
  TableKind kind = TableKind::empty;
  std::vector<Field> fields;
  std::vector<ConfigRow> rows;
  std::vector<std::string_view> pool;
};
}  // namespace detail

std::string_view field_type_name(FieldType t) {
  return t == FieldType::integer ? "int" : t == FieldType::string ? "str" : "key";
}
std::string_view table_kind_name(TableKind k) {
  return k == TableKind::list ? "list" : k == TableKind::keyed ? "keyed" : "empty";
}
int32_t ConfigRow::key() const { return 0; }
Result<int32_t> ConfigRow::get_int(std::string_view) const { return Error("not ready"); }
Result<std::string_view> ConfigRow::get_str(std::string_view) const { return Error("not ready"); }
int32_t ConfigRow::int_at(size_t) const { return 0; }
std::string_view ConfigRow::str_at(size_t) const { return {}; }

ConfigTable::ConfigTable(std::unique_ptr<detail::TableData> d) : d_(std::move(d)) {}
ConfigTable::ConfigTable(ConfigTable&&) noexcept = default;
ConfigTable& ConfigTable::operator=(ConfigTable&&) noexcept = default;
ConfigTable::~ConfigTable() = default;
const std::string& ConfigTable::name() const { return d_->name; }
const std::string& ConfigTable::path() const { return d_->path; }
TableKind ConfigTable::kind() const { return d_->kind; }
const std::vector<Field>& ConfigTable::fields() const { return d_->fields; }
std::optional<size_t> ConfigTable::column(std::string_view) const { return std::nullopt; }
size_t ConfigTable::size() const { return d_->rows.size(); }
std::span<const ConfigRow> ConfigTable::rows() const { return d_->rows; }
const ConfigRow* ConfigTable::row(size_t) const { return nullptr; }
const ConfigRow* ConfigTable::find(int32_t) const { return nullptr; }
std::span<const std::string_view> ConfigTable::com_tab() const { return d_->pool; }
uint32_t ConfigTable::pool_position(const ConfigRow&, size_t) const { return 0; }

Result<ConfigTable> parse_table(std::string, std::string_view, std::string) {
  return Error("table loader not ready");
}
Result<ConfigTable> load_table_file(std::string, const std::string&) {
  return Error("table loader not ready");
}
bool valid_table_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}
Result<DataListing> list_data_dir(const std::string&) { return Error("not ready"); }

DataManager::DataManager(std::string data_dir, Region region)
    : data_dir_(std::move(data_dir)), region_(region) {}
Result<const ConfigTable*> DataManager::get(std::string_view) { return Error("not ready"); }
Result<const DataListing*> DataManager::listing() { return Error("not ready"); }
std::string default_data_dir() { return std::string(COURT_SOURCE_DIR) + "/src/data"; }

}  // namespace court::common
