// `court check [--data DIR]`: runs every data check the features registered and
// prints what it found.
#include <cstdio>
#include <string>

#include "app/features.h"
#include "args.h"
#include "commands.h"
#include "output.h"
#include "common/data_check.h"
#include "common/data_manager.h"
#include "common/feature_registry.h"

namespace court::cli {

const CommandSpec& check_spec() {
  static const CommandSpec kSpec{
      "check", "check [--data DIR] [--pack FILE]",
      "checks all shipped data of both regions; prints each fault as path:line:column",
      {root_option(), data_option(), pack_option()},
      "0 no faults, 1 faults found (each printed on stderr), 2 bad usage"};
  return kSpec;
}

int cmd_check(const Argv& argv) {
  auto args = parse_args(argv, check_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty()) {
    std::fprintf(stderr, "error: court check takes no positional arguments\n");
    return 2;
  }
  auto root = args->root();
  if (!root) return 2;
  const std::string data_dir = args->data_dir(*root);
  std::shared_ptr<const common::TablePack> pack;
  if (!open_pack_option(args->get("pack"), data_dir, pack)) return 1;
  common::DataManager zh_cn(data_dir, Region::zh_cn, pack);
  common::DataManager zh_tw(data_dir, Region::zh_tw, pack);
  common::CheckContext ctx{data_dir, zh_cn, zh_tw, root->string()};
  // A folder that can not be listed fails every check alike: say so once.
  if (auto listing = zh_cn.listing(); !listing.ok()) {
    std::fprintf(stderr, "%s\n", listing.error().format().c_str());
    return 1;
  }
  common::CheckReport report;
  common::FeatureRegistry features;
  app::register_features(features);
  common::run_checks(features, ctx, report);

  for (const auto& e : report.errors()) std::fprintf(stderr, "%s\n", e.format().c_str());
  // Warnings after the errors, so the first line is always the first fault.
  for (const auto& w : report.warnings()) {
    std::string text = w.format();
    if (const auto at = text.find(": error: "); at != std::string::npos) {
      text.replace(at, 9, ": warning: ");
    } else if (text.rfind("error: ", 0) == 0) {
      text.replace(0, 7, "warning: ");
    }
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  if (!report.ok()) {
    std::fprintf(stderr, "%s\n", report.summary().c_str());
    return 1;
  }
  std::printf("%s\n", report.summary().c_str());
  return 0;
}

}  // namespace court::cli
