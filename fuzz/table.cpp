// Fuzz target: the table loader and the string tables read on it, with `court table`
// output read again.
#include <string>

#include "common/data_manager.h"
#include "common/table_text.h"
#include "fuzz_support.h"
#include "i18n/string_table.h"

namespace {

using namespace court;

// The table as `court table` prints it.
std::string printed(const common::ConfigTable& t) {
  std::string out;
  if (!t.fields().empty()) out += common::header_line(t) + "\n";
  for (const common::ConfigRow& row : t.rows()) out += common::row_line(t, row) + "\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  fuzz::MemoryBound bound(size, 32);
  {
    auto t = common::parse_table("fuzz", text, "fuzz.tsv");
    if (!t.ok()) {
      fuzz::require_inside(t.error(), text);
    } else {
      // What is printed reads again as the same table.
      const std::string once = printed(*t);
      auto again = common::parse_table("fuzz", once, "printed.tsv");
      if (!again.ok()) fuzz::fail("printed table does not read again", again.error().format());
      fuzz::require(again->size() == t->size(), "printed table has another row count");
      fuzz::require(printed(*again) == once, "printed table reads as another table");
      // Every keyed row is found by its key.
      for (const common::ConfigRow& row : t->rows()) {
        if (t->kind() == common::TableKind::keyed) fuzz::require(t->find(row.key()) != nullptr, "keyed row not found");
      }
    }
  }
  auto words = i18n::StringTable::parse(text, "auto_fuzz.tsv");
  if (!words.ok()) {
    fuzz::require_inside(words.error(), text);
  } else {
    for (const auto& [key, entry] : words->rows()) {
      auto found = words->find(std::get<0>(key), std::get<1>(key), std::get<2>(key));
      fuzz::require(found && *found == entry.text, "string table row not found by its key");
    }
  }
  return 0;
}
