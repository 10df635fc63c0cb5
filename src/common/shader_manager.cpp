// Loading the shader modules and building the seven programs.
//
// Who declares what, so every stage compiles under strict GLSL ES 1.00:
// - the engine (engine/gl_program.cpp) puts a prelude before each stage: `#version 100`,
//   the default float precision (highp for vertex, mediump for fragment stages; a stage
//   that sets its own precision overrides it), the attributes a_position (vec4),
//   a_texCoord (vec2) and a_color (vec4) bound to fixed locations, the projection
//   u_projection (mat4) and the sampler u_texture; then `#line 1`, so a driver log
//   counts the lines of the module itself;
// - each module declares everything else it uses: its varyings v_texCoord (vec2) and
//   v_color (vec4) and its own uniforms u_hue, u_alpha, gray_val.
// Modules are plain text and are only read, never run.
#include "common/shader_manager.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "common/data_check.h"
#include "engine/gl_context.h"

namespace court::common {

namespace {

constexpr std::string_view kHueVert = "res/shader/Shader_HueChange_vert";
constexpr std::string_view kPassVert = "res/shader/Shader_PositionTextureColor_noMVP_vert";
constexpr std::string_view kCommonVert = "res/shader/Shader_UI_Common_vert";

}  // namespace

const std::vector<std::string_view>& shader_modules() {
  static const std::vector<std::string_view> kModules = {
      kHueVert,
      kPassVert,
      kCommonVert,
      "res/shader/Shader_HueChange_frag",
      "res/shader/Shader_UI_Common_Green_frag",
      "res/shader/Shader_UI_Common_Red_frag",
      "res/shader/Shader_UI_Common_Shallow_Green_frag",
      "res/shader/Shader_UI_Common_Shallow_Red_frag",
      "res/shader/Shader_UI_Gray_frag",
      "res/shader/Shader_UI_OutLine_frag",
  };
  return kModules;
}

const std::vector<ProgramPair>& shader_programs() {
  // Grey and outline take the colour-passing stage kPassVert; kCommonVert computes the same.
  static const std::vector<ProgramPair> kPrograms = {
      {"HueChange", kHueVert, "res/shader/Shader_HueChange_frag"},
      {"UI_Common_Green", kCommonVert, "res/shader/Shader_UI_Common_Green_frag"},
      {"UI_Common_Red", kCommonVert, "res/shader/Shader_UI_Common_Red_frag"},
      {"UI_Common_Shallow_Green", kCommonVert, "res/shader/Shader_UI_Common_Shallow_Green_frag"},
      {"UI_Common_Shallow_Red", kCommonVert, "res/shader/Shader_UI_Common_Shallow_Red_frag"},
      {"UI_Gray", kPassVert, "res/shader/Shader_UI_Gray_frag"},
      {"UI_OutLine", kPassVert, "res/shader/Shader_UI_OutLine_frag"},
  };
  return kPrograms;
}

std::optional<ProgramPair> find_program_pair(std::string_view name) {
  for (const ProgramPair& p : shader_programs())
    if (p.name == name) return p;
  return std::nullopt;
}

Result<std::string> load_shader_module(std::string_view module_path, const std::string& root) {
  bool known = false;
  for (std::string_view m : shader_modules()) known = known || m == module_path;
  if (!known) return Error("no shader module " + std::string(module_path));
  std::string path = root + "/" + std::string(module_path) + ".glsl";
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error("cannot read shader module " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ShaderManager::ShaderManager(std::string root) : root_(std::move(root)) {}

namespace {

Result<std::shared_ptr<const engine::Program>> build_named(std::string name, std::string_view vertex_module,
                                                           std::string_view fragment_module,
                                                           const std::string& root) {
  auto vs = load_shader_module(vertex_module, root);
  if (!vs) return vs.error();
  auto fs = load_shader_module(fragment_module, root);
  if (!fs) return fs.error();
  return engine::Program::build(std::move(name), *vs, *fs);
}

}  // namespace

Result<std::shared_ptr<const engine::Program>> ShaderManager::build_pair(std::string_view vertex_module,
                                                                         std::string_view fragment_module) {
  return build_named(std::string(vertex_module) + " + " + std::string(fragment_module), vertex_module,
                     fragment_module, root_);
}

Result<std::shared_ptr<const engine::Program>> ShaderManager::build(std::string_view name) {
  auto it = cache_.find(name);
  if (it != cache_.end()) return it->second;
  Result<std::shared_ptr<const engine::Program>> built = Error("no shader program " + std::string(name));
  if (auto pair = find_program_pair(name))
    built = build_named(std::string(name), pair->vertex_module, pair->fragment_module, root_);
  if (!built) failures_.push_back(built.error());
  cache_.emplace(std::string(name), built);
  return built;
}

Result<std::shared_ptr<const engine::Program>> ShaderManager::standard() {
  if (!standard_) standard_ = engine::Program::build_standard();
  return *standard_;
}

const engine::Program* ShaderManager::find(std::string_view name) {
  auto built = build(name);
  if (built) return built->get();
  auto fallback = standard();
  return fallback ? fallback->get() : nullptr;
}

void check_shaders(CheckReport& report, const std::string& root) {
  for (std::string_view m : shader_modules()) {
    auto text = load_shader_module(m, root);
    if (!text) report.add(text.error());
    report.count("shader modules");
  }
  auto gl = engine::GlContext::create();
  if (!gl) return;  // no driver here: the sources were read, the compile is left to a machine with one
  ShaderManager shaders(root);
  static const std::regex kAt(R"(\b0:(\d+)\((\d+)\))");
  for (const ProgramPair& p : shader_programs()) {
    auto built = shaders.build(p.name);
    report.count("shader programs");
    if (built) continue;
    const std::string& why = built.error().message;
    std::string_view module = why.find("vertex stage") != std::string::npos ? p.vertex_module : p.fragment_module;
    std::smatch at;
    if (std::regex_search(why, at, kAt)) {
      report.add(Error(why, SourcePos{root + "/" + std::string(module) + ".glsl", std::stoi(at[1]), std::stoi(at[2])}));
    } else {
      report.add(built.error());
    }
  }
}

}  // namespace court::common
