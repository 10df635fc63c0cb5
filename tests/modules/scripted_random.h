// A random source for rules tests that answers from a script and keeps the bounds asked.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "base/random.h"

namespace court::modules::rules_test {

// Answers below() from a script (0 once it runs out) and keeps the bounds asked, so a
// draw lands exactly where a case puts it and the case sees which draws were made.
class ScriptedRandom final : public Random {
 public:
  explicit ScriptedRandom(std::deque<uint64_t> script) : script_(std::move(script)) {}
  uint64_t below(uint64_t bound) override {
    bounds.push_back(bound);
    if (script_.empty()) return 0;
    const uint64_t v = script_.front();
    script_.pop_front();
    return v;
  }
  std::vector<uint64_t> bounds;

 private:
  std::deque<uint64_t> script_;
};

}  // namespace court::modules::rules_test
