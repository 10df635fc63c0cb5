// `court festival` verbs, being built.
#include "festival_verbs.h"

namespace court::cli {

const CommandSpec& festival_dungeon_spec() {
  static const CommandSpec kSpec{"festival dungeon", "festival dungeon RUN [--stars S1,...] [--place P]", "being built", {}, "2 bad usage"};
  return kSpec;
}
int festival_dungeon(const Argv&) { return usage_error("court festival dungeon is being built"); }

}  // namespace court::cli
