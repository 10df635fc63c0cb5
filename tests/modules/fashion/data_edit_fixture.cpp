// Running a data check over a copy of shipped tables with one edit put in.
#include "modules/fashion/data_edit_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/data_manager.h"
#include "platform/temp_folder.h"

namespace court::modules::check_test {

namespace fs = std::filesystem;

// Runs a data check over a folder of tables and returns its errors as text, either straight on a
// folder or on a temporary copy holding one text edit. Control runs from expect_first_errors
// through run_on_edited_copy to run_check. Each edit gets its own folder, and each run its own
// data managers and report, so one case's edit is not seen by the next.
std::vector<std::string> run_check(const std::string& dir, const Check& check) {
  common::DataManager zh_cn(dir, Region::zh_cn), zh_tw(dir, Region::zh_tw);
  common::CheckContext ctx{dir, zh_cn, zh_tw};
  common::CheckReport report;
  check(ctx, report);
  std::vector<std::string> out;
  for (const Error& e : report.errors()) out.push_back(e.format());
  return out;
}

void run_on_edited_copy(std::span<const char* const> tables, const TableEdit& edit, const Check& check,
                        std::vector<std::string>& errors) {
  errors.clear();
  platform::testing::TempDir dir("data_check_");
  for (const char* t : tables) {
    fs::copy_file(fs::path(common::default_data_dir()) / (std::string(t) + ".tsv"), dir.path() / (std::string(t) + ".tsv"));
  }
  // The edited table must be among `tables`: otherwise there is no copy to read, the text stays
  // empty and the search for `from` fails.
  const fs::path file = dir.path() / (edit.table + ".tsv");
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  const size_t at = text.find(edit.from);
  ASSERT_NE(at, std::string::npos) << edit.from;
  // Searching again from `at + 1`, not from the end of the match, also catches a second occurrence
  // that overlaps the first.
  ASSERT_EQ(text.find(edit.from, at + 1), std::string::npos) << edit.from << " twice";
  text.replace(at, edit.from.size(), edit.to);
  // The temporary stream closes at the end of this statement, so the edit is on disk before the
  // check reads the folder.
  std::ofstream(file, std::ios::binary) << text;
  const std::string prefix = dir.path().string() + "/";
  for (std::string& e : run_check(dir.path().string(), check)) {
    if (e.starts_with(prefix)) {
      errors.push_back(e.substr(prefix.size()));
    } else {
      ADD_FAILURE() << "an error outside the copied folder: " << e;
      errors.push_back(std::move(e));
    }
  }
}

void expect_first_errors(std::span<const char* const> tables, std::span<const EditCase> cases, const Check& check) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.table + ": " + c.from + " -> " + c.to);
    std::vector<std::string> errors;
    ASSERT_NO_FATAL_FAILURE(run_on_edited_copy(tables, {c.table, c.from, c.to}, check, errors));
    // Stops here on an empty list, because front() needs an element.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), c.error);
  }
}

}  // namespace court::modules::check_test
