// The compiled-in source folder: the one place COURT_SOURCE_DIR is read in the library.
#include "base/source_root.h"

namespace court {

const std::filesystem::path& source_root() {
  static const std::filesystem::path kRoot = COURT_SOURCE_DIR;
  return kRoot;
}

}  // namespace court
