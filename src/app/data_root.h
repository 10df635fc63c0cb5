// Where a program finds its data at run time: the root folder holding res/ and src/
// (src/data, src/i18n), chosen once and handed down to everything that reads data.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"

namespace court::app {

// Where an installed tree keeps the root, relative to the folder of the binary
// (<prefix>/bin/court -> <prefix>/share/court).
inline constexpr const char* kInstalledRoot = "../share/court";

// The root, first of: `option` (--root DIR), `env` ($COURT_ROOT, when non-empty),
// <folder of `exe`>/../share/court when it holds res/, and the compiled-in source
// folder (source_root()). A folder given by option or environment that holds no res/
// is an error naming where it came from: a wrong root is never read as an empty one.
Result<std::filesystem::path> find_data_root(const std::optional<std::string>& option, const char* env,
                                             const std::filesystem::path& exe);

// find_data_root with $COURT_ROOT and this process's binary (/proc/self/exe).
Result<std::filesystem::path> data_root(const std::optional<std::string>& option);

}  // namespace court::app
