// `court festival` verbs, being built.
#include "festival_verbs.h"

namespace court::cli {

const CommandSpec& festival_make_spec() {
  static const CommandSpec kSpec{"festival make", "festival make [--sex S] [--tiers T1,...,T5] [--points N] [--place P]", "being built", {}, "2 bad usage"};
  return kSpec;
}
int festival_make(const Argv&) { return usage_error("court festival make is being built"); }

}  // namespace court::cli
