// `court run`: boots the client headless through its screens (see app/run_command.h).
#include <cstdio>
#include <cstdlib>

#include "app/run_command.h"
#include "args.h"
#include "commands.h"

namespace court::cli {

int cmd_run(const Argv& argv) {
  auto args = parse_args(argv, {"region", "device", "service", "shots", "script", "screen"});
  if (!args) return 2;
  if (!args->positional.empty()) {
    std::fprintf(stderr, "error: court run takes no positional argument\n");
    return 2;
  }
  app::RunOptions options;
  if (auto r = args->get("region")) {
    auto region = parse_region(*r);
    if (!region) {
      std::fprintf(stderr, "error: --region takes zh_cn or zh_tw\n");
      return 2;
    }
    options.region = *region;
  }
  if (auto s = args->get("screen")) {
    auto size = app::parse_screen(*s);
    if (!size.ok()) {
      std::fprintf(stderr, "%s\n", size.error().format().c_str());
      return 2;
    }
    options.screen = *size;
  }
  options.device_dir = args->get_or("device", "");
  options.service_file = args->get_or("service", "");
  options.shots_dir = args->get_or("shots", "");
  options.script_file = args->get_or("script", "");
  if (options.device_dir.empty() || options.service_file.empty()) {
    auto cache = app::cache_dir(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
    if (!cache) {
      std::fprintf(stderr, "error: no cache folder ($XDG_CACHE_HOME and $HOME unset): give --device and --service\n");
      return 2;
    }
    app::apply_default_folders(options, *cache);
  }
  return app::run_client(
      options, [](const std::string& line) { std::printf("%s\n", line.c_str()); },
      [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
}

}  // namespace court::cli
