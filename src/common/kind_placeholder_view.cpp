// The placeholder of a view opened by kind.
#include "common/kind_placeholder_view.h"

#include <algorithm>
#include <memory>

namespace court::common {

// Refuses before the base class builds anything, so a wrong kind gives an error and no node. With
// kinds "1" and "2", the argument "3" gives "opens as kind 1 or 2, not (3)", and an empty argument
// list ends in "not ()".
Result<engine::Node*> KindPlaceholderView::build(engine::Scene& scene) {
  const bool known = args().size() == 1 && std::find(kinds_.begin(), kinds_.end(), args()[0]) != kinds_.end();
  if (!known) {
    std::string kinds;
    for (const std::string& k : kinds_) kinds += (kinds.empty() ? "" : " or ") + k;
    std::string given;
    for (const std::string& a : args()) given += (given.empty() ? "" : ", ") + a;
    return Error("view " + class_name() + " opens as kind " + kinds + ", not (" + given + ")");
  }
  return PlaceholderView::build(scene);
}

FeatureViewFactory kind_placeholder(std::vector<std::string> kinds) {
  // The factory keeps its own copy of the kinds, and each call copies them into the new view.
  return [kinds = std::move(kinds)](FeatureContext&, const std::string& cls,
                                    const std::vector<std::string>& args) -> std::unique_ptr<View> {
    return std::make_unique<KindPlaceholderView>(cls, args, kinds);
  };
}

}  // namespace court::common
