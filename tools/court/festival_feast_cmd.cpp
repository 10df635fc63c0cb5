// `court festival` verbs, being built.
#include "festival_verbs.h"

namespace court::cli {

const CommandSpec& festival_feast_spec() {
  static const CommandSpec kSpec{"festival feast", "festival feast KIND [--contribution N] [--atmosphere N] [--rank R]", "being built", {}, "2 bad usage"};
  return kSpec;
}
int festival_feast(const Argv&) { return usage_error("court festival feast is being built"); }

}  // namespace court::cli
