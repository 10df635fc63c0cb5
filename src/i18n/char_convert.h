// The regional character converter: a zh_tw variant's texts are its default's with
// each character of the pair list replaced by its partner.
//
// `src/i18n/char_pairs.tsv` in the table format, fields `from:str`, `to:str` and
// `only_in:str`: one row a pair, each side one character of three UTF-8 bytes (so a
// converted text keeps its length in characters and in bytes). `only_in`, when set,
// is the one word the character may stand in within a default's texts ("登录" for
// 录): the pair is a regional word, not a character spelling, and anywhere else the
// character would be converted wrongly.
//
// Conversion is one pass over the bytes, character by character; everything that is
// not a character of the list (digits, Latin letters, "%s", escapes, ids,
// notations, the header) passes unchanged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace court::common {
class ConfigTable;
class CheckReport;
struct CheckContext;
}  // namespace court::common

namespace court::i18n {

class CharConverter {
 public:
  struct Pair {
    std::string from;
    std::string to;
    std::string only_in;  // empty: the character may stand anywhere
    int line = 0;
  };

  // Reads `<base_dir>/src/i18n/char_pairs.tsv`.
  static Result<CharConverter> load(const std::filesystem::path& base_dir);
  // Reads one pair file. A side that is not one three-byte character, a `from`
  // given twice, or an `only_in` word without its character fails at that cell.
  static Result<CharConverter> load_file(const std::filesystem::path& file);
  static Result<CharConverter> from_table(const common::ConfigTable& table);

  // `text` with every listed character replaced by its partner. Bytes that are not
  // a whole three-byte character pass as they are.
  std::string convert(std::string_view text) const;
  // As convert(), into `out` (same size as `text`: replacements keep the length).
  void convert_into(std::string_view text, std::string& out) const;

  const std::vector<Pair>& pairs() const { return pairs_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::vector<Pair> pairs_;
  // Partner code point of each code point of the basic plane; 0 for none.
  std::vector<uint16_t> partner_;
};

// The faults of a default table that has a variant: a character with an `only_in`
// word standing outside that word, and two strings that convert to one (their
// variant would pool them as one string where the default holds two). One error
// per fault, at its cell.
void check_variant_default(const CharConverter& converter, const common::ConfigTable& def,
                           std::vector<Error>& errors);

// The variant must be its default converted: one error per cell that differs, at
// the variant's cell (rows, columns and integers are compare_variant's).
void check_variant_converted(const CharConverter& converter, const common::ConfigTable& def,
                             const common::ConfigTable& variant, std::vector<Error>& errors);

// Every zh_tw variant of the data folder against its default, both ways above.
void check_regional_variants(common::CheckContext& ctx, common::CheckReport& report);

}  // namespace court::i18n
