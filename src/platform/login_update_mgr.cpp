// Stand-in resource updater: manifest, version check, stepped download, end.
#include "platform/login_update_mgr.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/excerpt.h"
#include "base/utf8.h"

namespace court::platform {

namespace {

// Compares the installed resource version with a manifest's and, when the manifest is newer, plays
// out a download by counting bytes; no file content is copied. start() reads the manifest at once
// and keeps the outcome, and the scheduler then runs check(), which leads to finish(), fail() or
// repeated step() calls. The stages share progress_, which is what the listener receives, and a
// single timer_, so one run is pending at a time. The installed version moves forward only in
// finish(), after the new one has been stored.
constexpr std::string_view kManifestHeader = "court-update-manifest 1";
constexpr std::string_view kVersionKey = "resource_version";

// Gives at least one field, even for empty text, so callers may read element 0 unchecked. Empty
// fields are kept: "a..b" split at '.' gives "a", "" and "b". The views point into `s`, which must
// outlive them.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t end = s.find(sep, start);
    if (end == std::string_view::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, end - start));
    start = end + 1;
  }
}

// Column (1-based, in characters) where field `i` of a tab-separated line begins.
int column_of(const std::vector<std::string_view>& fields, size_t i) {
  size_t col = 1;
  // The extra 1 counts the tab after each field. In "file<TAB>a.txt<TAB>x", field 2 begins at 1 +
  // 5 + 6 = column 12.
  for (size_t k = 0; k < i; ++k) col += utf8::length(fields[k]) + 1;
  return static_cast<int>(std::min<size_t>(col, INT32_MAX));
}

}  // namespace

std::optional<std::vector<int>> parse_version(std::string_view text) {
  std::vector<int> parts;
  for (std::string_view p : split(text, '.')) {
    int v = 0;
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
    // from_chars stops quietly at the first foreign character and accepts a minus sign, so the end
    // position and the sign are tested too. "1.2b", "1..2", "1.-2" and a part too large for int
    // all give nullopt.
    if (p.empty() || ec != std::errc() || end != p.data() + p.size() || v < 0) return std::nullopt;
    parts.push_back(v);
  }
  return parts;
}

Result<UpdateManifest> parse_update_manifest(std::string_view text, const std::string& path) {
  std::vector<std::string_view> lines = split(text, '\n');
  // A final newline leaves one empty piece, which is dropped. An empty line anywhere else reaches
  // the "expected" error below.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty() || lines[0] != kManifestHeader) {
    return Error("not an update manifest (expected \"" + std::string(kManifestHeader) + "\")", {path, 1, 1});
  }
  UpdateManifest m;
  bool have_version = false;
  int64_t total = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    int line = static_cast<int>(i) + 1;
    auto f = split(lines[i], '\t');
    if (f[0] == "version" && f.size() == 2) {
      if (have_version) return Error("version given twice", {path, line, 1});
      if (!parse_version(f[1])) return Error("bad version \"" + excerpt(f[1]) + "\"", {path, line, column_of(f, 1)});
      m.newest_version = std::string(f[1]);
      have_version = true;
    } else if (f[0] == "file" && f.size() == 3) {
      int64_t size = -1;
      auto [end, ec] = std::from_chars(f[2].data(), f[2].data() + f[2].size(), size);
      if (ec != std::errc() || end != f[2].data() + f[2].size() || size < 0) {
        return Error("bad file size \"" + excerpt(f[2]) + "\"", {path, line, column_of(f, 2)});
      }
      if (f[1].empty()) return Error("empty file name", {path, line, column_of(f, 1)});
      // The progress adds the sizes up: their sum must fit too.
      if (size > INT64_MAX - total) return Error("the files add up to more bytes than a download holds", {path, line, column_of(f, 2)});
      // The check above keeps this sum within int64_t, which read_manifest() relies on when it
      // adds the sizes again.
      total += size;
      m.files.push_back({std::string(f[1]), size});
    } else {
      return Error("expected version<TAB>V or file<TAB>NAME<TAB>SIZE", {path, line, 1});
    }
  }
  if (!have_version) return Error("no version line", {path, 1, 1});
  return m;
}

Status write_stand_in_manifest(const std::string& path, const std::string& version) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return {};
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // The error code is not looked at here: if the folder could not be made, opening the file fails
  // and the stream test below reports it.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::ofstream out(path, std::ios::binary);
  out << "court-update-manifest 1\nversion\t" << version << "\n"
      << "file\tres/ui/login/login.layout\t1048576\n"
      << "file\tres/ui/mainui/mainui.layout\t2097152\n"
      << "file\tsrc/data/activate_base.tsv\t524288\n";
  if (!out) return Error("cannot write the update manifest " + path);
  return {};
}

Result<UpdateManifest> load_update_manifest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error("cannot read update manifest " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return parse_update_manifest(ss.str(), path);
}

LoginUpdateMgr::LoginUpdateMgr(engine::Scheduler& scheduler, UpdateSettings settings, DeviceStorage* storage)
    : scheduler_(scheduler), settings_(std::move(settings)), storage_(storage) {
  // With no bytes per step the loop in step() would never advance, and the download would report
  // the same progress forever.
  if (settings_.bytes_per_step < 1) settings_.bytes_per_step = 1;
  if (settings_.step_ms < 1) settings_.step_ms = 1;
}

// The scheduled callbacks hold `this`, so none may remain once the object is gone.
LoginUpdateMgr::~LoginUpdateMgr() { scheduler_.cancel(timer_); }

std::string LoginUpdateMgr::installed_version() const {
  if (storage_) {
    if (auto v = storage_->get(kVersionKey)) return *v;
  }
  return settings_.base_version;
}

void LoginUpdateMgr::start(Listener listener) {
  listener_ = std::move(listener);
  // A second start() replaces the run in progress; its timer must not fire into the state reset
  // below.
  scheduler_.cancel(timer_);
  // The check itself is local and quick: its versions are known before the first
  // report, so a screen built now shows them at once.
  progress_ = {};
  progress_.current_version = installed_version();
  progress_.newest_version = progress_.current_version;
  check_error_ = read_manifest();
  // Even a failure already known waits for the scheduler, so the listener is not called from
  // inside start().
  timer_ = scheduler_.after(0, [this] { check(); });
}

std::optional<std::string> LoginUpdateMgr::read_manifest() {
  manifest_ = {};
  newer_ = false;
  auto current = parse_version(progress_.current_version);
  if (!current) return "bad installed version \"" + excerpt(progress_.current_version) + "\"";
  auto manifest = load_update_manifest(settings_.manifest_path);
  if (!manifest.ok()) {
    const Error& e = manifest.error();
    // A file that could not be read has a message without a position; parse errors carry path,
    // line and column, which format() adds.
    return e.pos.path.empty() ? e.message : e.format();
  }
  manifest_ = std::move(manifest).value();
  // Parts compare as numbers from left to right, so 1.10.0 is newer than 1.9.3, and 1.2.0 is newer
  // than 1.2 because it is longer. The dereference is sound: the parser refuses a manifest whose
  // version does not parse.
  newer_ = *parse_version(manifest_.newest_version) > *current;
  // For an equal or older manifest newest_version stays at the installed one, so finish() stores
  // nothing and no downgrade happens.
  if (!newer_) return std::nullopt;
  progress_.newest_version = manifest_.newest_version;
  progress_.files_total = static_cast<int>(manifest_.files.size());
  for (const auto& f : manifest_.files) progress_.bytes_total += f.size;
  return std::nullopt;
}

void LoginUpdateMgr::stop() {
  scheduler_.cancel(timer_);
  listener_ = nullptr;
}

void LoginUpdateMgr::report() {
  if (listener_) listener_(progress_);
}

void LoginUpdateMgr::fail(std::string why) {
  scheduler_.cancel(timer_);
  progress_.stage = UpdateStage::failed;
  progress_.error = std::move(why);
  report();
}

void LoginUpdateMgr::finish() {
  scheduler_.cancel(timer_);
  // The version is stored before done is reported. If storing fails the run ends as failed and
  // current_version keeps its old value.
  if (storage_ && progress_.newest_version != progress_.current_version) {
    if (auto st = storage_->set(kVersionKey, progress_.newest_version); !st.ok()) {
      fail(st.error().message);
      return;
    }
  }
  progress_.stage = UpdateStage::done;
  progress_.percent = 100;
  progress_.current_version = progress_.newest_version;
  report();
}

void LoginUpdateMgr::check() {
  report();  // checking
  if (check_error_) {
    fail(*check_error_);
    return;
  }
  if (!newer_) {
    // Nothing to download: done comes from its own scheduler callback, separate from the checking
    // report.
    timer_ = scheduler_.after(0, [this] { finish(); });
    return;
  }
  progress_.stage = UpdateStage::downloading;
  file_index_ = 0;
  file_done_ = 0;
  report();  // downloading from 0
  timer_ = scheduler_.every(settings_.step_ms, [this] { step(); });
}

void LoginUpdateMgr::step() {
  int64_t budget = settings_.bytes_per_step;
  // Budget left over from one file flows into the next. With 1048576 bytes per step and files of
  // 1048576, 2097152 and 524288 bytes, the first step ends file one, the third ends file two and
  // the fourth ends file three.
  while (budget > 0 && file_index_ < manifest_.files.size()) {
    const UpdateFile& file = manifest_.files[file_index_];
    // Runs before a file's first byte is counted, so a file spread over several steps is not
    // looked up again on each of them.
    if (file_done_ == 0 && !settings_.source_folder.empty()) {
      // The stand-in server must hold each file at the size the manifest gives.
      std::error_code ec;
      auto src = std::filesystem::path(settings_.source_folder) / file.name;
      auto size = std::filesystem::file_size(src, ec);
      if (ec || static_cast<int64_t>(size) != file.size) {
        fail("cannot download " + excerpt(file.name) + (ec ? ": missing" : ": size differs from the manifest"));
        return;
      }
    }
    // A file of size 0 takes nothing from the budget and is completed in this same pass.
    int64_t take = std::min(budget, file.size - file_done_);
    file_done_ += take;
    budget -= take;
    progress_.bytes_done += take;
    if (file_done_ == file.size) {
      ++file_index_;
      file_done_ = 0;
      ++progress_.files_done;
    }
  }
  // A newer manifest may list no files or only empty ones, hence the guard against dividing by
  // zero. Division rounds down: 1048576 of 3670016 bytes shows 28, and 100 appears only when all
  // bytes are counted.
  progress_.percent = progress_.bytes_total == 0
                          ? 100
                          : static_cast<int>(progress_.bytes_done * 100 / progress_.bytes_total);
  report();
  // The last step therefore sends two reports: downloading at 100 percent, then done or failed
  // from finish().
  if (file_index_ == manifest_.files.size()) finish();
}

}  // namespace court::platform
