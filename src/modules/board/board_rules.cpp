// Notice-board text rules.
#include "modules/board/board_rules.h"

#include "base/utf8.h"

namespace court::modules::board {

namespace {

// Byte offset of the first control character (C0, DEL or C1) other than those
// `allowed`, in well-formed UTF-8.
std::optional<size_t> first_control(std::string_view text, std::string_view allowed) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up belong to multi-byte characters in well-formed UTF-8, so a byte below
    // 0x20 here is a whole character and can be tested alone.
    if ((b < 0x20 || b == 0x7F) && allowed.find(text[i]) == std::string_view::npos) return i;
    // C1 controls are U+0080..U+009F: C2 80..C2 9F.
    if (b == 0xC2 && i + 1 < text.size()) {
      const auto n = static_cast<unsigned char>(text[i + 1]);
      if (n >= 0x80 && n <= 0x9F) return i;
    }
  }
  return std::nullopt;
}

// Empty text counts as blank too, since the search finds nothing in it. A carriage return is not
// in the set, so text made of those goes on to the control character check.
bool blank_only(std::string_view text) {
  return text.find_first_not_of(" \t\n") == std::string_view::npos;
}

}  // namespace

size_t text_cells(std::string_view text) {
  size_t cells = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Continuation bytes add nothing, so a character is counted once, at its lead byte. "aé中"
    // gives 1 + 1 + 2 = 4 cells: é starts with C3, 中 with E4.
    if ((b & 0xC0) == 0x80) continue;
    // Lead bytes below C4 start U+0000..U+00FF.
    cells += b < 0xC4 ? 1 : 2;
  }
  return cells;
}

// The UTF-8 check has to come before the control and width checks, which both assume well-formed
// text. No control character is allowed here, so a line feed or a tab fails the label.
Status check_label(std::string_view what, std::string_view text, size_t max_cells) {
  const std::string name(what);
  if (blank_only(text)) return Error(name + " is empty");
  if (auto bad = utf8::first_invalid(text)) {
    return Error(name + ": column " + std::to_string(utf8::column_of(text, *bad)) + ": invalid UTF-8");
  }
  if (auto bad = first_control(text, "")) {
    return Error(name + ": column " + std::to_string(utf8::column_of(text, *bad)) + ": a control character");
  }
  if (text_cells(text) > max_cells) {
    return Error(name + " does not fit its label: " + std::to_string(text_cells(text)) + " half-width cells, " +
                 std::to_string(max_cells) + " at most");
  }
  return Status::success();
}

Status check_body(const std::string& path, std::string_view text) {
  if (blank_only(text)) return Error("the body is empty", {path, 1, 1});
  const auto at = [&](size_t offset) {
    int line = 1;
    size_t start = 0;
    for (size_t i = 0; i < offset; ++i) {
      if (text[i] == '\n') {
        ++line;
        start = i + 1;
      }
    }
    return SourcePos{path, line, utf8::column_of(text.substr(start), offset - start)};
  };
  if (auto bad = utf8::first_invalid(text)) return Error("invalid UTF-8", at(*bad));
  if (auto bad = first_control(text, "\n")) return Error("a control character (only line feeds may break a body)", at(*bad));
  return Status::success();
}

}  // namespace court::modules::board
