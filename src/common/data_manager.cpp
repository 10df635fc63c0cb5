// The table loader: reading a table file, and the per-region cache of loaded
// tables (DataManager).
#include "common/data_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/source_root.h"
#include "common/table_internal.h"

namespace court::common {

// ---- Reading a table file ---------------------------------------------------

Result<std::string_view> detail::read_file(const std::string& path, LoadScratch& scratch) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error("cannot open table file: " + std::string(std::strerror(errno)), SourcePos{path, 1, 1});
  struct stat st;
  // The test uses the open descriptor, so it describes the very file that will be read. A folder
  // can be opened read-only and is turned away here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Error("not a regular file", SourcePos{path, 1, 1});
  }
  // Exactly 2147483648 bytes still pass; one byte more fails.
  if (static_cast<uint64_t>(st.st_size) > (uint64_t(1) << 31)) {
    ::close(fd);
    return Error("table file larger than 2 GB", SourcePos{path, 1, 1});
  }
  const auto size = static_cast<size_t>(st.st_size);
  // The room must extend kPadding bytes beyond size, because the zeros written after the text go
  // there.
  char* text = scratch.text_room(size);
  size_t got = 0;
  // One read may return fewer bytes than asked for, so the loop continues from got until the size
  // is reached. A call interrupted by a signal is simply repeated.
  while (got < size) {
    const ssize_t n = ::read(fd, text + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close() may change errno before the message is built.
      const int err = errno;
      ::close(fd);
      return Error("cannot read table file: " + std::string(std::strerror(err)), SourcePos{path, 1, 1});
    }
    if (n == 0) break;  // the file shrank while being read: take what is there
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // The zeros start at got rather than size, so after a short file no bytes left from an earlier
  // load follow the text directly.
  std::memset(text + got, 0, detail::kPadding);
  // The view points into the scratch buffer, so it must be parsed before the same scratch takes
  // another text.
  return std::string_view(text, got);
}

// ---- Reading tables ---------------------------------------------------------

TableReader::TableReader() : scratch_(std::make_unique<detail::LoadScratch>()) {}
// The destructor and moves are defined here because the header only declares LoadScratch, and
// unique_ptr needs the complete type to delete it.
TableReader::~TableReader() = default;
TableReader::TableReader(TableReader&&) noexcept = default;
TableReader& TableReader::operator=(TableReader&&) noexcept = default;

Result<ConfigTable> TableReader::load(std::string name, const std::string& path) {
  auto text = detail::read_file(path, *scratch_);
  if (!text.ok()) return text.error();
  auto data = detail::parse_text(std::move(name), text->data(), text->size(), path, *scratch_);
  if (!data.ok()) return data.error();
  return ConfigTable(std::move(data).value());
}

// Copies the text into the scratch buffer, since the parser gets a buffer followed by kPadding
// zero bytes and a caller's view promises none. Unlike load(), it also stores the text in the
// table, as there may be no file to read it from again.
Result<ConfigTable> TableReader::parse(std::string name, std::string_view text, std::string path) {
  char* room = scratch_->text_room(text.size());
  // An empty view may have a null data pointer, which memcpy must not be given.
  if (!text.empty()) std::memcpy(room, text.data(), text.size());
  std::memset(room + text.size(), 0, detail::kPadding);
  auto data = detail::parse_text(std::move(name), room, text.size(), std::move(path), *scratch_);
  if (!data.ok()) return data.error();
  (*data)->keeps_text = true;
  (*data)->text.assign(text);
  return ConfigTable(std::move(data).value());
}

// Uses a reader for this one call; for many tables, one TableReader kept by the caller reuses its
// buffers.
Result<ConfigTable> load_table_file(std::string name, const std::string& path) {
  return TableReader().load(std::move(name), path);
}

Result<ConfigTable> parse_table(std::string name, std::string_view text, std::string path) {
  return TableReader().parse(std::move(name), text, std::move(path));
}

// ---- The loader -------------------------------------------------------------

DataManager::DataManager(std::string data_dir, Region region)
    : data_dir_(std::move(data_dir)), region_(region) {}

DataManager::DataManager(std::string data_dir, Region region, std::shared_ptr<const TablePack> pack)
    : data_dir_(std::move(data_dir)), region_(region), pack_(std::move(pack)) {}

Result<const DataListing*> DataManager::listing() {
  if (pack_) return &pack_->listing();
  // The whole result is stored, so a folder that could not be read gives the same error on later
  // calls and is not tried again.
  if (!listing_) listing_.emplace(list_data_dir(data_dir_));
  if (!listing_->ok()) return listing_->error();
  return &listing_->value();
}

Result<const ConfigTable*> DataManager::get(std::string_view name) {
  // Failed loads are found here as well, and return their stored error without touching the file
  // again.
  if (auto it = tables_.find(name); it != tables_.end()) {
    if (!it->second.ok()) return it->second.error();
    return &it->second.value();
  }
  // Comes before the listing and is not remembered, so bad names leave no entries in the map.
  if (!valid_table_name(name)) {
    return Error("invalid table name '" + std::string(name) + "' (expected [a-z0-9_]+)");
  }
  auto list = listing();
  if (!list.ok()) return list.error();
  const DataListing& l = **list;
  // For a name in both sets, a zh_tw loader takes the variant and a zh_cn loader the default. A
  // name found only among the variants is unknown to zh_cn.
  const bool variant = region_ == Region::zh_tw && l.variants.count(name) != 0;
  if (!variant && l.defaults.count(name) == 0) {
    return Error("unknown table '" + std::string(name) + "' in " + data_dir_);
  }
  if (pack_) {
    auto [it, inserted] = tables_.emplace(std::string(name), pack_->table(name, variant));
    if (!it->second.ok()) return it->second.error();
    return &it->second.value();
  }
  // Only a name found in the listing (and so matching [a-z0-9_]+) reaches a path.
  const std::string path = data_dir_ + (variant ? "/zh_tw/" : "/") + std::string(name) + ".tsv";
  // The caller gets a pointer into the map. Map nodes do not move when others are inserted, so
  // pointers handed out earlier stay valid while more tables load.
  auto [it, inserted] = tables_.emplace(std::string(name), reader_.load(std::string(name), path));
  if (!it->second.ok()) return it->second.error();
  return &it->second.value();
}

std::string default_data_dir() { return (source_root() / "src" / "data").string(); }

}  // namespace court::common
