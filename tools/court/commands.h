// The subcommands of `court`; each lives in its own cmd_<name>.cpp with its spec.
#pragma once

#include <string>
#include <vector>

#include "args.h"

namespace court::cli {

struct Command {
  const CommandSpec& (*spec)();
  int (*run)(const Argv& args);
};

// Every subcommand, in the order `court help` lists them.
const std::vector<Command>& commands();

#define COURT_COMMAND(name)        \
  const CommandSpec& name##_spec(); \
  int cmd_##name(const Argv& args);
COURT_COMMAND(run)
COURT_COMMAND(check)
COURT_COMMAND(table)
COURT_COMMAND(layout)
COURT_COMMAND(open)
COURT_COMMAND(power)
COURT_COMMAND(shader)
COURT_COMMAND(wearable)
COURT_COMMAND(score)
COURT_COMMAND(dialog)
COURT_COMMAND(effect)
COURT_COMMAND(cook)
COURT_COMMAND(story)
COURT_COMMAND(outbox)
COURT_COMMAND(activity)
COURT_COMMAND(notice)
COURT_COMMAND(figure)
COURT_COMMAND(inherit)
COURT_COMMAND(fashion)
COURT_COMMAND(guide)
COURT_COMMAND(adventure)
COURT_COMMAND(banquet)
COURT_COMMAND(contest)
COURT_COMMAND(hero)
COURT_COMMAND(operate)
COURT_COMMAND(prize)
COURT_COMMAND(arena)
COURT_COMMAND(forge)
COURT_COMMAND(kitchen)
COURT_COMMAND(gear)
COURT_COMMAND(tasks)
COURT_COMMAND(dungeon)
COURT_COMMAND(festival)
#undef COURT_COMMAND

}  // namespace court::cli
