// PNG read and write through libpng's simplified interface.
#include "engine/png_io.h"

#include <png.h>

#include <cstring>

namespace court::engine {

Status write_png(const std::string& path, const Image& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
    std::string why = png.message;
    png_image_free(&png);
    return Error("cannot write " + path + ": " + why);
  }
  return Status::success();
}

Result<Image> read_png(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    std::string why = png.message;
    png_image_free(&png);
    return Error("cannot read " + path + ": " + why);
  }
  if (png.width > kMaxPngSide || png.height > kMaxPngSide) {
    std::string size = std::to_string(png.width) + " x " + std::to_string(png.height);
    png_image_free(&png);
    return Error("cannot read " + path + ": " + size + " pixels is more than " + std::to_string(kMaxPngSide) +
                 " on a side");
  }
  png.format = PNG_FORMAT_RGBA;
  Image image(static_cast<int>(png.width), static_cast<int>(png.height));
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
    std::string why = png.message;
    png_image_free(&png);
    return Error("cannot read " + path + ": " + why);
  }
  return image;
}

}  // namespace court::engine
