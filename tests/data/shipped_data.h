// The source tree and its shipped data as the table tests read them.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/data_manager.h"

namespace court::data_testing {

inline const std::filesystem::path kSource = COURT_SOURCE_DIR;

// The file's bytes (empty when it does not open, so a comparison shows what is missing).
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The shipped zh_cn data, loaded once for the test program.
inline common::DataManager& data() {
  static common::DataManager d{common::default_data_dir(), Region::zh_cn};
  return d;
}

}  // namespace court::data_testing
