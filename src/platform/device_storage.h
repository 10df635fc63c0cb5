// The device's own small key-value store: one file in the device folder, always
// replaced whole and atomically, so a write cut short loses nothing written before.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/random.h"
#include "base/result.h"

namespace court::platform {

// The two steps of an atomic write, replaceable so a test can cut one short.
class FileOps {
 public:
  virtual ~FileOps() = default;
  // Writes `bytes` to `path` (created or truncated) and flushes them to the disk.
  virtual Status write_flushed(const std::string& path, std::string_view bytes);
  // Puts `from` in the place of `to` in one step.
  virtual Status rename(const std::string& from, const std::string& to);
};

// The keys and values of a store.
using DeviceEntries = std::map<std::string, std::string, std::less<>>;

// The store's file text read into its entries (a text that does not read is an error
// at `path`:line:column), and the text that holds them: reading it gives them back.
Result<DeviceEntries> parse_device_storage(std::string_view text, const std::string& path);
std::string device_storage_text(const DeviceEntries& entries);

class DeviceStorage {
 public:
  static constexpr std::string_view kFileName = "device_storage.txt";

  // Reads the store of `folder` (created when missing). A file that does not read
  // is an error with its path, line and column; the file is left as it is.
  // `ops` null: the real file system.
  static Result<DeviceStorage> open(const std::string& folder, std::shared_ptr<FileOps> ops = nullptr);

  std::optional<std::string> get(std::string_view key) const;
  // Write-through: the file holds the new value when set() returns ok. On failure
  // neither the file nor this object changes.
  Status set(std::string_view key, std::string_view value);
  Status remove(std::string_view key);

  const std::string& path() const { return path_; }

 private:
  DeviceStorage(std::string path, std::shared_ptr<FileOps> ops) : path_(std::move(path)), ops_(std::move(ops)) {}
  Status write(const DeviceEntries& entries);

  std::string path_;
  std::shared_ptr<FileOps> ops_;
  DeviceEntries entries_;
};

// --- What the login scene keeps on the device ----------------------------------

// Account names that logged in here, most recent first. Names only: a password is
// never kept on the device.
inline constexpr size_t kSavedAccountsMax = 5;
std::vector<std::string> saved_accounts(const DeviceStorage& storage);
// Puts `name` first, drops an older copy of it and the oldest beyond the bound.
Status remember_account(DeviceStorage& storage, std::string_view name);

// The quick-login secret of this device, if it has one.
std::optional<std::string> quick_login_secret(const DeviceStorage& storage);
Status set_quick_login_secret(DeviceStorage& storage, std::string_view secret);
Status forget_quick_login_secret(DeviceStorage& storage);
// The device's secret, made (64 hex digits from `secure`) and written to the file
// first when it has none. The device keeps it before it asks the service, so a
// request cut off by a kill is sent again with the same secret, never a new one.
Result<std::string> keep_quick_login_secret(DeviceStorage& storage, Random& secure);

}  // namespace court::platform
