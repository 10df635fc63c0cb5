// Stand-ins the feature tests give a context: words shown as their keys, and no
// feature gating any view.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/feature_registry.h"
#include "common/window_router.h"

namespace court::app::testing {

// Words shown as their keys, in brackets when `brackets` is set (so a test can tell a
// looked-up word from a plain string).
struct KeyWords : common::WordSource {
  explicit KeyWords(bool brackets = false) : brackets(brackets) {}
  std::string word(std::string_view key) const override {
    return brackets ? "[" + std::string(key) + "]" : std::string(key);
  }
  bool brackets;
};

// No feature gates any view.
struct NoGate : common::FeatureGate {
  std::optional<int> feature_of_view(std::string_view) const override { return std::nullopt; }
  bool is_open(int) const override { return true; }
  std::string lock_text(int) const override { return {}; }
};

}  // namespace court::app::testing
