// Values for a program's own uniforms, as callers hand them to a node or a draw.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace court::engine {

// By uniform name. A float uniform takes one value, vecN N values, a mat4 sixteen
// values row by row: element (row 1, column 1) first, then (row 1, column 2) ...
// (row 4, column 4). The engine transposes them into GL's column order. A uniform
// without a value is drawn as 0.
using UniformValues = std::map<std::string, std::vector<float>, std::less<>>;

}  // namespace court::engine
