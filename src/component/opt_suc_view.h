// OptSucView: the operation-succeeded popup (`res/ui/component/opt_suc_view`) with
// its attribute-change rows (`res/ui/component/opt_suc_attr_item`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "common/figure_composition.h"
#include "common/layout.h"
#include "common/view.h"

namespace court::component {

enum class OptOperation { facelift, makeup, craft, item_stepup, hero_stepup, inherit, levelup, breach, awake };

// "facelift", "makeup", "craft", "item_stepup", "hero_stepup", "inherit", "levelup",
// "breach", "awake".
std::string_view operation_name(OptOperation op);
std::optional<OptOperation> parse_operation(std::string_view name);

struct AttrChange {
  int attr_id = 0;  // 1..14
  int64_t before = 0;
  int64_t after = 0;
};

// A role's look or an NPC id.
using FigureSpec = std::variant<common::RoleLook, int>;

struct OptSucSpec {
  OptOperation op = OptOperation::craft;
  std::string item_frame;     // the card's icon (an item)
  std::string fashion_frame;  // craft of a fashion item: shown in node_fashion
  std::string name;           // the item's or the hero's name
  int hero_level = 0;
  std::optional<FigureSpec> figure;
  std::vector<AttrChange> changes;
};

class OptSucView : public common::View {
 public:
  static constexpr std::string_view kClass = "OptSucView";
  static constexpr std::string_view kModule = "res/ui/component/opt_suc_view";
  static constexpr std::string_view kRowModule = "res/ui/component/opt_suc_attr_item";
  static constexpr int kRowsPerColumn = 5;
  // The figure's scale in node_shape: the whole figure above the tap hint.
  static constexpr double kFigureScale = 0.48;

  // An attribute outside 1..14 is an error.
  static Status check(const OptSucSpec& spec);

  OptSucView(const common::Layout& layout, const common::Layout& row_layout, common::FigureComposition& figures,
             OptSucSpec spec);

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  const common::Layout& layout_;
  const common::Layout& row_layout_;
  common::FigureComposition& figures_;
  OptSucSpec spec_;
};

}  // namespace court::component
