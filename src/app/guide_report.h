// The tutorial steps as they meet the real main screen: what `court guide` prints and
// what `court check` checks of each step's target (the screen is built by a client
// booted for the purpose, so the widgets the screen composes are there).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/region.h"
#include "base/result.h"
#include "common/data_check.h"
#include "engine/geometry.h"

namespace court::app {

struct GuideReportOptions {
  std::filesystem::path base_dir;
  Region region = Region::zh_cn;
  int level = 1;
  std::vector<int> done;  // completed steps
  engine::Size screen{1334, 750};
};

struct GuideStepReport {
  int id = 0;
  bool done = false;
  std::vector<std::pair<std::string, bool>> tokens;  // each non-empty token and whether it holds
  std::string target;                                // screen/path
  std::optional<engine::Rect> box;                   // where the target stands; none: not found
  bool shown = false;                                // visible in its tree
  bool takes_tap = false;                            // shown and a tap at its centre reaches it
  std::string taken_by;                              // otherwise: the node a tap there reaches ("" none)
  std::vector<int> opens;                            // features whose tokens name this step
};

struct GuideReport {
  std::vector<GuideStepReport> steps;  // in table order
  std::optional<int> would_start;      // the step a tutorial would start with now
};

Result<GuideReport> guide_report(const GuideReportOptions& options);

// The lines `court guide` prints.
std::vector<std::string> guide_report_lines(const GuideReport& report);

// Each step's target and prepare resolve on its screen, and no step points at a
// hideBtn 1 button whose feature its own tokens leave locked (the button stays hidden).
void check_guide_targets(common::CheckContext& c, common::CheckReport& report);

}  // namespace court::app
