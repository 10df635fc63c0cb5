// Framebuffer objects, quad drawing and read-back.
#include "engine/render_target.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

#include "engine/png_io.h"

namespace court::engine {

Result<std::unique_ptr<RenderTarget>> RenderTarget::create(int width, int height) {
  // Stays 0 if the query writes nothing, and then any size is refused.
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_size);
  if (width <= 0 || height <= 0 || width > max_size || height > max_size)
    return Error("cannot make a framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels (the driver allows up to " + std::to_string(max_size) + ")");
  // The constructor is private, so make_unique cannot be used. From here on an early return
  // deletes whatever GL names exist; GL ignores the name 0.
  std::unique_ptr<RenderTarget> t(new RenderTarget());
  t->width_ = width;
  t->height_ = height;
  glGenRenderbuffers(1, &t->colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, t->colour_);
  // GL_RGBA8_OES (GL_OES_rgb8_rgba8): 8 bits a channel, so read-back is exact to 1/255.
  glRenderbufferStorage(GL_RENDERBUFFER, 0x8058, width, height);
  glGenFramebuffers(1, &t->framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->colour_);
  // A driver may refuse the attachment's format, which shows up here and not as an error from the
  // calls above.
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(status));
    return Error("framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
                 " is incomplete (status " + code + ")");
  }
  return t;
}

RenderTarget::~RenderTarget() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &colour_);
}

// Binding and viewport are global GL state, so each operation that draws or reads sets them again;
// several targets can then be used in turn.
void RenderTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

void RenderTarget::clear(float r, float g, float b, float a) {
  bind();
  // glClear obeys the scissor, and an earlier draw may have left it on, which would clear just a
  // part.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
}

Status RenderTarget::draw(const Program& program, const UniformValues& uniforms, const Texture& texture,
                          const std::vector<Quad>& quads, Blend blend, const int* scissor) {
  return draw(program, uniforms, texture.id(), quads, blend, scissor);
}

Status RenderTarget::draw(const Program& program, const UniformValues& uniforms, unsigned texture,
                          const std::vector<Quad>& quads, Blend blend, const int* scissor) {
  if (quads.empty()) return Status::success();
  bind();
  // Must come before the projection is set, since glUniform writes to the current program. A
  // failure is kept and the drawing still goes ahead.
  Status status = program.use(uniforms);
  // Column-major orthographic projection of (0..w, 0..h) onto clip space.
  const float projection[16] = {2.0f / width_, 0, 0, 0, 0, 2.0f / height_, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
  // With a width of 800, x = 0 maps to -1, 400 to 0 and 800 to 1. ES 2 does not accept a transpose
  // flag other than GL_FALSE.
  glUniformMatrix4fv(program.projection_location(), 1, GL_FALSE, projection);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (blend == Blend::Normal) {
    glEnable(GL_BLEND);
    // Colour by source alpha; alpha accumulates so a read-back shows coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  if (scissor) {
    glEnable(GL_SCISSOR_TEST);
    // GL counts the rectangle in pixels from the bottom-left corner and rejects a negative width
    // or height.
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  // Two triangles per quad, unindexed: the quads are few.
  std::vector<float> data;
  // Six vertices a quad, ten floats a vertex.
  data.reserve(quads.size() * 6 * 10);
  // Bottom-left, bottom-right, top-left, then top-left, bottom-right, top-right: both triangles
  // wind the same way.
  static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
  for (const Quad& q : quads) {
    for (int i : kOrder) {
      const Vertex& v = q.corner[i];
      // Position takes floats 0 to 3, texture coordinates 4 and 5, colour 6 to 9; the attribute
      // pointers below rely on these offsets.
      const float f[10] = {v.x, v.y, 0.0f, 1.0f, v.u, v.v, v.r, v.g, v.b, v.a};
      data.insert(data.end(), f, f + 10);
    }
  }
  // With no buffer bound the pointers below are plain memory addresses, so `data` must live,
  // unresized, until glDrawArrays returns.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  const GLsizei stride = 10 * sizeof(float);
  glEnableVertexAttribArray(kPositionLocation);
  glEnableVertexAttribArray(kTexCoordLocation);
  glEnableVertexAttribArray(kColorLocation);
  glVertexAttribPointer(kPositionLocation, 4, GL_FLOAT, GL_FALSE, stride, data.data());
  glVertexAttribPointer(kTexCoordLocation, 2, GL_FLOAT, GL_FALSE, stride, data.data() + 4);
  glVertexAttribPointer(kColorLocation, 4, GL_FLOAT, GL_FALSE, stride, data.data() + 6);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() * 6));
  // Taken even when the uniforms already failed, so a pending error is not blamed on a later draw;
  // the earlier error is the one returned.
  std::string err = take_gl_error();
  if (!err.empty() && status.ok()) status = Error("drawing with program " + program.name() + ": " + err);
  return status;
}

Status RenderTarget::write_png(const std::string& path) const {
  bind();
  read_back_.resize(static_cast<size_t>(width_) * height_ * 4);
  // Rows are width * 4 bytes, a multiple of 4, so this alignment adds no padding.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, read_back_.data());
  return write_png_bottom_up(path, width_, height_, read_back_.data());
}

Image RenderTarget::read_pixels() const {
  bind();
  Image bottom_up(width_, height_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.rgba.data());
  Image out(width_, height_);
  // GL gives the bottom row first, so rows are copied in reverse: with a height of 3, output row 0
  // comes from row 2.
  const size_t row = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(&out.rgba[y * row], &bottom_up.rgba[(height_ - 1 - y) * row], row);
  return out;
}

}  // namespace court::engine
