// PNG read and write through libpng's simplified interface.
#include "engine/png_io.h"

#include <png.h>

#include <cstring>

namespace court::engine {

namespace {

// `stride` bytes from one stored row to the next image row (negative: bottom-up).
Status write_rows(const std::string& path, int width, int height, const uint8_t* first, png_int_32 stride) {
  png_image png;
  // libpng expects a zeroed struct with its version set before the first call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  png.flags = PNG_IMAGE_FLAG_FAST;
  // The 0 says the pixels are 8-bit already, and the null means there is no colour map.
  if (!png_image_write_to_file(&png, path.c_str(), 0, first, stride, nullptr)) {
    // The message lives inside the struct, so it is copied out before the struct is released.
    std::string why = png.message;
    png_image_free(&png);
    return Error("cannot write " + path + ": " + why);
  }
  return Status::success();
}

}  // namespace

Status write_png(const std::string& path, const Image& image) {
  // A stride of 0 lets libpng work out tightly packed rows, top row first; rgba must hold width *
  // height * 4 bytes.
  return write_rows(path, image.width, image.height, image.rgba.data(), 0);
}

Status write_png_bottom_up(const std::string& path, int width, int height, const uint8_t* bottom_row) {
  // libpng takes the start of the buffer and a negative stride for bottom-up rows.
  return write_rows(path, width, height, bottom_row, -static_cast<png_int_32>(width * 4));
}

Result<Image> read_png(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  // This reads the header and not the pixels, so the size can be checked before memory is asked
  // for.
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    std::string why = png.message;
    png_image_free(&png);
    return Error("cannot read " + path + ": " + why);
  }
  if (png.width > kMaxPngSide || png.height > kMaxPngSide) {
    std::string size = std::to_string(png.width) + " x " + std::to_string(png.height);
    // After a successful begin, libpng holds read state, which has to be released on a way out
    // that does not finish the read.
    png_image_free(&png);
    return Error("cannot read " + path + ": " + size + " pixels is more than " + std::to_string(kMaxPngSide) +
                 " on a side");
  }
  // Set after the begin call, which stores the file's own format here; changing it asks libpng to
  // convert. The buffer below is sized for four bytes a pixel.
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
