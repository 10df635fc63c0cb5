// The login a feature's request carries, checked before the request is sent.
#pragma once

#include "base/result.h"
#include "common/ask_verbs.h"
#include "common/feature_registry.h"

namespace court::common {

// The played role's login in a zone, provided the client also provides `Service` (the
// game service, which this layer may not name) to send the request through; else an
// error naming what is missing, and the caller sends nothing.
template <class Service>
Result<PlayerSession> zone_session(const FeatureContext& context) {
  const PlayerSession* s = context.find<PlayerSession>();
  if (!s || !s->in_zone()) return Error("no role in a zone: enter one first");
  if (!context.find<Service>()) return Error("no game service");
  return *s;
}

}  // namespace court::common
