// The source folder the program was compiled from: the build tree's and the tests' data.
#pragma once

#include <filesystem>

namespace court {

// The folder holding res/ and src/ of the source tree this build was made from. A
// program finds its data with app::data_root(), which falls back to this; library
// defaults use it so the tests read the source folder whatever the environment says.
const std::filesystem::path& source_root();

}  // namespace court
