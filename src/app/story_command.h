// `court story`: a dialogue or the sections of a story played headless on a clock
// stepped in 16 ms frames, one line per event.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/region.h"
#include "base/source_root.h"

namespace court::app {

struct StoryCommandOptions {
  std::optional<std::string> talk;      // "[SOURCE:]ID"
  std::optional<std::string> file;      // a script file
  std::optional<std::string> sections;  // a table-format file (name:str, script:str)
  std::vector<int> picks;               // choices to pick, in order
  std::vector<std::pair<size_t, std::string>> tap_at;  // statement K (from 1): a node path to tap
  bool leave = false;
  bool hurry = false;
  std::string role = "小主";
  std::filesystem::path base_dir = source_root();
  std::string data_dir;  // empty: base_dir/src/data
  Region region = Region::zh_cn;
  std::string shots_dir;  // empty: no pictures
};

// Plays; prints events to `out` and problems to `err`. Returns 0 played, 1 a
// malformed script or data that does not load, 2 misuse (an id no source or two
// sources hold without a source named, a bad node path).
int run_story_command(const StoryCommandOptions& options, const std::function<void(const std::string&)>& out,
                      const std::function<void(const std::string&)>& err);

}  // namespace court::app
