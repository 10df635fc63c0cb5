// `court shader PROGRAM --png FILE [--uniform NAME=VALUES]...`: the test card drawn with one program.
#include <cstdio>
#include <string>

#include "args.h"
#include "commands.h"
#include "common/shader_render.h"

namespace court::cli {

// Draws one picture from a program name and a set of uniforms. cmd_shader collects each --uniform
// into one map, hands it to draw_shader_card_png with the output path, and gets back the names of
// uniforms left at 0, which it reports after the success line. Usage errors return 2 before
// anything is drawn; a failed draw returns 1.
const CommandSpec& shader_spec() {
  static const CommandSpec kSpec{
      "shader", "shader PROGRAM --png FILE [--uniform NAME=VALUES]...",
      "draws the test card with one shader program into a PNG",
      {{"png", "FILE", "where to write the picture"},
       {"uniform", "NAME=VALUES", "a uniform's floats joined by commas (u_hue takes sixteen, row by row)", true},
       root_option()},
      "0 drawn, 1 no such program or uniform, or the picture can not be written, 2 bad usage",
      "PROGRAM: HueChange, UI_Common_Green, UI_Common_Red, UI_Common_Shallow_Green,\n"
      "         UI_Common_Shallow_Red, UI_Gray, UI_OutLine or standard.\n"
      "A uniform not given is 0; the command names each one it left at 0."};
  return kSpec;
}

int cmd_shader(const Argv& argv) {
  auto args = parse_args(argv, shader_spec());
  if (!args) return args.exit_code;
  auto png = args->get("png");
  // Both the program and --png are required, which is why png can be dereferenced further down.
  if (args->positional.size() != 1 || !png) {
    std::fprintf(stderr, "usage: court %s\n", shader_spec().synopsis.c_str());
    return 2;
  }
  auto root = args->root();
  if (!root) return 2;
  const std::string& program = args->positional[0];
  engine::UniformValues uniforms;
  for (const std::string& value : args->get_all("uniform")) {
    auto u = common::parse_uniform_arg(value);
    if (!u) {
      std::fprintf(stderr, "%s\n", u.error().format().c_str());
      return 2;
    }
    // Keyed by name, so when a uniform is given twice the later value replaces the earlier one.
    uniforms[u->first] = u->second;
  }
  // Filled by the draw call and read only after it succeeds.
  std::vector<std::string> zero;
  Status s = common::draw_shader_card_png(program, uniforms, *png, &zero, root->string());
  if (!s.ok()) {
    std::fprintf(stderr, "%s\n", s.error().format().c_str());
    return 1;
  }
  // The size is fixed text, not taken from the drawing, so it has to change together with the
  // card.
  std::printf("wrote %s (754 x 376, program %s)\n", png->c_str(), program.c_str());
  // An unset uniform is 0, and for some programs 0 draws nothing (u_alpha): say so.
  for (const std::string& name : zero) {
    std::printf("note: uniform %s was not given and is 0 (--uniform %s=...)\n", name.c_str(), name.c_str());
  }
  return 0;
}

}  // namespace court::cli
