// Loading the sprite-frame tables into the registry.
#include "common/layout_frames.h"

#include <algorithm>
#include <map>
#include <vector>

#include "base/excerpt.h"
#include "common/data_manager.h"
#include "common/table_binding.h"

namespace court::common {

namespace {

// Builds the sprite-frame registry from the .tsv files that lie directly in res/frames.
// load_sprite_frames gathers and sorts the paths, loads each file as a table and lets
// frame_binding turn its rows into FrameRow values, which are then checked and added one by one.
// The first bad table, name or size ends the load, and the caller gets that error instead of a
// partly filled registry.
bool valid_flat_name(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

struct FrameRow {
  std::string name;
  int width = 0;
  int height = 0;
  int line = 0;
};

const TableBinding<FrameRow>& frame_binding() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const auto kBinding = [] {
    TableBinding<FrameRow> b("frames");
    b.field<CellForm::text>("name", &FrameRow::name)
        .field<CellForm::integer>("width", &FrameRow::width)
        .field<CellForm::integer>("height", &FrameRow::height)
        .line(&FrameRow::line);
    return b;
  }();
  return kBinding;
}

}  // namespace

Result<engine::SpriteFrameRegistry> load_sprite_frames(const std::filesystem::path& base_dir) {
  engine::SpriteFrameRegistry reg;
  std::filesystem::path dir = base_dir / "res" / "frames";
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".tsv") files.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes the file that counts as first, and so the error
  // reported, the same on every run.
  std::sort(files.begin(), files.end());
  std::map<std::string, std::string, std::less<>> first_seen;  // frame -> "path:line"
  for (const auto& file : files) {
    std::string path = file.string();
    auto table = load_table_file(file.stem().string(), path);
    if (!table) return table.error();
    auto rows = frame_binding().read(*table);
    if (!rows) return rows.error();
    for (const FrameRow& row : *rows) {
      std::string_view name = row.name;
      int w = row.width, h = row.height;
      SourcePos at{path, row.line, 1};
      if (!valid_flat_name(name)) return Error("invalid flat frame name '" + excerpt(name) + "'", at);
      if (w <= 0 || h <= 0) return Error("frame '" + excerpt(name) + "' needs a positive size", at);
      // A repeated name is fine when the size agrees: 40 by 30 in two files is added once, while
      // 40 by 31 in the second file is an error that points back to the first.
      if (const engine::SpriteFrame* old = reg.find(name)) {
        if (old->size.width != w || old->size.height != h) {
          return Error("frame '" + excerpt(name) + "' has another size in " + first_seen[std::string(name)], at);
        }
        continue;
      }
      reg.add(std::string(name), {static_cast<double>(w), static_cast<double>(h)});
      first_seen[std::string(name)] = path + ":" + std::to_string(row.line);
    }
  }
  return reg;
}

}  // namespace court::common
