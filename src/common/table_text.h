// A loaded table written back as table-file text (what `court table` prints).
#pragma once

#include <string>
#include <string_view>

#include "common/data_manager.h"

namespace court::common {

// A cell's text with the table file's escapes: \n, \t and \\.
std::string escape_cell(std::string_view text);

// The header row: each field once, in first-written position, as name:type.
std::string header_line(const ConfigTable& table);

// One row's cells in field order, escaped, TAB-separated (no line end).
std::string row_line(const ConfigTable& table, const ConfigRow& row);

}  // namespace court::common
