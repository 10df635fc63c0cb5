// The source tree and its shipped data as the table tests read them.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/data_manager.h"
#include "common/table_binding.h"

namespace court::data_testing {

inline const std::filesystem::path kSource = COURT_SOURCE_DIR;

// The file's bytes (empty when it does not open, so a comparison shows what is missing).
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The shipped zh_cn data, loaded once for the test program.
inline common::DataManager& data() {
  static common::DataManager d{common::default_data_dir(), Region::zh_cn};
  return d;
}

// The shipped records of a table read through its binding (none, and a failure,
// when they do not read).
template <class R>
std::vector<R> rows(const common::TableBinding<R>& b) {
  auto r = b.load(data());
  EXPECT_TRUE(r.ok()) << r.error().format();
  return r.ok() ? std::move(r).value() : std::vector<R>{};
}

// How a generator lays out the tables it writes below the folder it is given: as in
// the source tree (src/data/NAME.tsv) or side by side (NAME.tsv).
enum class Written { as_in_tree, flat };

// Runs `python3 tools/TOOL [SOURCE] FOLDER` (the source tree given first when
// `given_source`) into a fresh folder and expects each of `tables` to be, byte for
// byte, the shipped src/data/NAME.tsv.
inline void expect_generator_writes(const std::string& tool, bool given_source, Written written,
                                    const std::vector<std::string>& tables) {
  const auto out = std::filesystem::temp_directory_path() / ("court_gen_" + tool + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  std::string cmd = "python3 '" + (kSource / "tools" / tool).string() + "' ";
  if (given_source) cmd += "'" + kSource.string() + "' ";
  cmd += "'" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const std::string& table : tables) {
    const std::string rel = "src/data/" + table + ".tsv";
    const auto written_at = written == Written::as_in_tree ? out / rel : out / (table + ".tsv");
    EXPECT_EQ(read_file(written_at), read_file(kSource / rel)) << rel << " differs from tools/" << tool << "'s output";
  }
  std::filesystem::remove_all(out);
}

using Rows = std::vector<std::vector<std::string>>;

// Every cell of the named fields of `data`'s table, integers as decimal text, in
// stored order (a field the row lacks reads "<no FIELD>", so the comparison shows it).
inline Rows cells(common::DataManager& data, const std::string& table, const std::vector<std::string>& fields) {
  auto t = data.get(table);
  EXPECT_TRUE(t.ok()) << (t.ok() ? "" : t.error().format());
  Rows out;
  if (!t.ok()) return out;
  for (const common::ConfigRow& row : (*t)->rows()) {
    std::vector<std::string> r;
    for (const std::string& f : fields) {
      if (auto i = row.get_int(f); i.ok()) {
        r.push_back(std::to_string(*i));
      } else if (auto s = row.get_str(f); s.ok()) {
        r.push_back(std::string(*s));
      } else {
        r.push_back("<no " + f + ">");
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace court::data_testing
