// `court operate VERB ...`: the timed operations' rules and tables, one verb a line in
// the list below. A verb NAME has
//   const CommandSpec& operate_NAME_spec();   // its usage, options and exit codes
//   int run_operate_NAME(const Argv& argv);   // the words after `court operate NAME`
// (the frame's verbs in cmd_operate.cpp, the store's and the tree's in
// cmd_operate_store.cpp).
#pragma once

#include "args.h"
#include "cmd_operate_store.h"

namespace court::cli {

#define COURT_OPERATE_VERBS(X) \
  X(param)                     \
  X(cat)                       \
  X(gold)                      \
  X(signin)                    \
  X(tiers)                     \
  X(places)                    \
  X(topup)                     \
  X(group)                     \
  X(range)                     \
  X(lucky)                     \
  X(tab)                       \
  X(store)                     \
  X(tree)

#define COURT_OPERATE_DECLARE(name)           \
  const CommandSpec& operate_##name##_spec(); \
  int run_operate_##name(const Argv& argv);
COURT_OPERATE_VERBS(COURT_OPERATE_DECLARE)
#undef COURT_OPERATE_DECLARE

}  // namespace court::cli
