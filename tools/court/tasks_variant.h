// `court tasks variant NAME [--diff]`: a table's default converted to the zh_tw
// variant it makes, or the cells where the shipped variant is not that.
#pragma once

#include "args.h"

namespace court::cli {

const CommandSpec& tasks_variant_spec();
// `argv`: the words after `variant`.
int tasks_variant(const Argv& argv);

}  // namespace court::cli
