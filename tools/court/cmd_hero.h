// `court hero SUB ...`: the subcommands of the heroes, one line each in the list
// below. A subcommand NAME lives in cmd_hero_NAME.cpp (show, awake, art and power in
// cmd_hero.cpp) with
//   const CommandSpec& hero_NAME_spec();   // its usage, options and exit codes
//   int run_hero_NAME(const Argv& argv);   // the words after `court hero NAME`
#pragma once

#include "args.h"
#include "cmd_hero_study.h"

namespace court::cli {

#define COURT_HERO_SUBCOMMANDS(X) \
  X(show)                         \
  X(awake)                        \
  X(art)                          \
  X(power)                        \
  X(study)                        \
  X(fate)                         \
  X(buff)

#define COURT_HERO_DECLARE(name)            \
  const CommandSpec& hero_##name##_spec(); \
  int run_hero_##name(const Argv& argv);
COURT_HERO_SUBCOMMANDS(COURT_HERO_DECLARE)
#undef COURT_HERO_DECLARE

}  // namespace court::cli
