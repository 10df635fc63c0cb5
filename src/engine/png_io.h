// PNG files: writing an Image (screenshots) and reading one back (sprite frames, tests).
#pragma once

#include <string>

#include "base/result.h"
#include "engine/texture.h"

namespace court::engine {

// Writes 8-bit RGBA. The error names the path and what went wrong. Files are written
// with libpng's fast settings: larger than the smallest, the same pixels, and many
// times quicker to write.
Status write_png(const std::string& path, const Image& image);
// The same from `height` rows of `width` RGBA pixels stored bottom row first, as GL
// reads them back: rows are written by a negative stride, never flipped in memory.
Status write_png_bottom_up(const std::string& path, int width, int height, const uint8_t* bottom_row);
// The largest side read_png accepts: no texture is larger, and a damaged header
// claiming more would otherwise ask for gigabytes.
inline constexpr unsigned kMaxPngSide = 16384;
// Reads any PNG libpng understands, converted to 8-bit RGBA.
Result<Image> read_png(const std::string& path);

}  // namespace court::engine
