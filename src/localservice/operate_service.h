// What the timed-operations handlers (operate_*.cpp) share: the tables they decide
// by, read once when the service starts (a bad one stops the service).
#pragma once

#include <vector>

#include "common/operate_sheets.h"
#include "modules/activate_operate/activate_operate_cfg.h"

namespace court::localservice {

struct OperateRules {
  modules::activate_operate::ActivateOperateCfg cfg;
  modules::activate_operate::CatParams cat;
  std::vector<common::SpanAmount> fix_gold;
};

}  // namespace court::localservice
