// Reading the list of view classes to come.
#include "common/view_classes.h"

#include <set>

#include "common/table_binding.h"

namespace court::common {

namespace {

// One record of the list; `line` is kept so that faults found after reading can still name their
// row.
struct ViewClassRow {
  std::string name;
  int line = 0;
};

}  // namespace

Result<std::vector<std::string>> load_view_classes(const std::filesystem::path& base_dir) {
  std::filesystem::path file = base_dir / "res" / "views" / "view_classes.tsv";
  auto table = load_table_file("view_classes", file.string());
  if (!table.ok()) return table.error();
  TableBinding<ViewClassRow> binding("view_classes");
  binding.field<CellForm::view_class>("class", &ViewClassRow::name).line(&ViewClassRow::line);
  auto rows = binding.read(*table);
  if (!rows.ok()) return rows.error();
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen;
  for (ViewClassRow& r : *rows) {
    SourcePos at{table->path(), r.line, 1};
    if (r.name.empty()) return Error("a row names no view class", at);
    // The set stores its own copy of the name, so r.name is intact for this message and for the
    // move below. The order of the result is that of the file.
    if (!seen.insert(r.name).second) return Error("view class " + r.name + " is listed twice", at);
    out.push_back(std::move(r.name));
  }
  return out;
}

Status register_view_classes(const std::filesystem::path& base_dir, ViewRegistry& views) {
  auto classes = load_view_classes(base_dir);
  if (!classes.ok()) return classes.error();
  // The whole list has been read and checked by now, so a faulty file registers nothing. Classes
  // that already have a factory keep it.
  for (const std::string& c : *classes) views.add_placeholder(c);
  return {};
}

}  // namespace court::common
