// What the `ask` verbs print of a service's answer: a refusal's reason and a list of
// items. Templates, so that this layer needs no header of the service's.
#pragma once

#include <string>

#include "common/ask_verbs.h"

namespace court::common {

// Records a refused answer's reason in `o` and says whether it was refused. The
// reason's name comes from the service's own `reason_name`, found beside its Reason.
template <class Answer>
bool refused(const Answer& a, AskOutcome& o) {
  if (a.ok()) return false;
  o.refused = std::string(reason_name(a.reason()));
  return true;
}

// "ITEMxCOUNT,ITEMxCOUNT" of items with `item_id` and `count`, or "none".
template <class Items>
std::string items_word(const Items& items) {
  std::string out;
  for (const auto& it : items) out += (out.empty() ? "" : ",") + std::to_string(it.item_id) + "x" + std::to_string(it.count);
  return out.empty() ? "none" : out;
}

}  // namespace court::common
