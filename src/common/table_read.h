// Reading a bound table whole while keeping the table, for checks run after reading.
#pragma once

#include <utility>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/keyed_rows.h"
#include "common/table_binding.h"

namespace court::common {

// Reads every record of `binding`'s table into `out` and returns the table, so the
// checks a feature runs on the records can place each fault at its cell. A table that
// does not load or read fails with the loader's or the binding's error and leaves
// `out` as it was.
template <class R>
Result<const ConfigTable*> read_bound_table(DataManager& data, const TableBinding<R>& binding, std::vector<R>& out) {
  auto table = data.get(binding.schema().table);
  if (!table.ok()) return table.error();
  auto rows = binding.read(**table);
  if (!rows.ok()) return rows.error();
  out = std::move(rows).value();
  return *table;
}

// Loads every record of `binding`'s table into `out`; on a fault `out` stays as it was.
template <class R>
Status read_into(const TableBinding<R>& binding, DataManager& data, std::vector<R>& out) {
  auto rows = binding.load(data);
  if (!rows.ok()) return rows.error();
  out = std::move(rows).value();
  return {};
}

// As read_into, the records then found by `key`.
template <class R, class K>
Status read_keyed(const TableBinding<R>& binding, DataManager& data, KeyedRows<R>& out, K R::*key) {
  auto rows = binding.load(data);
  if (!rows.ok()) return rows.error();
  out = KeyedRows<R>(std::move(rows).value(), key);
  return {};
}

}  // namespace court::common
