// GL ES 2 programs: compiling two stage sources under the engine's prelude, and their uniforms.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "engine/gl_uniforms.h"

namespace court::engine {

// What the engine declares for every stage, so that stage sources do not:
//   vertex:   precision highp float; attribute vec4 a_position; attribute vec2 a_texCoord;
//             attribute vec4 a_color; uniform mat4 u_projection;
//   fragment: precision mediump float; uniform sampler2D u_texture;
// The precision lines are defaults: a stage that sets its own precision overrides them.
// Attributes are bound to fixed locations before linking (kPositionLocation...).
// Stages exchange `v_texCoord` (vec2) and, where they pass colour, `v_color` (vec4).
inline constexpr unsigned kPositionLocation = 0;
inline constexpr unsigned kTexCoordLocation = 1;
inline constexpr unsigned kColorLocation = 2;

// The engine's own uniforms; every other active uniform belongs to the program.
inline constexpr std::string_view kProjectionUniform = "u_projection";
inline constexpr std::string_view kTextureUniform = "u_texture";


// A linked program. Owns its GL object; needs the context it was built in to be current.
class Program {
 public:
  struct Uniform {
    std::string name;
    unsigned type = 0;  // GL type enum (GL_FLOAT, GL_FLOAT_MAT4, ...)
    int location = -1;
    int floats = 0;     // how many floats one value has
  };

  // Compiles both stages with the engine prelude and links them. A failure carries
  // the stage and the driver's info log.
  static Result<std::shared_ptr<const Program>> build(std::string name, std::string_view vertex_source,
                                                      std::string_view fragment_source);
  // The engine's standard program: texel times vertex colour.
  static Result<std::shared_ptr<const Program>> build_standard();

  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  const std::string& name() const { return name_; }
  unsigned id() const { return id_; }
  int projection_location() const { return projection_location_; }
  int texture_location() const { return texture_location_; }
  // Every active uniform's name, engine ones included, sorted.
  std::vector<std::string> active_uniforms() const;
  // The program's own uniforms (active ones other than the engine's).
  const std::vector<Uniform>& own_uniforms() const { return own_; }

  // Makes the program current and sets each own uniform from `values`, 0 where absent.
  // A value of the wrong length is an error and leaves that uniform at 0.
  Status use(const UniformValues& values) const;

 private:
  Program() = default;
  std::string name_;
  unsigned id_ = 0;
  int projection_location_ = -1;
  int texture_location_ = -1;
  std::vector<Uniform> own_;
  std::vector<std::string> all_;
};

// A GL error pending since the last check, as text ("" when there is none); clears it.
std::string take_gl_error();

}  // namespace court::engine
