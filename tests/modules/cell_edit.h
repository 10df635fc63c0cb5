// The shipped tables copied with one cell changed, for the data checks that must
// find a fault at that cell.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/utf8.h"
#include "common/data_manager.h"

namespace court::modules::cell_edit {

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t from = 0;
  while (true) {
    const size_t at = s.find(sep, from);
    out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

// The file line (from 1) of the first row of the shipped `table` whose first cell
// is `key`, or 0.
inline int line_of_key(std::string_view table, std::string_view key) {
  const auto lines = split(read_file(std::filesystem::path(common::default_data_dir()) / (std::string(table) + ".tsv")), '\n');
  for (size_t n = 1; n < lines.size(); ++n) {
    if (lines[n].rfind(std::string(key) + "\t", 0) == 0) return static_cast<int>(n) + 1;
  }
  return 0;
}

// Writes `tables` from the shipped data into `dir`, with the cell of `field` on file
// line `line` of `table` set to `value`; the cell's position (its first character).
inline SourcePos write_with_cell(const std::filesystem::path& dir, std::span<const char* const> tables,
                                 std::string_view table, int line, std::string_view field, std::string_view value) {
  SourcePos at;
  for (const char* t : tables) {
    std::string text = read_file(std::filesystem::path(common::default_data_dir()) / (std::string(t) + ".tsv"));
    const std::string path = (dir / (std::string(t) + ".tsv")).string();
    if (t == table) {
      auto lines = split(text, '\n');
      const auto header = split(lines[0], '\t');
      size_t col = 0;
      while (col < header.size() && header[col].substr(0, header[col].find(':')) != field) ++col;
      EXPECT_LT(col, header.size()) << field;
      EXPECT_GT(line, 1) << "no such row in " << table;
      if (col < header.size() && line > 1 && static_cast<size_t>(line) <= lines.size()) {
        auto cells = split(lines[static_cast<size_t>(line - 1)], '\t');
        int column = 1;
        for (size_t k = 0; k < col; ++k) column += static_cast<int>(utf8::length(cells[k])) + 1;
        cells[col] = std::string(value);
        std::string joined;
        for (size_t k = 0; k < cells.size(); ++k) joined += (k ? "\t" : "") + cells[k];
        lines[static_cast<size_t>(line - 1)] = joined;
        at = SourcePos{path, line, column};
      }
      text.clear();
      for (size_t n = 0; n < lines.size(); ++n) text += (n ? "\n" : "") + lines[n];
    }
    std::ofstream(path, std::ios::binary) << text;
  }
  return at;
}

}  // namespace court::modules::cell_edit
