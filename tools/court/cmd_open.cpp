// `court open`.
#include <cstdio>

#include "commands.h"

namespace court::cli {

int cmd_open(const Argv&) {
  std::fprintf(stderr, "error: court open is not available yet\n");
  return 1;
}

}  // namespace court::cli
