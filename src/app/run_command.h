// `court run` as a library: its options, their defaults under the user's cache
// folder, and the run itself (boot, script or built-in road, transcript, shots).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/region.h"
#include "base/result.h"
#include "base/source_root.h"
#include "engine/geometry.h"

namespace court::app {

struct ScriptStep;

struct RunOptions {
  Region region = Region::zh_cn;
  std::string device_dir;    // default: <cache>/court/device
  std::string service_file;  // default: <cache>/court/service/service.db
  std::string shots_dir;     // empty: no screenshots
  std::string script_file;   // empty: the built-in road
  std::string pack_file;     // empty: the tables from their text files
  engine::Size screen{1334, 750};
  // Start over: remove the device's storage and the service's file (and what the
  // run keeps beside it) before the run, saying what is removed.
  bool fresh = false;
  // After the run, print the milliseconds of each phase (the client's load by phase,
  // login, zone, role, main screen; GL start and each shot apart).
  bool timings = false;
  // The road into the game: "game" or "kesta" (the account platform's panel), the
  // stand-in Facebook identity, and the platform's file (empty: kesta.db beside the
  // service file).
  std::string account_road = "game";
  std::string facebook;
  std::string platform_file;
  std::filesystem::path base_dir = source_root();  // the data root (app::data_root)
  // The moment the run starts at, in unix seconds (from --at); none: the wall time.
  std::optional<int64_t> start_unix_seconds;
  // Take the built-in road to the main screen first, then the script.
  bool road_then_script = false;
  // The seed of the service's draws (--seed); none: the secure source.
  std::optional<uint64_t> seed;
  // The build's store team (--store-team), a code of the store team forms.
  std::string store_team = "charge_team_test";
};

// "YYYY-MM-DD HH:MM" in a zone `utc_offset_minutes` east of UTC, as unix seconds;
// nullopt when the text is not such a moment.
std::optional<int64_t> unix_seconds_at(std::string_view text, int utc_offset_minutes);

// $XDG_CACHE_HOME when set to an absolute path, else $HOME/.cache; nullopt when
// neither is usable.
std::optional<std::filesystem::path> cache_dir(const char* xdg_cache_home, const char* home);

// "WxH" with both sides from 1 to 8192.
Result<engine::Size> parse_screen(std::string_view text);

// Fills the device and service defaults under `cache` (given options win).
void apply_default_folders(RunOptions& options, const std::filesystem::path& cache);

// The files a run keeps for its device and service folders: what --fresh removes.
// Nothing else in those folders is touched.
std::vector<std::filesystem::path> run_state_files(const RunOptions& options);

// Reads and parses a script file; a folder, a missing or an unreadable file is an
// error (a run never takes an empty script for a broken one).
Result<std::vector<ScriptStep>> read_script(const std::string& file);

// Boots the client and runs the script or the built-in road; every transcript
// line goes to `out`. Returns 0 when the run ended as it should, 1 otherwise, with
// the reason given to `err` (2 when the script can not be read), and the screen it
// ended on either way.
int run_client(const RunOptions& options, const std::function<void(const std::string&)>& out,
               const std::function<void(const std::string&)>& err);

}  // namespace court::app
