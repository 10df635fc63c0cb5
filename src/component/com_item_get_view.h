// ComItemGetView: the items-obtained popup (`res/ui/component/com_item_get_view`).
#pragma once

#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/item_display.h"
#include "common/layout.h"
#include "common/notation.h"
#include "common/view.h"

namespace court::component {

class ComItemGetView : public common::View {
 public:
  static constexpr std::string_view kClass = "ComItemGetView";
  static constexpr std::string_view kModule = "res/ui/component/com_item_get_view";
  // Two rows of six fill node_sv without scrolling.
  static constexpr size_t kMaxGroups = 12;
  static constexpr size_t kPerRow = 6;

  // An empty list, more than kMaxGroups groups, or an id or count below 1 is an error.
  static Status check_items(const std::vector<common::ItemCount>& items);

  ComItemGetView(const common::Layout& layout, const common::ItemDisplay& display,
                 std::vector<common::ItemCount> items);

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  const common::Layout& layout_;
  const common::ItemDisplay& display_;
  std::vector<common::ItemCount> items_;
};

}  // namespace court::component
