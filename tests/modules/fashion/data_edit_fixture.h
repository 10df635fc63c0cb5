// Shared helpers of the features' data-check tests: run a check over a data folder, and
// over a copy of shipped tables with one edit put in.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/data_check.h"

namespace court::modules::check_test {

using Check = std::function<void(common::CheckContext&, common::CheckReport&)>;

// The errors `check` finds in the tables of `dir`, formatted.
std::vector<std::string> run_check(const std::string& dir, const Check& check);

// One edit of a table: `from`, which stands in it once, becomes `to`.
struct TableEdit {
  std::string table, from, to;
};

// Copies the shipped `tables` into a fresh folder, makes `edit` in its copy and sets
// `errors` to what `check` finds there, each path with the folder and "/" left off. A
// fatal failure when `from` is not in the table once (call it in
// ASSERT_NO_FATAL_FAILURE).
void run_on_edited_copy(std::span<const char* const> tables, const TableEdit& edit, const Check& check,
                        std::vector<std::string>& errors);

// One edit of a table and the first error the check then finds (after "<dir>/").
struct EditCase {
  std::string table, from, to;
  std::string error;
};

// Each case made in its own copy of the shipped `tables`: `check` finds its error first.
void expect_first_errors(std::span<const char* const> tables, std::span<const EditCase> cases, const Check& check);

}  // namespace court::modules::check_test
