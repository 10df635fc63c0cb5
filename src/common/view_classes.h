// The view classes to come: `res/views/view_classes.tsv`, the classes that window
// ids and screens name but that no feature owns yet (each opens a placeholder).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"
#include "common/view.h"

namespace court::common {

// Reads `<base_dir>/res/views/view_classes.tsv` (field `class`): each a view class
// name, none twice; a fault is an error at its cell.
Result<std::vector<std::string>> load_view_classes(const std::filesystem::path& base_dir);

// Reads the list and registers a placeholder for each class not registered yet.
Status register_view_classes(const std::filesystem::path& base_dir, ViewRegistry& views);

}  // namespace court::common
