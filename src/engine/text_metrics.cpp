// Text measuring by the design rule of full-width and narrow characters.
#include "engine/text_metrics.h"

#include <algorithm>

namespace court::engine {

namespace {

// Decodes one code point at `i`, advancing it; an invalid byte decodes as itself.
char32_t next_cp(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return b;
  }
  char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += len;
  return cp;
}

}  // namespace

double char_width_em(char32_t cp) {
  // ASCII (digits, Latin letters, narrow punctuation, space) and the Latin-1
  // range are narrow; everything else (CJK, full-width punctuation, the long
  // dash, bullets) is one full font size.
  if (cp < 0x2000) return 0.5;
  return 1.0;
}

double line_width_em(std::string_view line) {
  double w = 0;
  for (size_t i = 0; i < line.size();) w += char_width_em(next_cp(line, i));
  return w;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

std::vector<std::string> wrap_lines(std::string_view text, int font_size, double width) {
  std::vector<std::string> out;
  for (const std::string& line : split_lines(text)) {
    std::string cur;
    double cur_w = 0;
    for (size_t i = 0; i < line.size();) {
      size_t from = i;
      double w = char_width_em(next_cp(line, i)) * font_size;
      if (!cur.empty() && cur_w + w > width + 1e-9) {
        out.push_back(std::move(cur));
        cur.clear();
        cur_w = 0;
      }
      cur.append(line, from, i - from);
      cur_w += w;
    }
    out.push_back(std::move(cur));
  }
  return out;
}

Size measure_text(std::string_view text, int font_size) {
  double widest = 0;
  size_t lines = 1;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
    widest = std::max(widest, line_width_em(line));
    if (nl == std::string_view::npos) break;
    ++lines;
    start = nl + 1;
  }
  return {widest * font_size, static_cast<double>(lines) * font_size};
}

size_t count_chars(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) next_cp(text, i);
  return n;
}

std::string_view first_chars(std::string_view text, size_t n) {
  size_t i = 0;
  for (size_t k = 0; k < n && i < text.size(); ++k) next_cp(text, i);
  return text.substr(0, i);
}

}  // namespace court::engine
