// `court run`.
#include <cstdio>

#include "commands.h"

namespace court::cli {

int cmd_run(const Argv&) {
  std::fprintf(stderr, "error: court run is not available yet\n");
  return 1;
}

}  // namespace court::cli
