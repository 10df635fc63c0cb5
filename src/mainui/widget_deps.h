// What the main screen's four widgets run on: the client's feature context (layouts,
// tables, words, and the parts it provides: role state, router, service, chat, voice,
// the activity and achievement links), the entered session and the transcript.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/feature_registry.h"

namespace court::mainui {

struct WidgetDeps {
  common::FeatureContext& context;
  std::string session;  // the entered role's login token
  // One line per thing that happens (taps, recordings); may be empty.
  std::function<void(const std::string&)> note;

  void say(const std::string& line) const {
    if (note) note(line);
  }
};

// Lets a widget's service callbacks outlive it safely: they check the token first.
class AliveToken {
 public:
  std::weak_ptr<const char> watch() const { return token_; }

 private:
  std::shared_ptr<const char> token_ = std::make_shared<const char>(0);
};

}  // namespace court::mainui
