// `court operate store` and `court operate tree`: the store's and the money tree's
// verbs of `court operate` (their entries in its verb list).
#pragma once

#include "args.h"

namespace court::cli {

const CommandSpec& operate_store_spec();
int run_operate_store(const Argv& argv);
const CommandSpec& operate_tree_spec();
int run_operate_tree(const Argv& argv);

}  // namespace court::cli
