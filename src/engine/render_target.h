// An offscreen framebuffer to draw into, textured quads drawn with a program, and pixel read-back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "engine/gl_program.h"
#include "engine/texture.h"

namespace court::engine {

// One corner of a quad: target pixels (origin bottom-left, y up), texture
// coordinates (v from the picture's top row), vertex colour 0 to 1.
struct Vertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  float r = 1, g = 1, b = 1, a = 1;
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
  Vertex corner[4];
};

enum class Blend {
  Normal,  // source over, by the fragment's alpha
  Off,     // the fragment replaces the pixel: what pixel tests of a program want
};

// A framebuffer object with an RGBA8 colour buffer, sized in pixels.
class RenderTarget {
 public:
  static Result<std::unique_ptr<RenderTarget>> create(int width, int height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }

  // Binds the framebuffer and the viewport and fills it with one colour.
  void clear(float r, float g, float b, float a);
  // Draws `quads` with `program` (uniforms as in Program::use) and `texture` on unit 0,
  // under an orthographic projection of the target's pixels. Clipping by `scissor`
  // (x, y, width, height in pixels) when given.
  Status draw(const Program& program, const UniformValues& uniforms, const Texture& texture,
              const std::vector<Quad>& quads, Blend blend = Blend::Normal, const int* scissor = nullptr);
  // Same, with a raw GL texture name (float textures of tests).
  Status draw(const Program& program, const UniformValues& uniforms, unsigned texture,
              const std::vector<Quad>& quads, Blend blend = Blend::Normal, const int* scissor = nullptr);
  // The pixels drawn so far, top row first.
  Image read_pixels() const;
  // The pixels drawn so far written as a PNG file: read back into a buffer the target
  // keeps for the next picture, and written bottom-up as GL gives them.
  Status write_png(const std::string& path) const;

 private:
  RenderTarget() = default;
  void bind() const;
  int width_ = 0;
  int height_ = 0;
  unsigned framebuffer_ = 0;
  mutable std::vector<uint8_t> read_back_;  // sized once: no zero fill per picture
  unsigned colour_ = 0;
};

}  // namespace court::engine
