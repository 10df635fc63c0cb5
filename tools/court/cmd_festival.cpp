// `court festival VERB ...`: the festival activities' rules over their tables,
// tab-separated: feasts, the festival dungeon, the fashion shops, fashion making,
// the activity ladders, card flip, climb, cake, VIP gifts and the games' draws.
#include "commands.h"
#include "festival_verbs.h"
#include "subcommands.h"

namespace court::cli {

namespace {

const CommandFamily& festival_family() {
  static const CommandFamily kFamily{
      "festival", "verb", "VERB",
      "the festival activities' rules: feasts, the fashion dungeon and shops, fashion making, ladders, card flip, "
      "climb, cake, VIP gifts and draws",
      " ...",
      {Subcommand{"feast", festival_feast_spec, festival_feast},
       Subcommand{"dungeon", festival_dungeon_spec, festival_dungeon},
       Subcommand{"shop", festival_shop_spec, festival_shop}, Subcommand{"make", festival_make_spec, festival_make},
       Subcommand{"ladder", festival_ladder_spec, festival_ladder},
       Subcommand{"card", festival_card_spec, festival_card},
       Subcommand{"climb", festival_climb_spec, festival_climb},
       Subcommand{"cake", festival_cake_spec, festival_cake}, Subcommand{"vip", festival_vip_spec, festival_vip},
       Subcommand{"draw", festival_draw_spec, festival_draw}}};
  return kFamily;
}

}  // namespace

const CommandSpec& festival_spec() {
  static const CommandSpec kSpec = family_spec(festival_family());
  return kSpec;
}

int cmd_festival(const Argv& argv) { return run_family(festival_family(), festival_spec(), argv); }

}  // namespace court::cli
