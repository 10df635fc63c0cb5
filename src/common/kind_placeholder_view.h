// A placeholder for a view class whose window id names a kind ("win_XView_1"): it
// opens for the kinds it stands for and refuses any other argument.
#pragma once

#include <string>
#include <vector>

#include "common/feature_registry.h"
#include "common/view.h"

namespace court::common {

class KindPlaceholderView : public PlaceholderView {
 public:
  KindPlaceholderView(std::string class_name, std::vector<std::string> args, std::vector<std::string> kinds)
      : PlaceholderView(std::move(class_name), std::move(args)), kinds_(std::move(kinds)) {}

 protected:
  // Fails, naming the kinds it opens for, unless it was handed exactly one of them.
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  std::vector<std::string> kinds_;
};

// The factory of a class opened by kind: one of `kinds` as its one argument.
FeatureViewFactory kind_placeholder(std::vector<std::string> kinds);

}  // namespace court::common
