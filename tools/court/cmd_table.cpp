// `court table NAME [--data DIR] [--region zh_cn|zh_tw] [--key K]`: one table as loaded, as TSV.
#include <charconv>
#include <cstdio>

#include "args.h"
#include "commands.h"
#include "output.h"
#include "common/data_manager.h"
#include "common/table_text.h"

namespace court::cli {

// Loads one table by name through a DataManager and prints it as text. cmd_table settles the name,
// region and root first, then opens the optional pack, because the DataManager takes the pack when
// it is built. With --key it prints the header and the one matching row; otherwise it prints every
// row in the order the table holds them.
const CommandSpec& table_spec() {
  static const CommandSpec kSpec{
      "table", "table NAME [--data DIR] [--pack FILE] [--region zh_cn|zh_tw] [--key K]",
      "prints one table as loaded, as TSV (header and rows), or one row of a keyed table",
      {data_option(), pack_option(), region_option(), root_option(), {"key", "K", "only the row with this key (keyed tables)"}},
      "0 printed, 1 the table does not load or has no such row, 2 bad usage"};
  return kSpec;
}

int cmd_table(const Argv& argv) {
  auto args = parse_args(argv, table_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) {
    std::fprintf(stderr, "error: court table takes one table name\n");
    return 2;
  }
  const std::string& name = args->positional[0];
  auto region = args->region();
  if (!region) return 2;
  auto root = args->root();
  if (!root) return 2;
  const std::string data_dir = args->data_dir(*root);
  // Stays null unless open_pack_option sets it, and is passed to the DataManager either way.
  std::shared_ptr<const common::TablePack> pack;
  if (!open_pack_option(args->get("pack"), data_dir, pack)) return 1;
  common::DataManager data(data_dir, *region, pack);
  auto table = data.get(name);
  if (!table.ok()) {
    std::fprintf(stderr, "%s\n", table.error().format().c_str());
    return 1;
  }
  // One dereference opens the load result, the other the table pointer inside it.
  const common::ConfigTable& t = **table;

  if (auto key_text = args->get("key")) {
    int32_t key = 0;
    auto [end, ec] = std::from_chars(key_text->data(), key_text->data() + key_text->size(), key);
    // The text must be a 32-bit integer to its last character: "12x", an empty key and an
    // overflowing number are all refused.
    if (ec != std::errc() || end != key_text->data() + key_text->size()) {
      std::fprintf(stderr, "error: key '%s' is not a 32-bit integer\n", key_text->c_str());
      return 1;
    }
    // Checked before the lookup so that a list table gets its own message instead of "no row with
    // key".
    if (t.kind() == common::TableKind::list) {
      std::fprintf(stderr, "error: table %s is a list table; --key needs a keyed table\n", name.c_str());
      return 1;
    }
    const common::ConfigRow* row = t.find(key);
    if (!row) {
      std::fprintf(stderr, "error: table %s has no row with key %d\n", name.c_str(), key);
      return 1;
    }
    std::printf("%s\n%s\n", common::header_line(t).c_str(), common::row_line(t, *row).c_str());
    return 0;
  }
  // A table without fields gets no header, which avoids a blank first line.
  if (!t.fields().empty()) std::printf("%s\n", common::header_line(t).c_str());
  for (const common::ConfigRow& row : t.rows()) std::printf("%s\n", common::row_line(t, row).c_str());
  return 0;
}

}  // namespace court::cli
