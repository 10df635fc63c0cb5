// What the fuzz targets over a feature's tables check: a table's text read through its
// binding either fails at a place inside that text or yields one record a row.
#pragma once

#include <string>
#include <string_view>

#include "common/data_manager.h"
#include "common/table_binding.h"
#include "fuzz_support.h"

namespace court::fuzz {

template <class R>
void require_table_reads(const common::TableBinding<R>& binding, std::string_view text) {
  auto t = common::parse_table(binding.schema().table, text, binding.schema().table + ".tsv");
  if (!t.ok()) {
    require_inside(t.error(), text);
    return;
  }
  auto rows = binding.read(*t);
  if (!rows.ok()) {
    require_inside(rows.error(), text);
    return;
  }
  require(rows->size() == t->size(), "a table read into another number of records");
}

}  // namespace court::fuzz
