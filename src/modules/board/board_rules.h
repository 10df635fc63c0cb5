// What a notice of the board and an agreement text may hold: plain text, well-formed
// UTF-8, no control characters but line feeds in a body, and a title and a signer that
// fit their labels on one line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace court::modules::board {

// One line of the board's 694-pixel area: 26 full-width characters at the title's
// font size 26, 34 at the signer's 20 (a character below U+0100 takes half a cell).
inline constexpr size_t kTitleMaxCells = 2 * 26;
inline constexpr size_t kSignerMaxCells = 2 * 34;

// Half-width cells of one line of text (two for a character from U+0100 on).
size_t text_cells(std::string_view text);

// A title or a signer: not empty, one line, within `max_cells`. The error names the
// field (`what`) and, for a bad character, its 1-based column.
Status check_label(std::string_view what, std::string_view text, size_t max_cells);
// A body (a notice's or an agreement's): not empty, line feeds allowed. A bad
// character's error is placed at `path`, its line and column.
Status check_body(const std::string& path, std::string_view text);

}  // namespace court::modules::board
