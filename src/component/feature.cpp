// What the shared dialogs declare.
#include "component/feature.h"

#include <string>

#include "component/attr_info_show_view.h"

namespace court::component {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("component")
      .layout(std::string(AttrInfoShowView::kModule))
      // Opened by the screens that show attributes, with the values they hand it.
      .view(std::string(AttrInfoShowView::kClass));
}

}  // namespace court::component
