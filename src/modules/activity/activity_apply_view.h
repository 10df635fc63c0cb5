// ActivityApplyView: one join prompt, asked in the shared confirm box with the
// activity's picture; OK opens the prompt's window through the router.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/feature_registry.h"
#include "common/view.h"
#include "modules/activity/activity_cfg.h"

namespace court::modules::activity {

class ActivityApplyView final : public common::View {
 public:
  static constexpr std::string_view kClass = "ActivityApplyView";
  // The picture of a prompt: this prefix and its `img` as written.
  static constexpr std::string_view kImagePrefix = "activity_apply_img_";

  // Opened with the prompt's id as its one argument (win_ActivityApplyView_4);
  // `answered` runs once the player has answered.
  ActivityApplyView(common::FeatureContext& context, std::vector<std::string> args,
                    std::function<void()> answered = {});

 private:
  Result<engine::Node*> build(engine::Scene& scene) override;
  void before_close() override;

  common::FeatureContext& context_;
  std::function<void()> answered_;
  common::View* box_ = nullptr;
};

}  // namespace court::modules::activity
