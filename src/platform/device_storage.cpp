// Device key-value store: a text file of `key<TAB>value` lines under one header line.
#include "platform/device_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/utf8.h"

namespace court::platform {

namespace {

// Keeps the device's entries in memory as a map and in one text file, and gives the login scene
// its saved names and quick-login secret on top of that. open() parses the file into the map, and
// get() answers from the map alone. set() and remove() build a changed copy, write it whole to a
// temporary file, rename that over the old one, and only then take the copy as the current map.
// Escaping keeps tabs and line ends inside keys and values from being read as separators.
constexpr std::string_view kHeader = "court-device-storage 1";
constexpr std::string_view kSavedAccountsKey = "saved_accounts";
constexpr std::string_view kQuickSecretKey = "quick_login_secret";

std::string escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// Undoes escape(); nullopt and the failing column (1-based) on a bad escape.
std::optional<std::string> unescape(std::string_view s, int& bad_column) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    // A backslash at the very end has no partner; the '\0' put in its place matches no escape, so
    // the text is refused.
    char n = i + 1 < s.size() ? s[i + 1] : '\0';
    if (n == '\\') out += '\\';
    else if (n == 'n') out += '\n';
    else if (n == 't') out += '\t';
    else if (n == 'r') out += '\r';
    else {
      bad_column = static_cast<int>(i) + 1;
      return std::nullopt;
    }
    // Steps over the second character of the pair, so that an escaped backslash does not start
    // another escape.
    ++i;
  }
  return out;
}

// Reads errno, so it must be called before any other system call can change it.
Error sys_error(const std::string& what, const std::string& path) {
  return Error(what + " " + path + ": " + std::strerror(errno));
}

// A closing line end adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> split_lines(std::string_view s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < s.size()) {
    size_t end = s.find('\n', start);
    if (end == std::string_view::npos) end = s.size();
    out.emplace_back(s.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

Status FileOps::write_flushed(const std::string& path, std::string_view bytes) {
  // The mode applies only when the file is created: its owner alone may read and write it.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return sys_error("cannot write", path);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The error is built before close(), which could overwrite errno.
      Error e = sys_error("cannot write", path);
      ::close(fd);
      return e;
    }
    // write() may take fewer bytes than asked, so the loop goes on from the first byte not yet
    // written.
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    Error e = sys_error("cannot flush", path);
    ::close(fd);
    return e;
  }
  // close() can be the first to report a failed write, so its result counts too.
  if (::close(fd) != 0) return sys_error("cannot write", path);
  return Status::success();
}

Status FileOps::rename(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return sys_error("cannot replace", to);
  // Flush the folder as well, so that the new name also outlives a power loss. The
  // file is already in place here, so a folder that cannot be flushed is no failure.
  std::string folder = std::filesystem::path(to).parent_path().string();
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
  return Status::success();
}

Result<DeviceStorage> DeviceStorage::open(const std::string& folder, std::shared_ptr<FileOps> ops) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Error("cannot create device folder " + folder + ": " + ec.message());
  std::string path = (std::filesystem::path(folder) / kFileName).string();
  DeviceStorage storage(path, ops ? std::move(ops) : std::make_shared<FileOps>());

  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // The stream does not tell a missing file from an unreadable one. Only a missing file means an
    // empty store; taking an unreadable one as empty would let the next set() replace it.
    if (!std::filesystem::exists(path)) return storage;  // a new device
    return Error("cannot read " + path);
  }
  std::stringstream ss;
  ss << in.rdbuf();
  auto entries = parse_device_storage(ss.str(), path);
  if (!entries.ok()) return entries.error();
  storage.entries_ = std::move(entries).value();
  return storage;
}

Result<DeviceEntries> parse_device_storage(std::string_view text, const std::string& path) {
  std::vector<std::string> lines = split_lines(text);
  // An empty file is refused as well; a store without entries still has its header line.
  if (lines.empty() || lines[0] != kHeader) {
    return Error("not a device storage file (expected \"" + std::string(kHeader) + "\")", {path, 1, 1});
  }
  DeviceEntries entries;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    int line_no = static_cast<int>(i) + 1;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) return Error("expected key<TAB>value", {path, line_no, 1});
    int bad = 0;
    auto key = unescape(std::string_view(line).substr(0, tab), bad);
    if (!key) return Error("bad escape", {path, line_no, utf8::column_of(line, static_cast<size_t>(bad) - 1)});
    auto value = unescape(std::string_view(line).substr(tab + 1), bad);
    if (!value) {
      // The value starts at byte tab + 1 and bad counts from 1, so the offset is tab + bad: with
      // the tab at byte 3 and bad 2, the failing byte is 5.
      return Error("bad escape", {path, line_no, utf8::column_of(line, tab + static_cast<size_t>(bad))});
    }
    // emplace() leaves an existing entry alone and reports it, so a repeated key is an error and
    // neither value wins silently.
    if (!entries.emplace(std::move(*key), std::move(*value)).second) {
      return Error("key given twice", {path, line_no, 1});
    }
  }
  return entries;
}

std::string device_storage_text(const DeviceEntries& entries) {
  std::string text(kHeader);
  text += '\n';
  for (const auto& [k, v] : entries) {
    text += escape(k);
    text += '\t';
    text += escape(v);
    text += '\n';
  }
  return text;
}

std::optional<std::string> DeviceStorage::get(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

Status DeviceStorage::write(const DeviceEntries& entries) {
  const std::string text = device_storage_text(entries);
  // The old file stays whole until the rename puts the flushed new one in its place.
  const std::string temp = path_ + ".tmp";
  // The temporary file lies beside the real one, since a rename replaces in one step only within a
  // file system. If either step fails, the caller keeps its old map.
  if (auto st = ops_->write_flushed(temp, text); !st.ok()) return st;
  return ops_->rename(temp, path_);
}

Status DeviceStorage::set(std::string_view key, std::string_view value) {
  auto next = entries_;
  next[std::string(key)] = std::string(value);
  if (auto st = write(next); !st.ok()) return st;
  entries_ = std::move(next);
  return Status::success();
}

Status DeviceStorage::remove(std::string_view key) {
  auto it = entries_.find(key);
  // A missing key is success without a write, so forgetting something twice does no harm.
  if (it == entries_.end()) return Status::success();
  auto next = entries_;
  next.erase(std::string(key));
  if (auto st = write(next); !st.ok()) return st;
  entries_ = std::move(next);
  return Status::success();
}

std::vector<std::string> saved_accounts(const DeviceStorage& storage) {
  auto value = storage.get(kSavedAccountsKey);
  if (!value) return {};
  std::vector<std::string> names;
  for (std::string& n : split_lines(*value)) {
    // The bound holds on reading too, so a longer stored list yields its first five names, empty
    // lines not counted.
    if (!n.empty() && names.size() < kSavedAccountsMax) names.push_back(std::move(n));
  }
  return names;
}

Status remember_account(DeviceStorage& storage, std::string_view name) {
  // The names share one value with a line end between them, so a name that holds one would come
  // back as two.
  if (name.empty() || name.find('\n') != std::string_view::npos) return Error("not an account name");
  std::vector<std::string> names = saved_accounts(storage);
  std::string joined(name);
  // Starts at 1 for the new name. With a, b, c, d, e saved, remembering c gives c, a, b, d, e, and
  // remembering f gives f, a, b, c, d.
  size_t kept = 1;
  for (const std::string& n : names) {
    if (n == name || kept == kSavedAccountsMax) continue;
    joined += '\n';
    joined += n;
    ++kept;
  }
  return storage.set(kSavedAccountsKey, joined);
}

std::optional<std::string> quick_login_secret(const DeviceStorage& storage) { return storage.get(kQuickSecretKey); }

Status set_quick_login_secret(DeviceStorage& storage, std::string_view secret) {
  return storage.set(kQuickSecretKey, secret);
}

Status forget_quick_login_secret(DeviceStorage& storage) { return storage.remove(kQuickSecretKey); }

Result<std::string> keep_quick_login_secret(DeviceStorage& storage, Random& secure) {
  if (auto kept = quick_login_secret(storage)) return *kept;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string secret;
  for (char b : secure.bytes(32)) {
    // The cast comes before the shift because char may be signed, and a negative byte would give a
    // negative index. Byte 0xAF becomes "af".
    secret += kHex[static_cast<unsigned char>(b) >> 4];
    secret += kHex[static_cast<unsigned char>(b) & 15];
  }
  // A secret that could not be stored is not handed out, as the next call would make a different
  // one.
  if (Status st = set_quick_login_secret(storage, secret); !st.ok()) return st.error();
  return secret;
}

}  // namespace court::platform
