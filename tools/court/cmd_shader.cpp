// `court shader`.
#include <cstdio>

#include "commands.h"

namespace court::cli {

int cmd_shader(const Argv&) {
  std::fprintf(stderr, "error: court shader is not available yet\n");
  return 1;
}

}  // namespace court::cli
