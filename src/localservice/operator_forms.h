// The `service NAME ...` steps of a script that features add: operator hooks of the
// local service offered by name, so the script runner does not grow with every feature.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace court::localservice {

class LocalGameService;

struct OperatorForm {
  std::string_view name;   // the word after `service`
  std::string_view usage;  // the error when the words do not fit: "service hero takes a hero id and ..."
  // Whether the words after the name fit (checked when the script is read, so a bad
  // line fails before anything runs).
  bool (*fits)(const std::vector<std::string>& words) = nullptr;
  // Does it for the entered role; the text printed after "service NAME ".
  Result<std::string> (*run)(LocalGameService& service, int64_t role_id, const std::vector<std::string>& words) = nullptr;
};

// Every feature's forms; names are distinct and differ from the runner's own forms.
const std::vector<OperatorForm>& operator_forms();
const OperatorForm* find_operator_form(std::string_view name);

// Helpers for `fits`: a whole number from 0 (up to INT64_MAX) in words[i].
bool whole_word(const std::vector<std::string>& words, size_t i, int64_t max = INT64_MAX);
int64_t word_number(const std::vector<std::string>& words, size_t i);  // 0 when absent

}  // namespace court::localservice
