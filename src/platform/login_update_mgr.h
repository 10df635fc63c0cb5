// The resource updater behind the update screen: a version check against a
// manifest, then a stand-in download that reports its progress as the scheduler
// runs, then the end. Nothing goes over a network.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "engine/scheduler.h"
#include "platform/device_storage.h"

namespace court::platform {

struct UpdateFile {
  std::string name;  // relative path of the resource
  int64_t size = 0;  // bytes
};

// What the resource server offers: its version and the files that make it.
struct UpdateManifest {
  std::string newest_version;
  std::vector<UpdateFile> files;
};

// Manifest text: the line "court-update-manifest 1", then "version<TAB>1.2.3", then
// one "file<TAB>name<TAB>size" line per file. Errors carry `path` and line:column.
Result<UpdateManifest> parse_update_manifest(std::string_view text, const std::string& path);
Result<UpdateManifest> load_update_manifest(const std::string& path);

// The stand-in resource server's offer when none is set up: a manifest at `path`
// naming a few shipped files in `version`. Writes it only when the file is missing.
Status write_stand_in_manifest(const std::string& path, const std::string& version);

// Dotted decimal versions ("1.10.2"); nullopt for any other text.
std::optional<std::vector<int>> parse_version(std::string_view text);

enum class UpdateStage { checking, downloading, done, failed };

// One progress report.
struct UpdateProgress {
  UpdateStage stage = UpdateStage::checking;
  std::string current_version;
  std::string newest_version;
  int percent = 0;  // 0..100
  int64_t bytes_done = 0;
  int64_t bytes_total = 0;
  int files_done = 0;
  int files_total = 0;
  std::string error;  // why it failed (failed only)
};

struct UpdateSettings {
  std::string base_version;       // the version the client was built with
  std::string manifest_path;      // the manifest of the resource server
  std::string source_folder;      // where the offered files lie; empty: every file is taken as there
  int64_t bytes_per_step = 1 << 20;
  int64_t step_ms = 50;
};

class LoginUpdateMgr {
 public:
  using Listener = std::function<void(const UpdateProgress&)>;

  // `storage` (optional) keeps the installed resource version across restarts.
  LoginUpdateMgr(engine::Scheduler& scheduler, UpdateSettings settings, DeviceStorage* storage = nullptr);
  ~LoginUpdateMgr();
  LoginUpdateMgr(const LoginUpdateMgr&) = delete;
  LoginUpdateMgr& operator=(const LoginUpdateMgr&) = delete;

  // Starts the check. Reports come on later ticks: checking, downloading ... (only
  // when the manifest is newer), then exactly one done or failed.
  void start(Listener listener);
  // Stops reporting: no timer stays and the listener is dropped.
  void stop();
  const UpdateProgress& progress() const { return progress_; }
  bool finished() const { return progress_.stage == UpdateStage::done || progress_.stage == UpdateStage::failed; }

  // The installed version: the stored one, else the base version.
  std::string installed_version() const;

 private:
  // Reads the manifest into progress_; the failure, if any.
  std::optional<std::string> read_manifest();
  void check();
  void step();
  void fail(std::string why);
  void finish();
  void report();

  engine::Scheduler& scheduler_;
  UpdateSettings settings_;
  DeviceStorage* storage_;
  Listener listener_;
  UpdateProgress progress_;
  UpdateManifest manifest_;
  std::optional<std::string> check_error_;
  bool newer_ = false;
  size_t file_index_ = 0;
  int64_t file_done_ = 0;
  engine::TimerId timer_ = 0;
};

}  // namespace court::platform
