// `court check`'s table checks: every table of both regions, variants against defaults.
#include "common/data_check.h"

namespace court::common {

void CheckReport::count(const std::string& what, size_t n) {
  for (auto& [name, c] : counts_) {
    if (name == what) {
      c += n;
      return;
    }
  }
  counts_.emplace_back(what, n);
}

std::string CheckReport::summary() const {
  std::string out = "checked";
  for (size_t i = 0; i < counts_.size(); ++i) {
    out += (i == 0 ? " " : ", ") + std::to_string(counts_[i].second) + " " + counts_[i].first;
  }
  if (errors_.empty()) return out + ": no errors";
  return out + ": " + std::to_string(errors_.size()) + (errors_.size() == 1 ? " error" : " errors");
}

void check_tables(CheckContext&, CheckReport& report) {
  report.add(Error("table checks not ready"));
}

void compare_variant(const ConfigTable&, const ConfigTable&, std::vector<Error>&) {}

}  // namespace court::common
