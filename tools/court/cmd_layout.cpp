// `court layout`.
#include <cstdio>

#include "commands.h"

namespace court::cli {

int cmd_layout(const Argv&) {
  std::fprintf(stderr, "error: court layout is not available yet\n");
  return 1;
}

}  // namespace court::cli
