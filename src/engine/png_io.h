// PNG files: writing an Image (screenshots) and reading one back (sprite frames, tests).
#pragma once

#include <string>

#include "base/result.h"
#include "engine/texture.h"

namespace court::engine {

// Writes 8-bit RGBA. The error names the path and what went wrong.
Status write_png(const std::string& path, const Image& image);
// The largest side read_png accepts: no texture is larger, and a damaged header
// claiming more would otherwise ask for gigabytes.
inline constexpr unsigned kMaxPngSide = 16384;
// Reads any PNG libpng understands, converted to 8-bit RGBA.
Result<Image> read_png(const std::string& path);

}  // namespace court::engine
