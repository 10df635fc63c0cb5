// The run-time data root: option, environment, the binary's own place, the source folder.
#include "app/data_root.h"

#include <cstdlib>
#include <system_error>

#include "base/source_root.h"

namespace court::app {

namespace {

// Tries the possible roots in order and stops at the first that applies. A folder named by the
// caller must pass holds_res or the search ends in an error, while the one beside the binary is
// only a guess and a miss moves on. The error_code overload turns a file system failure into a
// plain no.
bool holds_res(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir / "res", ec);
}

Result<std::filesystem::path> given(const std::string& dir, const std::string& from) {
  if (dir.empty()) return Error(from + " is empty");
  if (!holds_res(dir)) return Error(from + " '" + dir + "' is no data root (it holds no res/ folder)");
  return std::filesystem::path(dir);
}

}  // namespace

Result<std::filesystem::path> find_data_root(const std::optional<std::string>& option, const char* env,
                                             const std::filesystem::path& exe) {
  if (option) return given(*option, "--root");
  if (env && *env) return given(env, "COURT_ROOT");
  if (!exe.empty()) {
    // From /usr/bin/court this joins to /usr/bin/../share/court and normalises to
    // /usr/share/court.
    std::filesystem::path installed = (exe.parent_path() / kInstalledRoot).lexically_normal();
    if (holds_res(installed)) return installed;
  }
  return source_root();
}

Result<std::filesystem::path> data_root(const std::optional<std::string>& option) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An unreadable link gives an empty path, which skips the installed place.
  return find_data_root(option, std::getenv("COURT_ROOT"), ec ? std::filesystem::path() : exe);
}

}  // namespace court::app
