// `court shader PROGRAM --png FILE [--uniform NAME=VALUES]...`: the test card drawn with one program.
#include <cstdio>
#include <string>

#include "commands.h"
#include "common/shader_render.h"

namespace court::cli {

namespace {

constexpr const char* kUsage =
    "usage: court shader PROGRAM --png FILE [--uniform NAME=VALUES]...\n"
    "  PROGRAM: HueChange, UI_Common_Green, UI_Common_Red, UI_Common_Shallow_Green,\n"
    "           UI_Common_Shallow_Red, UI_Gray, UI_OutLine or standard\n"
    "  VALUES:  floats joined by commas; u_hue takes sixteen, row by row\n";

}  // namespace

int cmd_shader(const Argv& argv) {
  // Parsed here rather than with parse_args: --uniform may be given more than once.
  std::string program, png;
  engine::UniformValues uniforms;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--png" || a == "--uniform") {
      if (i + 1 >= argv.size()) {
        std::fprintf(stderr, "error: option %s needs a value\n%s", a.c_str(), kUsage);
        return 2;
      }
      const std::string& value = argv[++i];
      if (a == "--png") {
        png = value;
        continue;
      }
      auto u = common::parse_uniform_arg(value);
      if (!u) {
        std::fprintf(stderr, "%s\n", u.error().format().c_str());
        return 2;
      }
      uniforms[u->first] = u->second;
    } else if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "error: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    } else if (program.empty()) {
      program = a;
    } else {
      std::fprintf(stderr, "%s", kUsage);
      return 2;
    }
  }
  if (program.empty() || png.empty()) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  Status s = common::draw_shader_card_png(program, uniforms, png);
  if (!s.ok()) {
    std::fprintf(stderr, "%s\n", s.error().format().c_str());
    return 1;
  }
  std::printf("wrote %s (754 x 376, program %s)\n", png.c_str(), program.c_str());
  return 0;
}

}  // namespace court::cli
