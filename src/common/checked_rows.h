// A table's records as the features' data checks read them, with the fault at a cell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "common/data_check.h"
#include "common/table_binding.h"

namespace court::common {

// A table with its records; empty when the table does not load or read, which the
// table and schema checks report, so a check then has nothing to look at.
template <class R>
struct CheckedRows {
  const ConfigTable* table = nullptr;
  const TableBinding<R>* binding = nullptr;
  std::vector<R> rows;

  explicit operator bool() const { return table != nullptr; }
  // Adds "<field>: <message>" at the cell of `field` in record `index`.
  void fault(CheckReport& report, size_t index, std::string_view field, const std::string& message) const {
    report.add(Error(std::string(field) + ": " + message, binding->position(*table, index, field)));
  }
};

// The zh_cn records of `binding`'s table.
template <class R>
CheckedRows<R> checked_rows(CheckContext& ctx, const TableBinding<R>& binding) {
  CheckedRows<R> out;
  auto table = ctx.zh_cn.get(binding.schema().table);
  if (!table.ok()) return out;
  auto rows = binding.read(**table);
  if (!rows.ok()) return out;
  out.table = *table;
  out.binding = &binding;
  out.rows = std::move(*rows);
  return out;
}

}  // namespace court::common
