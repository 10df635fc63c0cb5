// Checks of loaded layouts against string tables and the design-width rule.
#include "common/layout_check.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/text_metrics.h"

namespace court::common {

namespace {

// Compares each record of a parsed layout with the words of the given regions and with the
// measured size of its literal text. check_layout walks the records once and collects errors
// instead of stopping at the first. It passes words that have a text area to overflows, and the
// keyed words of auto-sized texts and button titles to too_wide; both return nothing when the
// words fit and otherwise the part the message needs. Literal auto-sized texts are measured again
// and compared with the recorded size. Size comparisons leave 0.01 of slack for rounding.
std::string size_text(engine::Size s) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g,%g", s.width, s.height);
  return buf;
}

std::string number_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Recorded sizes are decimals and measured ones are computed, so exact equality would be too
// strict: 100 and 100.005 are the same, 100 and 100.02 are not.
bool same(engine::Size a, engine::Size b) {
  return std::abs(a.width - b.width) < 0.01 && std::abs(a.height - b.height) < 0.01;
}

// The widest line of keyed words that is wider than `room` at `font`, if any.
std::optional<std::string> too_wide(std::string_view words, int font, double room) {
  size_t from = 0;
  // With `<=`, the empty line after a final newline still gets its turn: for "ab\n" the second
  // pass starts at 3, finds no newline and breaks.
  while (from <= words.size()) {
    size_t nl = words.find('\n', from);
    std::string_view line = words.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
    if (design_size(line, font).width > room + 0.01) return std::string(line);
    if (nl == std::string_view::npos) break;
    from = nl + 1;
  }
  return std::nullopt;
}

// Whether words wrapped at a text area's width stand within its height.
std::optional<std::string> overflows(std::string_view words, int font, engine::Size area) {
  // A line counts as one font size high: three lines at font 24 need 72, so an area 72 high passes
  // and one 70 high is reported.
  const size_t lines = engine::wrap_lines(words, font, area.width).size();
  if (static_cast<double>(lines) * font <= area.height + 0.01) return std::nullopt;
  return std::to_string(lines) + " lines at font " + std::to_string(font) + " (" +
         number_text(static_cast<double>(lines) * font) + " px) in an area " + number_text(area.height) + " high";
}

}  // namespace

std::vector<Error> check_layout(const Layout& layout, const std::vector<NamedTexts>& regions) {
  std::vector<Error> out;
  for (const NodeRecord& r : layout.records()) {
    SourcePos at{layout.file(), r.line, 1};
    const std::string& name = layout.str(r.name);
    // A key above 0 marks keyed words; literal texts are handled further down.
    if (r.key > 0) {
      for (const NamedTexts& reg : regions) {
        // A region without a table is treated like one that lacks the words, so each keyed record
        // reports it.
        auto words = reg.texts ? reg.texts->find(layout.folder(), layout.name(), r.key) : std::nullopt;
        if (!words) {
          out.emplace_back("key (" + layout.folder() + ", " + layout.name() + ", " + std::to_string(r.key) +
                               ") of " + name + " has no words in " + std::string(reg.region),
                           at);
          continue;
        }
        // Keyed words must fit the room the layout gives them: each line of an
        // auto-sized text its recorded width, a title its button's width.
        const bool auto_text = r.kind == engine::NodeKind::GUIText && r.text_area.width == 0 && r.text_area.height == 0;
        if (r.kind == engine::NodeKind::GUIText && !auto_text) {
          if (auto why = overflows(*words, r.font_size, r.text_area)) {
            out.emplace_back("keyed text " + name + " in " + std::string(reg.region) + " overflows its area: " + *why,
                             at);
          }
          continue;
        }
        // What remains is auto-sized texts and button titles, which are held to the record's width
        // alone.
        if (!auto_text && r.kind != engine::NodeKind::GUIButton) continue;
        if (auto line = too_wide(*words, r.font_size, r.size.width)) {
          out.emplace_back(std::string(auto_text ? "keyed text " : "keyed title of ") + name + ": \"" + *line +
                               "\" in " + std::string(reg.region) + " measures " +
                               number_text(design_size(*line, r.font_size).width) + " at font " +
                               std::to_string(r.font_size) + ", wider than its " + number_text(r.size.width),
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
      // Keyed words in an area were already wrapped and measured for each region above.
      if (r.key == 0) {
        if (auto why = overflows(layout.str(r.text), r.font_size, r.text_area)) {
          out.emplace_back("text " + name + " overflows its area: " + *why, at);
        }
      }
    } else if (r.key == 0) {
      // Measured afresh from the literal text, so editing the words or the font without updating
      // the recorded size is reported.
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
