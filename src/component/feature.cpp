// What the shared dialogs declare.
#include "component/feature.h"

#include <string>

#include "common/attr.h"
#include "component/attr_info_show_view.h"

namespace court::component {

void register_feature(common::FeatureRegistry& registry) {
  // The attribute popup names the eight main attributes.
  std::vector<std::string> names;
  for (int id = 1; id <= common::kMainAttrCount; ++id) names.push_back(common::attr_name_key(id));
  registry.feature("component")
      .words(names)
      .layout(std::string(AttrInfoShowView::kModule))
      // Opened by the screens that show attributes, with the values they hand it.
      .view(std::string(AttrInfoShowView::kClass));
}

}  // namespace court::component
