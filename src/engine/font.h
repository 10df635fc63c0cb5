// The client's one default font (a CJK TrueType face through FreeType) and text rasterising.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/widgets.h"
#include "engine/texture.h"

namespace court::engine {

// Debian's fonts-droid-fallback: covers Simplified and Traditional Chinese, but has
// no Latin letters or digits; those come from the first fallback face present.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
inline constexpr const char* kLatinFallbackFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",      // fonts-dejavu-core
    "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf",  // fonts-noto-mono
};

class Font {
 public:
  // The face at `path` is required; the Latin fallbacks are used where present.
  static Result<std::unique_ptr<Font>> load(const std::string& path = kDefaultFontPath);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Advance width of one line in pixels at `px` (the real glyphs, not the design rule).
  double line_width(std::string_view line, int px);

  // Splits `text` at its line breaks and wraps each line between characters where the
  // real glyphs would pass `width` pixels (a character wider than the box keeps a line).
  std::vector<std::string> wrap(std::string_view text, int px, double width);

  // Draws `lines` in `colour` (white unless given) with coverage in alpha into `target`
  // (blending over what is there), inside the box (x, y from the top-left, width,
  // height) in `target` pixels: one line every `px` pixels, each line aligned by `h`,
  // the block by `v`. Glyphs outside the box are cut.
  void draw_lines(Image& target, const Rect& box, const std::vector<std::string>& lines, int px, HAlign h,
                  VAlign v, Color3 colour = {});

 private:
  Font() = default;
  void* library_ = nullptr;
  std::vector<void*> faces_;  // the main face first, then fallbacks
  int size_px_ = 0;
  void set_size(int px);
  // The first face that has a glyph for `cp` (the main face when none has).
  void* face_for(char32_t cp) const;
};

// Code points of UTF-8 text; an ill-formed byte becomes U+FFFD.
std::u32string decode_utf8(std::string_view text);

}  // namespace court::engine
