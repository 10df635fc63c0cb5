// The verbs of `court festival`, one file of their own each: the feast
// (festival_feast_cmd.cpp), the festival dungeon (festival_dungeon_cmd.cpp), the fashion
// shops (festival_shop_cmd.cpp), fashion making (festival_make_cmd.cpp), the activity
// ladders, cards, climb and cake (festival_games_cmd.cpp), and the small games' VIP
// gifts, draws and the lovers' fund (small_games_cmd.cpp).
#pragma once

#include "args.h"

namespace court::cli {

// Each run takes the words after its verb.
const CommandSpec& festival_feast_spec();
int festival_feast(const Argv& argv);
const CommandSpec& festival_dungeon_spec();
int festival_dungeon(const Argv& argv);
const CommandSpec& festival_shop_spec();
int festival_shop(const Argv& argv);
const CommandSpec& festival_make_spec();
int festival_make(const Argv& argv);
const CommandSpec& festival_ladder_spec();
int festival_ladder(const Argv& argv);
const CommandSpec& festival_card_spec();
int festival_card(const Argv& argv);
const CommandSpec& festival_climb_spec();
int festival_climb(const Argv& argv);
const CommandSpec& festival_cake_spec();
int festival_cake(const Argv& argv);
const CommandSpec& festival_vip_spec();
int festival_vip(const Argv& argv);
const CommandSpec& festival_draw_spec();
int festival_draw(const Argv& argv);
// `ladder fund VALUE`: the lovers' fund targets reached and its exchange goods;
// `festival_ladder` hands it the words after `fund`.
int festival_fund_ladder(const Argv& argv);

}  // namespace court::cli
