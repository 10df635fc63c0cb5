// AttrInfoShowView: the shared popup that shows the eight main attributes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/feature_registry.h"
#include "common/layout.h"
#include "common/view.h"

namespace court::component {

class AttrInfoShowView : public common::View {
 public:
  static constexpr std::string_view kClass = "AttrInfoShowView";
  static constexpr std::string_view kModule = "res/ui/component/attr_info_show_view";

  // values[n - 1] is the value of attribute n (1 hp_max ... 8 tenacity); `words`
  // give the attribute names. The layout and the words must outlive the view.
  AttrInfoShowView(const common::Layout& layout, const common::WordSource& words, std::array<int64_t, 8> values);

 protected:
  // Builds the popup over whatever the scene shows, fills row n with attribute n
  // (icon, display name, value) and binds btn_close to close(). The popup is modal:
  // a tap anywhere outside it reaches nothing behind it.
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  const common::Layout& layout_;
  const common::WordSource& words_;
  std::array<int64_t, 8> values_;
};

}  // namespace court::component
