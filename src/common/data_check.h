// `court check`'s decisions: the checks over all shipped data, gathering every error.
//
// Each check is one function `void check_x(CheckContext&, CheckReport&)` that adds
// every fault it finds as a `path:line:column` error and counts what it looked at;
// the command calls them in turn and only prints the report.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "base/source_root.h"
#include "common/data_manager.h"

namespace court::common {

class FeatureRegistry;

// What a check run found: every error, and counts for the summary line.
class CheckReport {
 public:
  void add(Error error) { errors_.push_back(std::move(error)); }
  // A finding that does not fail the check (data we ship knowingly against its own
  // text); printed as "path:line:column: warning: ...".
  void warn(Error warning) { warnings_.push_back(std::move(warning)); }
  // Adds `n` to the count named `what` ("tables", "layouts"); shown in the summary
  // in the order counts were first named.
  void count(const std::string& what, size_t n = 1);
  // Appends another report's errors and counts, as if its check had run after ours.
  void merge(CheckReport other);

  const std::vector<Error>& errors() const { return errors_; }
  const std::vector<Error>& warnings() const { return warnings_; }
  bool ok() const { return errors_.empty(); }
  // One line: "checked 263 tables, 5 zh_tw variants: no errors" (or "N errors").
  std::string summary() const;

 private:
  std::vector<Error> errors_;
  std::vector<Error> warnings_;
  std::vector<std::pair<std::string, size_t>> counts_;
};

// What every check may use: the data folder and one loader per region over it
// (tables already loaded by one check are not loaded again by the next).
struct CheckContext {
  std::string data_dir;
  DataManager& zh_cn;
  DataManager& zh_tw;
  // The folder holding res/ and src/ (layouts, frames, string tables, view classes).
  std::string base_dir = source_root().string();
  // The features whose declarations the shared checks read (set by run_checks).
  const FeatureRegistry* features = nullptr;
};

// Loads every table of both regions and checks each zh_tw variant against its
// default: same kind, rows, keys, column list, integers, pool positions and pooled
// cells, and every string of the same length in characters. Also reports files in
// the data folders that are not `<name>.tsv` with a valid name, and variants
// without a default.
void check_tables(CheckContext& ctx, CheckReport& report);

// The variant-against-default comparison alone (appends one error per difference).
void compare_variant(const ConfigTable& def, const ConfigTable& variant,
                     std::vector<Error>& errors);

}  // namespace court::common
