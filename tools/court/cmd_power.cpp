// `court power "ATTRIBUTE_LIST"`: prints the exact combat power and the figure shown.
#include <cstdio>

#include "args.h"
#include "commands.h"
#include "common/attr.h"
#include "common/data_manager.h"
#include "common/notation.h"

namespace court::cli {

// Works out the combat power of one attribute list given as a single word. The region and data
// root are settled first, then the list is read, then the ratios are loaded for that region, and
// both go into the calculation. A fault in the list is therefore reported before any table is
// opened, with the column where it lies.
const CommandSpec& power_spec() {
  static const CommandSpec kSpec{
      "power", "power \"ATTRIBUTE_LIST\" [--data DIR] [--region zh_cn|zh_tw]",
      "prints the exact combat power of an attribute list and the figure the client shows",
      {data_option(), region_option(), root_option()},
      "0 printed, 1 a bad list or a table that does not load, 2 bad usage"};
  return kSpec;
}

int cmd_power(const Argv& argv) {
  auto args = parse_args(argv, power_spec());
  if (!args) return args.exit_code;
  auto region = args->region();
  if (!region) return 2;
  auto root = args->root();
  if (!root) return 2;
  if (args->positional.size() != 1) {
    std::fprintf(stderr, "error: court power takes one attribute list, such as \"{1,235},{2,27}\"\n");
    return 2;
  }
  auto attrs = common::read_attribute_list(args->positional[0]);
  if (!attrs.ok()) {
    std::fprintf(stderr, "error: bad attribute list at column %d: %s\n", attrs.error().pos.column,
                 attrs.error().message.c_str());
    return 1;
  }
  common::DataManager data(args->data_dir(*root), *region);
  auto ratios = common::FightRatios::load(data);
  if (!ratios.ok()) {
    std::fprintf(stderr, "%s\n", ratios.error().format().c_str());
    return 1;
  }
  // The calculation can fail even with a good list and loaded ratios, and that also answers 1.
  auto power = common::combat_power(*ratios, *attrs);
  if (!power.ok()) {
    std::fprintf(stderr, "%s\n", power.error().format().c_str());
    return 1;
  }
  // The exact value is printed as its own text; only the second figure goes through the display
  // rule and becomes a whole number.
  std::printf("combat power %s (shown as %lld)\n", power->to_string().c_str(),
              static_cast<long long>(common::combat_power_for_display(*power)));
  return 0;
}

}  // namespace court::cli
