// The words tables `words_<region>`: what the client shows outside layouts, by key.
//
// `src/i18n/words_<region>.tsv` in the table format, fields `key:str` and `text:str`,
// one row per key. A key names a meaning, not a place: dotted lower-case names of
// letters, digits and '_' (`login.empty_name`, `reason.role_name_taken`,
// `attr.name.1`). Both regions hold the same keys; `court check` holds them to it.
//
// Words are display text: shown as written, never used as a format. Where a number
// goes into words, the words hold a named placeholder that the caller replaces
// literally (see fill_placeholder()).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/region.h"
#include "base/result.h"
#include "common/data_check.h"
#include "common/feature_registry.h"

namespace court::i18n {

class Words final : public common::WordSource {
 public:
  // Loads the words of `region` from `<base_dir>/src/i18n/`.
  static Result<Words> load(const std::filesystem::path& base_dir, Region region);
  // Loads one words file (tests, fixtures). A bad key, a key given twice or a key
  // without words fails the load at that cell.
  static Result<Words> load_file(const std::filesystem::path& file);

  // The words of a key, or "[key]" when the file lacks it.
  std::string word(std::string_view key) const override;
  bool has(std::string_view key) const { return index_.count(key) != 0; }

  struct Entry {
    std::string key;
    std::string text;
    int line = 0;  // in the file, for messages
  };
  // Every row in file order.
  const std::vector<Entry>& entries() const { return entries_; }
  // The file it was read from.
  const std::string& path() const { return path_; }

  // The file name of a region's words: "words_zh_cn.tsv".
  static std::string file_name(Region region);

 private:
  std::string path_;
  std::vector<Entry> entries_;
  std::map<std::string, size_t, std::less<>> index_;  // key -> entries_ position
};

// Succeeds for a valid word key; else the fault, at its column (1-based, in
// characters) within the key.
Status check_word_key(std::string_view key);

// `words` with every `{name}` replaced by `value`, literally: the words are never
// read as a format, and a `value` holding braces is not read again.
std::string fill_placeholder(std::string_view words, std::string_view name, std::string_view value);

// `court check`'s words check: both regions' words files load; a key that one
// region's file holds and the other's lacks is an error at its row; every key of
// `keys` (what the features declared) has words in both, and one that neither file
// holds is an error in each (at its header). Counts "words" (rows read).
void check_words(const std::filesystem::path& base_dir, const std::vector<std::string>& keys,
                 common::CheckReport& report);

}  // namespace court::i18n
