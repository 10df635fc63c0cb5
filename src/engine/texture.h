// Pictures in memory (Image) and on the GL side (Texture) in a chosen pixel format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"

namespace court::engine {

// 8-bit RGBA pixels, not premultiplied, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// How a texture stores its texels. Listed images load as 32-bit RGBA8888, the
// rest in the smaller default RGBA4444 (4 bits per channel).
enum class PixelFormat { RGBA8888, RGBA4444 };
inline constexpr PixelFormat kDefaultPixelFormat = PixelFormat::RGBA4444;

const char* pixel_format_name(PixelFormat f);
// Bytes one texel takes on the GL side.
int bytes_per_texel(PixelFormat f);

// The 16-bit texels of `image` in RGBA4444, each channel rounded to the nearest of
// its 16 levels (R in the top 4 bits, as GL_UNSIGNED_SHORT_4_4_4_4 wants).
std::vector<uint16_t> to_rgba4444(const Image& image);
// What a picture looks like after a round trip through `format`.
Image quantized(const Image& image, PixelFormat format);

enum class Filter { Linear, Nearest };

// A GL texture object; needs its context current. Clamped at the edges.
class Texture {
 public:
  static Result<std::shared_ptr<const Texture>> upload(const Image& image, PixelFormat format,
                                                       Filter filter = Filter::Linear);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  unsigned id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat format() const { return format_; }
  size_t bytes() const { return static_cast<size_t>(width_) * height_ * bytes_per_texel(format_); }

 private:
  Texture() = default;
  unsigned id_ = 0;
  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::RGBA8888;
};

}  // namespace court::engine
