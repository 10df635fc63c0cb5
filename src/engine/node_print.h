// Printing a node tree, one line per node, for `court layout` and test failures.
#pragma once

#include <string>

#include "engine/node.h"

namespace court::engine {

// One line per node, indented two spaces per depth:
//   KIND NAME [hidden] [touch] (x, y, w, h) details
// with the world box on the canvas rounded to 0.01 and the kind's describe().
std::string print_tree(const Node& root);

}  // namespace court::engine
