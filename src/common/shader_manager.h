// ShaderManager: the ten shader modules of res/shader and the seven programs built from them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/source_root.h"
#include "engine/gl_program.h"
#include "engine/program_library.h"

namespace court::common {

class CheckReport;

// One program: its name and the module paths of its two stages.
struct ProgramPair {
  std::string_view name;
  std::string_view vertex_module;
  std::string_view fragment_module;
};

// The ten module paths, vertex stages first.
const std::vector<std::string_view>& shader_modules();
// The seven programs, each named after its fragment stage.
const std::vector<ProgramPair>& shader_programs();
std::optional<ProgramPair> find_program_pair(std::string_view name);

// The module's source text, read from `<root>/<module path>.glsl`. Only the ten
// known module paths load; anything else is an error, never a file lookup.
Result<std::string> load_shader_module(std::string_view module_path, const std::string& root = source_root().string());

// Builds, caches and hands out programs; needs a current GL context (engine::GlContext)
// for its whole life.
//
// Callers set the programs' own uniforms through engine::UniformValues:
//   HueChange  u_hue    sixteen floats, the matrix row by row: (row 1, column 1),
//                       (row 1, column 2), ..., (row 4, column 4); output channel i is
//                       the sum over j of (row i, column j) x texel channel j.
//              u_alpha  one float.
//   UI_Gray    gray_val one float.
// Any uniform not given is 0 for that draw, as after linking.
class ShaderManager : public engine::ProgramLibrary {
 public:
  explicit ShaderManager(std::string root = source_root().string());

  // The named program, built on first use and cached. A module that cannot be read,
  // or a stage that does not compile or link, is an error carrying the driver's log;
  // the failure is cached too, so a broken program is reported once.
  Result<std::shared_ptr<const engine::Program>> build(std::string_view name);
  // Any vertex module with any fragment module (not cached).
  Result<std::shared_ptr<const engine::Program>> build_pair(std::string_view vertex_module,
                                                            std::string_view fragment_module);
  // The engine's standard program, built once.
  Result<std::shared_ptr<const engine::Program>> standard();

  // The named program, or the standard program where it fails; the failure lands in failures().
  const engine::Program* find(std::string_view name) override;
  // Every build failure so far, in order.
  const std::vector<Error>& failures() const { return failures_; }

 private:
  std::string root_;
  std::map<std::string, Result<std::shared_ptr<const engine::Program>>, std::less<>> cache_;
  std::optional<Result<std::shared_ptr<const engine::Program>>> standard_;
  std::vector<Error> failures_;
};

// `court check`'s look at the shader modules: each of the ten loads and, where a GL
// context can be made, each of the seven programs compiles and links. A driver message
// at "0:LINE(COLUMN)" becomes an error at that place of the module's file.
void check_shaders(CheckReport& report, const std::string& root = source_root().string());

}  // namespace court::common
