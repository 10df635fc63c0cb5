// Checks of loaded layouts against string tables and the design-width rule.
#include "common/layout_check.h"

#include <cmath>
#include <cstdio>

namespace court::common {

namespace {

std::string size_text(engine::Size s) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g,%g", s.width, s.height);
  return buf;
}

bool same(engine::Size a, engine::Size b) {
  return std::abs(a.width - b.width) < 0.01 && std::abs(a.height - b.height) < 0.01;
}

}  // namespace

std::vector<Error> check_layout(const Layout& layout, const std::vector<NamedTexts>& regions) {
  std::vector<Error> out;
  for (const NodeRecord& r : layout.records()) {
    SourcePos at{layout.file(), r.line, 1};
    const std::string& name = layout.str(r.name);
    if (r.key > 0) {
      for (const NamedTexts& reg : regions) {
        if (!reg.texts || !reg.texts->find(layout.folder(), layout.name(), r.key)) {
          out.emplace_back("key (" + layout.folder() + ", " + layout.name() + ", " + std::to_string(r.key) +
                               ") of " + name + " has no words in " + std::string(reg.region),
                           at);
        }
      }
    }
    if (r.kind != engine::NodeKind::GUIText) continue;
    bool auto_sized = r.text_area.width == 0 && r.text_area.height == 0;
    if (!auto_sized) {
      if (!same(r.size, r.text_area)) {
        out.emplace_back("text " + name + " has a text area of " + size_text(r.text_area) +
                             " but records size " + size_text(r.size),
                         at);
      }
    } else if (r.key == 0) {
      engine::Size want = design_size(layout.str(r.text), r.font_size);
      if (!same(r.size, want)) {
        out.emplace_back("auto-sized text " + name + " records size " + size_text(r.size) +
                             "; its design text measures " + size_text(want),
                         at);
      }
    }
  }
  return out;
}

}  // namespace court::common
