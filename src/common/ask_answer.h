// What the `ask` verbs print of a service's answer: a refusal's reason and a list of
// items. Templates, so that this layer needs no header of the service's.
#pragma once

#include <string>
#include <type_traits>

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

// The callback for an answer that opens the way to a request (most often which run
// of an activity is open): a refusal is the step's answer; else `send(value)` goes
// out, and a request that cannot be sent is refused bad_request.
template <class Send>
auto then_send(AskDone done, Send send) {
  return [done, send](const auto& answer) {
    AskOutcome o;
    if (refused(answer, o)) return done(o);
    if (auto st = send(answer.value()); !st.ok()) {
      using Reason = std::decay_t<decltype(answer.reason())>;
      o.refused = std::string(reason_name(Reason::bad_request));
      done(o);
    }
  };
}

// "ITEMxCOUNT,ITEMxCOUNT" of items with `item_id` and `count`, or "none".
template <class Items>
std::string items_word(const Items& items) {
  std::string out;
  for (const auto& it : items) out += (out.empty() ? "" : ",") + std::to_string(it.item_id) + "x" + std::to_string(it.count);
  return out.empty() ? "none" : out;
}

}  // namespace court::common
