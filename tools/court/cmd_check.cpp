// `court check [--data DIR]`: runs every data check and prints what it found.
#include <cstdio>

#include "args.h"
#include "commands.h"
#include "common/data_check.h"
#include "common/data_manager.h"
#include "common/shader_manager.h"
#include "i18n/layout_word_check.h"
#include "modules/activate/window_id_check.h"

namespace court::cli {

int cmd_check(const Argv& argv) {
  auto args = parse_args(argv, {"data"});
  if (!args) return 2;
  if (!args->positional.empty()) {
    std::fprintf(stderr, "error: court check takes no positional arguments\n");
    return 2;
  }
  const std::string data_dir = args->get_or("data", common::default_data_dir());
  common::DataManager zh_cn(data_dir, Region::zh_cn);
  common::DataManager zh_tw(data_dir, Region::zh_tw);
  common::CheckContext ctx{data_dir, zh_cn, zh_tw};
  common::CheckReport report;

  // One call per check; each adds its errors and counts to the report.
  common::check_tables(ctx, report);
  modules::activate::check_window_ids(ctx, report);
  i18n::check_layouts(COURT_SOURCE_DIR, report);
  common::check_shaders(report);

  for (const auto& e : report.errors()) std::fprintf(stderr, "%s\n", e.format().c_str());
  if (!report.ok()) {
    std::fprintf(stderr, "%s\n", report.summary().c_str());
    return 1;
  }
  std::printf("%s\n", report.summary().c_str());
  return 0;
}

}  // namespace court::cli
