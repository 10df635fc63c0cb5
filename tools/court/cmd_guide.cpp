// `court guide [--level N] [--done N,...] [--screen WxH]`: each tutorial step with its
// tokens, its target's path and box on the main screen, the features it opens, then the
// tutorial that would start for that role.
#include <cstdio>
#include <string>

#include "app/guide_report.h"
#include "app/run_command.h"
#include "args.h"
#include "commands.h"
#include "common/notation.h"

namespace court::cli {

// Turns the guide options into an app::GuideReportOptions, has app::guide_report build the report
// and prints its lines to stdout. The spec given here serves as the grammar for parse_args, so an
// option must be listed in it before cmd_guide can read it. Options left out keep the defaults of
// the options struct. Bad usage ends with 2 before the report is asked for, and a report that
// cannot be built ends with 1.
const CommandSpec& guide_spec() {
  static const CommandSpec kSpec{
      "guide",
      "guide [--level N] [--done N,...] [--screen WxH] [--region zh_cn|zh_tw]",
      "prints the tutorial steps over the main screen of a role: tokens, targets, features opened",
      {{"level", "N", "the role's level (default 1)"},
       {"done", "N,...", "tutorial steps the role has done"},
       {"screen", "WxH", "the device screen in pixels (default 1334x750)"},
       region_option(), root_option()},
      "0 printed, 1 the client does not start, 2 bad usage"};
  return kSpec;
}

int cmd_guide(const Argv& argv) {
  auto args = parse_args(argv, guide_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty()) return usage_error("court guide takes no positional arguments");
  auto region = args->region();
  if (!region) return 2;
  auto root = args->root();
  if (!root) return 2;
  app::GuideReportOptions o;
  o.base_dir = *root;
  o.region = *region;
  if (auto level = args->get("level")) {
    auto v = whole_number(*level);
    // The null test comes first, so the bounds only read a parsed number; the upper bound keeps
    // the cast to int below lossless.
    if (!v || *v < 1 || *v > 1000000) return usage_error("--level needs a whole number from 1, not '" + *level + "'");
    o.level = static_cast<int>(*v);
  }
  if (auto done = args->get("done")) {
    // One unreadable entry fails the whole list, and the reader's own message is passed on.
    auto steps = common::read_id_list(*done);
    if (!steps.ok()) return usage_error("--done needs step numbers joined by commas: " + steps.error().message);
    o.done.assign(steps->begin(), steps->end());
  }
  if (auto screen = args->get("screen")) {
    auto s = app::parse_screen(*screen);
    if (!s.ok()) return usage_error("--screen: " + s.error().message);
    o.screen = *s;
  }
  // The report is built in full before printing, so a failure leaves stdout empty.
  auto report = app::guide_report(o);
  if (!report.ok()) {
    std::fprintf(stderr, "error: %s\n", report.error().format().c_str());
    return 1;
  }
  for (const std::string& line : app::guide_report_lines(*report)) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace court::cli
