// `court festival` verbs, being built.
#include "festival_verbs.h"

namespace court::cli {

const CommandSpec& festival_vip_spec() {
  static const CommandSpec kSpec{"festival vip", "festival vip LEVEL", "being built", {}, "2 bad usage"};
  return kSpec;
}
int festival_vip(const Argv&) { return usage_error("court festival vip is being built"); }

const CommandSpec& festival_draw_spec() {
  static const CommandSpec kSpec{"festival draw", "festival draw charm|drink ID [--times N --seed S]", "being built", {}, "2 bad usage"};
  return kSpec;
}
int festival_draw(const Argv&) { return usage_error("court festival draw is being built"); }

int festival_fund_ladder(const Argv&) { return usage_error("court festival ladder fund is being built"); }

}  // namespace court::cli
