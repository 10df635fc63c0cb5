// `court prize VERB ...`: the prize draws' and score games' rules over the shipped
// tables. The games' `--play FILE --seed S` forms of `gift` and `pets` are run by
// run_prize_play (cmd_prize_play.cpp), given the words after the verb.
#pragma once

#include "args.h"

namespace court::cli {

int run_prize_play(bool pets, const Argv& argv);

}  // namespace court::cli
