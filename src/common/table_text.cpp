// Writing loaded tables back as table-file text.
#include "common/table_text.h"

namespace court::common {

std::string escape_cell(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // The backslash is escaped too, so that a backslash followed by n in the text stays distinct
    // from a real line end.
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string header_line(const ConfigTable& table) {
  std::string out;
  for (const Field& f : table.fields()) {
    // Each field adds at least its ':', so `out` is empty only before the first one.
    if (!out.empty()) out.push_back('\t');
    out += f.name;
    out.push_back(':');
    out += field_type_name(f.type);
  }
  return out;
}

std::string row_line(const ConfigTable& table, const ConfigRow& row) {
  std::string out;
  const auto& fields = table.fields();
  for (size_t c = 0; c < fields.size(); ++c) {
    // The index decides here, not whether `out` is empty: a first cell holding an empty string
    // still needs its tab after it.
    if (c > 0) out.push_back('\t');
    if (fields[c].is_integer()) {
      out += std::to_string(row.int_at(c));
    } else {
      out += escape_cell(row.str_at(c));
    }
  }
  return out;
}

}  // namespace court::common
