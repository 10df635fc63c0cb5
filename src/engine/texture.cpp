// Texture upload in RGBA8888 or a real RGBA4444 conversion.
#include "engine/texture.h"

#include <GLES2/gl2.h>

#include "engine/gl_program.h"

namespace court::engine {

namespace {

// Converts 8-bit pictures to the chosen texel format and uploads them as GL textures. Both the
// upload texels and the quantized preview round through the same helper, so their channel levels
// agree. The texture object owns its GL name and deletes it when the last shared pointer goes.
uint16_t to4(uint8_t v) { return static_cast<uint16_t>((v * 15 + 127) / 255); }

}  // namespace

const char* pixel_format_name(PixelFormat f) { return f == PixelFormat::RGBA8888 ? "RGBA8888" : "RGBA4444"; }

int bytes_per_texel(PixelFormat f) { return f == PixelFormat::RGBA8888 ? 4 : 2; }

std::vector<uint16_t> to_rgba4444(const Image& image) {
  std::vector<uint16_t> out(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* p = &image.rgba[i * 4];
    // Opaque red (255, 0, 0, 255) packs to 0xF00F.
    out[i] = static_cast<uint16_t>(to4(p[0]) << 12 | to4(p[1]) << 8 | to4(p[2]) << 4 | to4(p[3]));
  }
  return out;
}

Image quantized(const Image& image, PixelFormat format) {
  if (format == PixelFormat::RGBA8888) return image;
  Image out = image;
  // 17 is 255 / 15, so level 15 returns to 255 exactly; a value of 128 becomes level 8 and comes
  // back as 136.
  for (uint8_t& v : out.rgba) v = static_cast<uint8_t>(to4(v) * 17);
  return out;
}

Result<std::shared_ptr<const Texture>> Texture::upload(const Image& image, PixelFormat format, Filter filter) {
  // GL reads the pixels through a bare pointer, so a buffer shorter than width * height * 4 would
  // be read past its end.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    return Error("cannot upload a texture of " + std::to_string(image.width) + " x " +
                 std::to_string(image.height) + " pixels");
  // Owned before the GL name is made, so the error return below also deletes the texture through
  // the destructor.
  std::shared_ptr<Texture> t(new Texture());
  t->width_ = image.width;
  t->height_ = image.height;
  t->format_ = format;
  glGenTextures(1, &t->id_);
  glBindTexture(GL_TEXTURE_2D, t->id_);
  GLint gl_filter = filter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
  // No mipmaps are uploaded, and GL's default minifying filter would need them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, gl_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, gl_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (format == PixelFormat::RGBA8888) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
  } else {
    std::vector<uint16_t> texels = to_rgba4444(image);
    // Rows are packed at 2 bytes a texel: a width of 3 takes 6 bytes, which an alignment of 4
    // would step over as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4,
                 texels.data());
  }
  std::string err = take_gl_error();
  if (!err.empty()) return Error("texture upload failed: " + err);
  return std::shared_ptr<const Texture>(std::move(t));
}

Texture::~Texture() { glDeleteTextures(1, &id_); }

}  // namespace court::engine
