// `court festival` verbs, being built.
#include "festival_verbs.h"

namespace court::cli {

const CommandSpec& festival_ladder_spec() {
  static const CommandSpec kSpec{"festival ladder", "festival ladder active|cake|climb|fund VALUE", "being built", {}, "2 bad usage"};
  return kSpec;
}
int festival_ladder(const Argv&) { return usage_error("court festival ladder is being built"); }

const CommandSpec& festival_card_spec() {
  static const CommandSpec kSpec{"festival card", "festival card DAY [--board K] [--open N] [--reset N]", "being built", {}, "2 bad usage"};
  return kSpec;
}
int festival_card(const Argv&) { return usage_error("court festival card is being built"); }

const CommandSpec& festival_climb_spec() {
  static const CommandSpec kSpec{"festival climb", "festival climb ITEM [--boost P]", "being built", {}, "2 bad usage"};
  return kSpec;
}
int festival_climb(const Argv&) { return usage_error("court festival climb is being built"); }

const CommandSpec& festival_cake_spec() {
  static const CommandSpec kSpec{"festival cake", "festival cake ORDER", "being built", {}, "2 bad usage"};
  return kSpec;
}
int festival_cake(const Argv&) { return usage_error("court festival cake is being built"); }

}  // namespace court::cli
