// `court cook [--data DIR] --out FILE`: loads every table of both regions through
// the text loader, with all its checks, and writes the cooked pack.
#include <cstdio>

#include "args.h"
#include "commands.h"
#include "common/data_manager.h"

namespace court::cli {

// Loads the tables of both regions and writes them as one pack, provided that every one of them
// loads. The default tables come from the zh_cn manager and the variants from the zh_tw one, and a
// flag on each entry keeps the two kinds apart. A failed load is printed and remembered while the
// others go on, so one run shows the errors of all tables.
const CommandSpec& cook_spec() {
  static const CommandSpec kSpec{
      "cook", "cook [--data DIR] --out FILE",
      "loads every table of both regions and writes them as one cooked pack (docs/pack-format.md)",
      {root_option(), data_option(), {"out", "FILE", "the pack to write"}},
      "0 written, 1 a table does not load or the pack can not be written (each error on stderr), 2 bad usage"};
  return kSpec;
}

int cmd_cook(const Argv& argv) {
  auto args = parse_args(argv, cook_spec());
  if (!args) return args.exit_code;
  auto out = args->get("out");
  if (!args->positional.empty() || !out) {
    std::fprintf(stderr, "error: court cook takes --out FILE and no positional arguments\n");
    return 2;
  }
  auto root = args->root();
  if (!root) return 2;
  const std::string data_dir = args->data_dir(*root);
  common::DataManager zh_cn(data_dir, Region::zh_cn);
  common::DataManager zh_tw(data_dir, Region::zh_tw);
  // A single listing names both the defaults and the variants, so the zh_tw manager is not asked
  // for one.
  auto listing = zh_cn.listing();
  if (!listing.ok()) {
    std::fprintf(stderr, "%s\n", listing.error().format().c_str());
    return 1;
  }
  std::vector<common::PackTable> tables;
  bool failed = false;
  auto add = [&](common::DataManager& data, const std::string& name, bool variant) {
    auto t = data.get(name);
    if (!t.ok()) {
      std::fprintf(stderr, "%s\n", t.error().format().c_str());
      failed = true;
      return;
    }
    tables.push_back({*t, variant});
  };
  for (const std::string& name : (*listing)->defaults) add(zh_cn, name, false);
  for (const std::string& name : (*listing)->variants) add(zh_tw, name, true);
  // Has to come before write_pack, or a pack lacking the failed tables would be written.
  if (failed) return 1;
  if (Status st = common::write_pack(*out, data_dir, tables); !st) {
    std::fprintf(stderr, "%s\n", st.error().format().c_str());
    return 1;
  }
  std::printf("cooked %zu tables into %s\n", tables.size(), out->c_str());
  return 0;
}

}  // namespace court::cli
