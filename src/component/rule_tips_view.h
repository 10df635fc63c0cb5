// RuleTipsView: the rules panel (`res/ui/component/rule_tips_view`) showing a row of
// the rules data `rule_tips` (id, title, text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/layout.h"
#include "common/table_binding.h"
#include "common/view.h"

namespace court::component {

struct RuleTipsData {
  int32_t id = 0;
  std::string title;  // empty: the panel keeps "提示"
  std::string text;   // plain text, line breaks kept
  int line = 0;
};

const common::TableBinding<RuleTipsData>& rule_tips_binding();

class RuleTipsView : public common::View {
 public:
  static constexpr std::string_view kClass = "RuleTipsView";
  static constexpr std::string_view kModule = "res/ui/component/rule_tips_view";
  static constexpr double kTextWidth = 710;

  // The row of `id` from `rows`, or an error for an unknown id.
  static Result<RuleTipsData> find(const std::vector<RuleTipsData>& rows, int32_t id);

  RuleTipsView(const common::Layout& layout, RuleTipsData rules);

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  const common::Layout& layout_;
  RuleTipsData rules_;
};

}  // namespace court::component
