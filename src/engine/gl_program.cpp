// Compiling and linking GL ES 2 programs with the engine prelude; setting their uniforms.
#include "engine/gl_program.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace court::engine {

namespace {

// `#line 1` after the prelude keeps the driver's line numbers those of the stage source.
constexpr std::string_view kVertexPrelude =
    "#version 100\n"
    "precision highp float;\n"
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    "uniform mat4 u_projection;\n"
    "#line 1\n";

// GLSL ES gives fragment floats no default precision, so one is set here. `#version` must come
// first in a shader, so a stage source must not bring its own.
constexpr std::string_view kFragmentPrelude =
    "#version 100\n"
    "precision mediump float;\n"
    "uniform sampler2D u_texture;\n"
    "#line 1\n";

// The varyings must agree in name and type with those a fragment stage reads, or the program does
// not link.
constexpr std::string_view kStandardVertex =
    "varying lowp vec4 v_color;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "  gl_Position = u_projection * a_position;\n"
    "  v_color = a_color;\n"
    "  v_texCoord = a_texCoord;\n"
    "}\n";

// The vertex colour scales the texel channel by channel, so opaque white leaves the texture
// unchanged.
constexpr std::string_view kStandardFragment =
    "varying lowp vec4 v_color;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "  gl_FragColor = v_color * texture2D(u_texture, v_texCoord);\n"
    "}\n";

// The info log of a shader (glGetShaderiv, glGetShaderInfoLog) or a program.
std::string info_log(GLuint object, void (*get_iv)(GLuint, GLenum, GLint*),
                     void (*get_log)(GLuint, GLsizei, GLsizei*, GLchar*)) {
  GLint length = 0;
  get_iv(object, GL_INFO_LOG_LENGTH, &length);
  // GL reports length 0 when there is no log; one zero byte is kept so that the text below is
  // still terminated.
  std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
  get_log(object, length, nullptr, log.data());
  log.resize(std::char_traits<char>::length(log.c_str()));
  while (!log.empty() && std::isspace(static_cast<unsigned char>(log.back()))) log.pop_back();
  return log;
}

// On success the caller owns the shader and must delete it; on failure it is deleted here, after
// its log has been read.
Result<GLuint> compile(GLenum stage, std::string_view prelude, std::string_view source,
                       const std::string& program_name) {
  GLuint shader = glCreateShader(stage);
  if (shader == 0) return Error("glCreateShader failed for program " + program_name);
  const GLchar* parts[] = {prelude.data(), source.data()};
  // Explicit lengths are passed because a string_view need not end in a NUL.
  const GLint lengths[] = {static_cast<GLint>(prelude.size()), static_cast<GLint>(source.size())};
  glShaderSource(shader, 2, parts, lengths);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::string log = info_log(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return Error("program " + program_name + ": the " +
                 (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " stage does not compile: " + log);
  }
  return shader;
}

// The count is what use() demands of a given value. VEC4 and MAT2 both take 4, so use() still has
// to switch on the type.
int floats_of(GLenum type) {
  switch (type) {
    case GL_FLOAT: return 1;
    case GL_FLOAT_VEC2: return 2;
    case GL_FLOAT_VEC3: return 3;
    case GL_FLOAT_VEC4: return 4;
    case GL_FLOAT_MAT2: return 4;
    case GL_FLOAT_MAT3: return 9;
    case GL_FLOAT_MAT4: return 16;
    default: return 0;  // samplers, ints and bools are not set from floats
  }
}

// Rows-first n x n values to GL's columns-first order.
std::vector<float> transposed(const std::vector<float>& rows, int n) {
  // GL ES 2 accepts only GL_FALSE for the transpose argument of glUniformMatrix, so the reordering
  // is done here: rows 1 2 / 3 4 become 1 3 2 4.
  std::vector<float> cols(rows.size());
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) cols[c * n + r] = rows[r * n + c];
  return cols;
}

}  // namespace

// Compiles both stages, links them and records the active uniforms for use(). Each failure path
// deletes the GL objects made so far, and a Program takes over the id only once linking has
// succeeded.
Result<std::shared_ptr<const Program>> Program::build(std::string name, std::string_view vertex_source,
                                                      std::string_view fragment_source) {
  auto vs = compile(GL_VERTEX_SHADER, kVertexPrelude, vertex_source, name);
  if (!vs) return vs.error();
  auto fs = compile(GL_FRAGMENT_SHADER, kFragmentPrelude, fragment_source, name);
  if (!fs) {
    glDeleteShader(*vs);
    return fs.error();
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, *vs);
  glAttachShader(id, *fs);
  // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
  // Fixed locations let the same vertex setup serve every program built here.
  glBindAttribLocation(id, kPositionLocation, "a_position");
  glBindAttribLocation(id, kTexCoordLocation, "a_texCoord");
  glBindAttribLocation(id, kColorLocation, "a_color");
  glLinkProgram(id);
  // GL keeps an attached shader alive until its program goes, so both can be released now whether
  // or not the link worked.
  glDeleteShader(*vs);
  glDeleteShader(*fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::string log = info_log(id, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(id);
    return Error("program " + name + " does not link: " + log);
  }

  std::shared_ptr<Program> p(new Program());
  p->name_ = std::move(name);
  p->id_ = id;
  // A uniform the linker found unused has location -1, which the glUniform calls silently ignore.
  p->projection_location_ = glGetUniformLocation(id, kProjectionUniform.data());
  p->texture_location_ = glGetUniformLocation(id, kTextureUniform.data());
  GLint count = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char buf[256];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id, static_cast<GLuint>(i), sizeof buf, &length, &size, &type, buf);
    std::string uname(buf, static_cast<size_t>(length));
    p->all_.push_back(uname);
    // The prelude's uniforms are listed in all_ but kept out of own_, so the loop in use() never
    // resets the projection to zeros.
    if (uname == kProjectionUniform || uname == kTextureUniform) continue;
    p->own_.push_back({uname, type, glGetUniformLocation(id, uname.c_str()), floats_of(type)});
  }
  // The order of active uniforms is up to the driver; sorting makes the list predictable.
  std::sort(p->all_.begin(), p->all_.end());
  return std::shared_ptr<const Program>(std::move(p));
}

Result<std::shared_ptr<const Program>> Program::build_standard() {
  return build("standard", kStandardVertex, kStandardFragment);
}

// Deletion acts on the current GL context, so the last reference must be dropped while the
// program's context is current.
Program::~Program() { glDeleteProgram(id_); }

std::vector<std::string> Program::active_uniforms() const { return all_; }

// Makes the program current and sets every uniform in own_. Names in `values` that match none of
// them are ignored without an error.
Status Program::use(const UniformValues& values) const {
  glUseProgram(id_);
  // The sampler reads texture unit 0, so the texture to draw has to be bound there.
  glUniform1i(texture_location_, 0);
  Status status;
  for (const Uniform& u : own_) {
    // Uniform values persist in a GL program between uses, so one that is not given is set to
    // zeros rather than keeping what an earlier draw left.
    std::vector<float> v(static_cast<size_t>(u.floats), 0.0f);
    auto it = values.find(u.name);
    if (it != values.end()) {
      if (it->second.size() == v.size()) {
        v = it->second;
      } else if (status.ok()) {
        // Only the first mismatch is reported. The uniform gets zeros and the loop goes on, so the
        // rest are still set when an error is returned.
        status = Error("uniform " + u.name + " of program " + name_ + " takes " + std::to_string(u.floats) +
                       " values, given " + std::to_string(it->second.size()));
      }
    }
    switch (u.type) {
      case GL_FLOAT: glUniform1fv(u.location, 1, v.data()); break;
      case GL_FLOAT_VEC2: glUniform2fv(u.location, 1, v.data()); break;
      case GL_FLOAT_VEC3: glUniform3fv(u.location, 1, v.data()); break;
      case GL_FLOAT_VEC4: glUniform4fv(u.location, 1, v.data()); break;
      case GL_FLOAT_MAT2: glUniformMatrix2fv(u.location, 1, GL_FALSE, transposed(v, 2).data()); break;
      case GL_FLOAT_MAT3: glUniformMatrix3fv(u.location, 1, GL_FALSE, transposed(v, 3).data()); break;
      case GL_FLOAT_MAT4: glUniformMatrix4fv(u.location, 1, GL_FALSE, transposed(v, 4).data()); break;
      // Samplers, ints and bools land here with an empty vector and are left as they are.
      default: break;
    }
  }
  return status;
}

// Returns the first pending error, or an empty string when there is none.
std::string take_gl_error() {
  GLenum e = glGetError();
  if (e == GL_NO_ERROR) return "";
  // GL can hold several error flags at once; draining them keeps old errors from being blamed on
  // later calls.
  while (glGetError() != GL_NO_ERROR) {
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "GL error 0x%04x", static_cast<unsigned>(e));
  return buf;
}

}  // namespace court::engine
