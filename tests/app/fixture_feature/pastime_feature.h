// The fixture feature "pastime", built as docs/adding-a-feature.md says: one table
// read into records, one layout, one view, one registration entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/feature_registry.h"
#include "common/notation.h"
#include "common/table_binding.h"
#include "common/view.h"

namespace court::fixture::pastime {

// One row of pastime_reward.
struct PastimeReward {
  int32_t id = 0;
  std::vector<common::ItemCount> reward;
  std::string desc;
  int line = 0;
};

const common::TableBinding<PastimeReward>& pastime_reward_binding();

inline constexpr std::string_view kRewardLayout = "res/ui/pastime/pastime_reward";

// The reward panel: the first reward of the first row (its item id, its words).
class PastimeRewardView : public common::View {
 public:
  static constexpr std::string_view kClass = "PastimeRewardView";

  // `context` must outlive the view.
  PastimeRewardView(common::FeatureContext& context, std::string class_name, std::vector<std::string> args);

 protected:
  // Reads the table and builds the layout on every open; a bad cell or a missing
  // control fails the open with its position.
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  common::FeatureContext& context_;
};

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::fixture::pastime
