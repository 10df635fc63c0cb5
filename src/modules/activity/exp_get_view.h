// ExpGetView: the experience-source guide, one row per source of activity_exp_get.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/feature_registry.h"
#include "common/view.h"

namespace court::modules::activity {

class ExpGetView final : public common::View {
 public:
  static constexpr std::string_view kClass = "ExpGetView";
  // The mark of the recommended source.
  static constexpr std::string_view kRecommendFrame = "activity_exp_recommend";

  ExpGetView(common::FeatureContext& context, std::vector<std::string> args)
      : View(std::string(kClass), std::move(args)), context_(context) {}

 private:
  Result<engine::Node*> build(engine::Scene& scene) override;
  common::FeatureContext& context_;
};

}  // namespace court::modules::activity
