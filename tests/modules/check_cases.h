// Cases for a data check: a small table holding one fault each and the errors the
// check gives at the fault's cell.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_check.h"
#include "common/data_manager.h"
#include "common/table_binding.h"

namespace court::modules::check_test {

struct Case {
  const char* what;
  std::string text;                 // the table's rows after its header
  std::vector<std::string> errors;  // formatted, in order
};

// Reads each case's table through `binding` and runs `check` over it, expecting the
// case's errors exactly.
template <class R, class Check>
void run_cases(const common::TableBinding<R>& binding, const std::string& header, const std::vector<Case>& cases,
               Check check) {
  for (const Case& c : cases) {
    const std::string name = binding.schema().table;
    auto table = common::parse_table(name, header + "\n" + c.text, name + ".tsv");
    ASSERT_TRUE(table.ok()) << c.what << ": " << table.error().format();
    auto rows = binding.read(*table);
    ASSERT_TRUE(rows.ok()) << c.what << ": " << rows.error().format();
    common::CheckReport report;
    check(*table, *rows, report);
    std::vector<std::string> got;
    for (const Error& e : report.errors()) got.push_back(e.format());
    EXPECT_EQ(got, c.errors) << c.what;
  }
}

}  // namespace court::modules::check_test
