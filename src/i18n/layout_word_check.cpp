// Checking every layout against the frames and both regions' string tables.
#include "i18n/layout_word_check.h"

#include <climits>
#include <map>

#include "common/layout.h"
#include "common/layout_check.h"
#include "common/layout_frames.h"
#include "i18n/string_table.h"

namespace court::i18n {

namespace {

std::vector<Error> check_all(const std::filesystem::path& base_dir, size_t& layouts) {
  std::vector<Error> out;
  auto frames = common::load_sprite_frames(base_dir);
  if (!frames) return {frames.error()};
  auto cn = StringTable::load(base_dir, Region::zh_cn);
  auto tw = StringTable::load(base_dir, Region::zh_tw);
  if (!cn) out.push_back(cn.error());
  if (!tw) out.push_back(tw.error());
  if (!out.empty()) return out;

  common::LayoutLibrary lib(base_dir, *frames, &*cn);
  std::vector<common::NamedTexts> regions = {{"zh_cn", &*cn}, {"zh_tw", &*tw}};
  std::map<std::pair<std::string, std::string>, int> keys;  // (folder, layout) -> key count
  for (const std::string& module : lib.list_modules()) {
    ++layouts;
    auto layout = lib.load(module);
    if (!layout) {
      out.push_back(layout.error());
      // Its rows are not orphans; the load error says what is wrong.
      if (auto mp = common::parse_module_path(module)) keys[{mp->folder, mp->name}] = INT32_MAX;
      continue;
    }
    keys[{(*layout)->folder(), (*layout)->name()}] = (*layout)->key_count();
    for (Error& e : common::check_layout(**layout, regions)) out.push_back(std::move(e));
  }
  // Rows no layout asks for are words nobody sees: most likely a wrong key.
  for (const StringTable* table : {&*cn, &*tw}) {
    for (const auto& [key, entry] : table->rows()) {
      const auto& [folder, layout, index] = key;
      auto it = keys.find({folder, layout});
      if (it == keys.end() || index > it->second) {
        out.emplace_back("row (" + folder + ", " + layout + ", " + std::to_string(index) +
                             ") names no keyed text of a layout",
                         SourcePos{table->path(), entry.line, 1});
      }
    }
  }
  return out;
}

}  // namespace

std::vector<Error> check_layouts(const std::filesystem::path& base_dir) {
  size_t layouts = 0;
  return check_all(base_dir, layouts);
}

void check_layouts(const std::filesystem::path& base_dir, common::CheckReport& report) {
  size_t layouts = 0;
  for (Error& e : check_all(base_dir, layouts)) report.add(std::move(e));
  report.count("layouts", layouts);
}

Result<common::LayoutResult> build_module(const std::filesystem::path& base_dir, std::string_view module,
                                          Region region) {
  auto frames = common::load_sprite_frames(base_dir);
  if (!frames) return frames.error();
  auto texts = StringTable::load(base_dir, region);
  if (!texts) return texts.error();
  common::LayoutLibrary lib(base_dir, *frames, &*texts);
  auto layout = lib.load(module);
  if (!layout) return layout.error();
  // The tree copies what it shows, so it outlives the library and the tables.
  return (*layout)->create();
}

}  // namespace court::i18n
