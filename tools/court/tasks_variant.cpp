// `court tasks variant`: the default table converted by the regional character pairs.
#include "tasks_variant.h"

#include <cstdio>
#include <string>

#include "common/data_manager.h"
#include "common/table_text.h"
#include "i18n/char_convert.h"

namespace court::cli {

// Prints a table with its text run through the character converter or, with --diff, compares that
// conversion cell by cell with the shipped zh_tw table. The default comes from a zh_cn data
// manager and the variant from a second one for zh_tw. The comparison pairs rows and columns by
// position, so it starts only after the variant is found to exist with the same header and row
// count. Differences are a result and not a failure: the status stays 0 however many there are.
const CommandSpec& tasks_variant_spec() {
  static const CommandSpec kSpec{
      "tasks variant", "tasks variant NAME [--diff] [--data DIR]",
      "a table's default with its texts converted for zh_tw, as `court table` prints; --diff lists the cells "
      "where the shipped variant differs",
      {{"diff", "", "list the cells unlike the shipped variant (row, field, shipped, converted) instead"},
       data_option(),
       root_option()},
      "0 printed, 1 the table (or, with --diff, its variant) does not load, 2 bad usage"};
  return kSpec;
}

int tasks_variant(const Argv& argv) {
  auto args = parse_args(argv, tasks_variant_spec());
  if (!args) return args.exit_code;
  if (args->positional.size() != 1) return usage_error("court tasks variant takes one table name");
  const std::string& name = args->positional[0];
  auto root = args->root();
  if (!root) return 2;
  const std::string data_dir = args->data_dir(*root);
  auto converter = i18n::CharConverter::load(*root);
  if (!converter.ok()) {
    std::fprintf(stderr, "%s\n", converter.error().format().c_str());
    return 1;
  }
  common::DataManager zh_cn(data_dir, Region::zh_cn);
  auto def = zh_cn.get(name);
  if (!def.ok()) {
    std::fprintf(stderr, "%s\n", def.error().format().c_str());
    return 1;
  }
  // A reference into what def holds, so def has to stay alive for as long as t is used.
  const common::ConfigTable& t = **def;
  if (!args->has("diff")) {
    // The header line is converted like the rows; a table without fields prints none.
    if (!t.fields().empty()) std::printf("%s\n", converter->convert(common::header_line(t)).c_str());
    for (const common::ConfigRow& row : t.rows()) {
      std::printf("%s\n", converter->convert(common::row_line(t, row)).c_str());
    }
    return 0;
  }

  common::DataManager zh_tw(data_dir, Region::zh_tw);
  auto listing = zh_tw.listing();
  // Asking the listing first gives a table without a variant its own message before anything is
  // compared.
  if (!listing.ok() || (*listing)->variants.count(name) == 0) {
    std::fprintf(stderr, "error: table %s has no zh_tw variant in %s/zh_tw\n", name.c_str(), data_dir.c_str());
    return 1;
  }
  auto var = zh_tw.get(name);
  if (!var.ok()) {
    std::fprintf(stderr, "%s\n", var.error().format().c_str());
    return 1;
  }
  const common::ConfigTable& v = **var;
  if (common::header_line(v) != common::header_line(t) || v.size() != t.size()) {
    std::fprintf(stderr, "error: the variant of %s has other columns or rows than its default (court check says which)\n",
                 name.c_str());
    return 1;
  }
  int differ = 0;
  std::string converted;
  // Rows are numbered from 1 and columns from 0.
  for (size_t r = 1; r <= t.size(); ++r) {
    const common::ConfigRow& drow = *t.row(r);
    const common::ConfigRow& vrow = *v.row(r);
    for (size_t c = 0; c < t.fields().size(); ++c) {
      // Integer columns hold no text to convert, so a number that differs is neither listed nor
      // counted.
      if (t.fields()[c].is_integer()) continue;
      converter->convert_into(drow.str_at(c), converted);
      if (vrow.str_at(c) == converted) continue;
      ++differ;
      // The line number is the variant's. Cells are escaped only for printing; the comparison
      // above used the raw text.
      std::printf("%d\t%s\t%s\t%s\n", vrow.line(), t.fields()[c].name.c_str(),
                  common::escape_cell(vrow.str_at(c)).c_str(), common::escape_cell(converted).c_str());
    }
  }
  std::printf("%d cells differ\n", differ);
  return 0;
}

}  // namespace court::cli
