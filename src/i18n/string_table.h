// The string tables `auto_language` of the regions: the words of keyed layout texts.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "base/region.h"
#include "base/result.h"
#include "common/data_manager.h"
#include "common/layout.h"

namespace court::i18n {

// `src/i18n/auto_<region>.tsv`, fields folder, layout, index, text; keyed by
// (folder, layout, index).
class StringTable final : public common::TextSource {
 public:
  // Loads the table of `region` from `<source_dir>/src/i18n/`.
  static Result<StringTable> load(const std::filesystem::path& source_dir, Region region);
  // Loads one table file (tests).
  static Result<StringTable> load_file(const std::filesystem::path& file);
  // Reads the text of a table file; `path` names it in errors.
  static Result<StringTable> parse(std::string_view text, const std::string& path);

  std::optional<std::string_view> find(std::string_view folder, std::string_view layout,
                                       int index) const override;
  size_t size() const { return rows_.size(); }
  // The file it was read from.
  const std::string& path() const { return path_; }

  struct Entry {
    std::string text;
    int line = 0;  // in the file, for messages
  };
  using Key = std::tuple<std::string, std::string, int>;
  // Orders keys and looks them up by views, without building strings. Written out
  // because clang 14 cannot compare tuples of different element types.
  struct KeyLess {
    using is_transparent = void;
    using View = std::tuple<std::string_view, std::string_view, int>;
    static View view(const Key& k) { return {std::get<0>(k), std::get<1>(k), std::get<2>(k)}; }
    static const View& view(const View& v) { return v; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const { return view(a) < view(b); }
  };
  // Every row by (folder, layout, index).
  const std::map<Key, Entry, KeyLess>& rows() const { return rows_; }

  // The file name of a region's table: "auto_zh_cn.tsv".
  static std::string file_name(Region region);

 private:
  static Result<StringTable> from_table(const common::ConfigTable& table);

  std::string path_;
  std::map<Key, Entry, KeyLess> rows_;
};

}  // namespace court::i18n
