// What the inherit-code feature declares: its six layouts, the two screens a window
// id opens (the hub and the redeem popup; the others open from them), and its words.
#include "modules/inherit_code/feature.h"

#include <memory>
#include <string>

#include "modules/inherit_code/inherit_code_views.h"

namespace court::modules::inherit_code {

namespace {

template <class V>
common::FeatureViewFactory factory() {
  return [](common::FeatureContext& context, const std::string& cls,
            const std::vector<std::string>& args) -> std::unique_ptr<common::View> {
    InheritCodeManager* manager = context.find<InheritCodeManager>();
    if (!manager) return std::make_unique<common::PlaceholderView>(cls, args);
    return std::make_unique<V>(*manager, context.words(), context.layouts());
  };
}

}  // namespace

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("inherit_code");
  for (std::string_view m : {kHubLayout, kPublicLayout, kConfirmLayout, kCheckLayout, kInheritLayout, kSuccessLayout}) {
    registry.layout(std::string(m));
  }
  registry.view(std::string(InheritCodeView::kClass), factory<InheritCodeView>())
      .view(std::string(InheritCodeInheritView::kClass), factory<InheritCodeInheritView>())
      // Opened by the screens above, with the pair they got; no window id names them.
      .view(std::string(InheritCodePublicView::kClass))
      .view(std::string(InheritCodeConfirmView::kClass))
      .view(std::string(InheritCodeCheckView::kClass))
      .view(std::string(InheritCodeIneritSuccessView::kClass))
      .words(inherit_word_keys());
}

}  // namespace court::modules::inherit_code
