// FreeType rasterising of text lines into RGBA images.
#include "engine/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace court::engine {

// Text goes from UTF-8 through code points to FreeType glyphs, which are measured, wrapped into
// lines and blended into an RGBA image. Measuring and drawing pick a face for each code point and
// add up the same advances, so a measured width matches where the pen ends. The pixel size is
// state shared by the loaded faces, so the measuring, wrapping and drawing methods set it before
// they read a glyph. An ill-formed sequence yields one U+FFFD and moves on by a single byte, so
// decoding resumes at the very next byte.
std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
    char32_t cp = ok ? static_cast<char32_t>(c & (0x7F >> extra)) : 0;
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      ok = (d & 0xC0) == 0x80;
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(ok ? cp : U'\uFFFD');
    i += ok ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

Result<std::unique_ptr<Font>> Font::load(const std::string& path) {
  std::unique_ptr<Font> f(new Font());
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return Error("cannot start FreeType");
  // Stored before a face is opened, so that an early return lets the destructor shut the library
  // down.
  f->library_ = lib;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face) != 0)
    return Error("cannot load the font " + path + " (Debian package fonts-droid-fallback)");
  f->faces_.push_back(face);
  for (const char* fallback : kLatinFallbackFonts) {
    FT_Face extra = nullptr;
    // The comparison is by content, so a main font that is itself a fallback is not opened twice.
    // A fallback that fails to open is left out.
    if (fallback != path && FT_New_Face(lib, fallback, 0, &extra) == 0) f->faces_.push_back(extra);
  }
  return f;
}

Font::~Font() {
  // Faces go before the library, because FT_Done_FreeType also destroys the faces still open in it
  // and their handles would then dangle.
  for (void* face : faces_) FT_Done_Face(static_cast<FT_Face>(face));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void Font::set_size(int px) {
  if (px == size_px_) return;
  // A width of 0 tells FreeType to use the height for both. The size goes to the fallbacks too, as
  // one line may mix faces.
  for (void* face : faces_) FT_Set_Pixel_Sizes(static_cast<FT_Face>(face), 0, static_cast<FT_UInt>(std::max(px, 1)));
  size_px_ = px;
}

void* Font::face_for(char32_t cp) const {
  for (void* face : faces_)
    if (FT_Get_Char_Index(static_cast<FT_Face>(face), cp) != 0) return face;
  // Glyph index 0 means the face lacks the character. The main face then supplies its
  // missing-glyph shape; load() guarantees that front() exists.
  return faces_.front();
}

double Font::line_width(std::string_view line, int px) {
  set_size(px);
  double w = 0;
  for (char32_t cp : decode_utf8(line)) {
    FT_Face face = static_cast<FT_Face>(face_for(cp));
    // Advances are in 1/64 pixel: 640 adds 10 pixels. A glyph that fails to load adds nothing,
    // just as draw_lines skips it without moving the pen.
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0) w += face->glyph->advance.x / 64.0;
  }
  return w;
}

std::vector<std::string> Font::wrap(std::string_view text, int px, double width) {
  set_size(px);
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Walk the characters by their UTF-8 lead bytes, breaking before one that overflows.
    size_t line_start = 0;
    double used = 0;
    for (size_t i = 0; i < line.size();) {
      size_t next = i + 1;
      while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80) ++next;
      double w = line_width(line.substr(i, next - i), px);
      // With 10-pixel characters and a width of 25, the third would reach 30 and starts a new
      // line. The small tolerance absorbs rounding in the sum, and `i > line_start` stops a too
      // wide character from producing an empty line before it.
      if (used + w > width + 1e-6 && i > line_start) {
        out.emplace_back(line.substr(line_start, i - line_start));
        line_start = i;
        used = 0;
      }
      used += w;
      i = next;
    }
    // Runs for an empty line too, so blank lines are kept and empty text gives one empty string.
    out.emplace_back(line.substr(line_start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

void Font::draw_lines(Image& target, const Rect& box, const std::vector<std::string>& lines, int px, HAlign h,
                      VAlign v, Color3 colour) {
  FT_Face face = static_cast<FT_Face>(faces_.front());
  set_size(px);
  // Lines are `px` apart; the baseline sits so that ascender and descender share the line.
  double ascender = face->size->metrics.ascender / 64.0;
  // FreeType gives the descender as negative below the baseline; the sign is turned to make it a
  // depth.
  double descender = -face->size->metrics.descender / 64.0;
  // At px 20 with ascender 18 and descender 4 the baseline lies 17 down, so the 22-pixel extent
  // overhangs the line by 1 at top and bottom.
  double baseline_in_line = (px + ascender - descender) / 2.0;
  double block = static_cast<double>(lines.size()) * px;
  double top = box.y + (v == VAlign::center ? (box.height - block) / 2.0 : 0.0);
  // The clip is the box rounded outwards to whole pixels and cut to the image, which keeps
  // target.at() within bounds.
  const int x_min = std::max(0, static_cast<int>(std::floor(box.x)));
  const int y_min = std::max(0, static_cast<int>(std::floor(box.y)));
  const int x_max = std::min(target.width, static_cast<int>(std::ceil(box.x + box.width)));
  const int y_max = std::min(target.height, static_cast<int>(std::ceil(box.y + box.height)));
  for (size_t i = 0; i < lines.size(); ++i) {
    double width = line_width(lines[i], px);
    double pen_x = box.x + (h == HAlign::center ? (box.width - width) / 2.0
                            : h == HAlign::right ? box.width - width
                                                 : 0.0);
    int baseline = static_cast<int>(std::lround(top + static_cast<double>(i) * px + baseline_in_line));
    for (char32_t cp : decode_utf8(lines[i])) {
      FT_Face glyph_face = static_cast<FT_Face>(face_for(cp));
      if (FT_Load_Char(glyph_face, cp, FT_LOAD_RENDER) != 0) continue;
      FT_GlyphSlot g = glyph_face->glyph;
      // pen_x stays fractional and is rounded for each glyph, so rounding errors do not build up
      // along the line.
      int gx = static_cast<int>(std::lround(pen_x)) + g->bitmap_left;
      int gy = baseline - g->bitmap_top;
      for (unsigned row = 0; row < g->bitmap.rows; ++row) {
        int y = gy + static_cast<int>(row);
        if (y < y_min || y >= y_max) continue;
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          int x = gx + static_cast<int>(col);
          if (x < x_min || x >= x_max) continue;
          unsigned cover = g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col];
          // Besides saving work, this keeps `oa` above 0 for the division below.
          if (cover == 0) continue;
          uint8_t* p = target.at(x, y);
          // Source over, not premultiplied.
          double sa = cover / 255.0, da = p[3] / 255.0;
          // Coverage 51 gives sa 0.2: white over opaque black becomes 51 with alpha 255, while
          // over a transparent pixel it stays 255 with alpha 51.
          double oa = sa + da * (1 - sa);
          const uint8_t src[3] = {colour.r, colour.g, colour.b};
          for (int k = 0; k < 3; ++k)
            p[k] = static_cast<uint8_t>(std::lround((src[k] * sa + p[k] * da * (1 - sa)) / oa));
          p[3] = static_cast<uint8_t>(std::lround(oa * 255));
        }
      }
      pen_x += g->advance.x / 64.0;
    }
  }
}

}  // namespace court::engine
