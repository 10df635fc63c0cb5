// Text measuring by the design rule: full-width characters one font size wide,
// narrow ones (digits, Latin letters, ASCII punctuation and space) half; one font
// size of height per line. Auto-sized texts and the layout check use it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"

namespace court::engine {

// Width of one character (a Unicode code point) in font sizes: 0.5 or 1.
double char_width_em(char32_t cp);

// Width of one line (no line breaks inside) in font sizes.
double line_width_em(std::string_view line);

// Splits at '\n'; an empty text is one empty line.
std::vector<std::string> split_lines(std::string_view text);

// Greedy wrap of each line at `width` pixels, breaking between characters.
std::vector<std::string> wrap_lines(std::string_view text, int font_size, double width);

// The box of an auto-sized text: widest line by height = lines * font size.
Size measure_text(std::string_view text, int font_size);

// Code points in valid UTF-8 text (invalid bytes count one each).
size_t count_chars(std::string_view text);

// The first `n` code points of a text.
std::string_view first_chars(std::string_view text, size_t n);

}  // namespace court::engine
