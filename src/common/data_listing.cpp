// The listing of a data folder: which tables it and its zh_tw folder hold, and
// which files are not tables.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/data_manager.h"

namespace court::common {

namespace {

// Reads one folder: valid `<name>.tsv` regular files into `names`, any other entry
// (but subfolders of the data folder itself) into `rejected`.
Status list_folder(const std::string& dir, bool allow_subdirs, std::set<std::string, std::less<>>& names,
                   std::vector<std::string>& rejected) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return Error("cannot read data folder " + dir + ": " + std::strerror(errno));
  while (const dirent* e = ::readdir(d)) {
    std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    const std::string full = dir + "/" + std::string(entry);
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (!allow_subdirs) rejected.push_back(full);
      continue;
    }
    constexpr std::string_view kExt = ".tsv";
    if (S_ISREG(st.st_mode) && entry.size() > kExt.size() && entry.ends_with(kExt) &&
        valid_table_name(entry.substr(0, entry.size() - kExt.size()))) {
      names.emplace(entry.substr(0, entry.size() - kExt.size()));
    } else {
      rejected.push_back(full);
    }
  }
  ::closedir(d);
  std::sort(rejected.begin(), rejected.end());
  return Status::success();
}

}  // namespace

Result<DataListing> list_data_dir(const std::string& data_dir) {
  DataListing listing;
  if (Status s = list_folder(data_dir, true, listing.defaults, listing.rejected); !s) return s.error();
  const std::string tw = data_dir + "/zh_tw";
  struct stat st;
  if (::stat(tw.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (Status s = list_folder(tw, false, listing.variants, listing.rejected); !s) return s.error();
  }
  return listing;
}

}  // namespace court::common
