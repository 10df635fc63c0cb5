// `court festival` verbs, being built.
#include "festival_verbs.h"

namespace court::cli {

const CommandSpec& festival_shop_spec() {
  static const CommandSpec kSpec{"festival shop", "festival shop discount GROUP [--card C] [--sex S] | chose ID [--sex S] | sale GROUP [--sex S]", "being built", {}, "2 bad usage"};
  return kSpec;
}
int festival_shop(const Argv&) { return usage_error("court festival shop is being built"); }

}  // namespace court::cli
