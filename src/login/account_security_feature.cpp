// Registration of the account-security popups and the account-platform panel.
#include "login/account_security_feature.h"

#include <memory>

#include "login/kesta_sdk_view.h"
#include "login/security_views.h"

namespace court::login {

namespace {

// A popup the router opens: the client's SecurityPopups drive it, the account is the
// logged-in one, or (for reset, find and forgotten password) the first argument.
template <class V>
common::FeatureViewFactory popup_factory() {
  return [](common::FeatureContext& context, const std::string& cls,
            const std::vector<std::string>& args) -> std::unique_ptr<common::View> {
    SecurityPopups* owner = context.find<SecurityPopups>();
    if (!owner) return std::make_unique<common::PlaceholderView>(cls, args);
    if constexpr (std::is_constructible_v<V, SecurityPopups&>) {
      return std::make_unique<V>(*owner);
    } else if constexpr (std::is_constructible_v<V, SecurityPopups&, service::Session>) {
      auto session = owner->hooks().session ? owner->hooks().session() : std::nullopt;
      return std::make_unique<V>(*owner, session.value_or(service::Session{}));
    } else {
      return std::make_unique<V>(*owner, args.empty() ? std::string() : args.front());
    }
  };
}

}  // namespace

void register_account_security(common::FeatureRegistry& registry) {
  registry.feature("account_security");
  for (std::string_view m : {kUserCentreLayout, kChangePswLayout, kResetPwdLayout, kBindPhoneLayout, kBindEmailLayout,
                             kFindPwdLayout, kForgetPwdLayout, kKestaLayout}) {
    registry.layout(std::string(m));
  }
  registry.view(std::string(LoginUserCentreView::kClass), popup_factory<LoginUserCentreView>())
      .view(std::string(LoginChangePswView::kClass), popup_factory<LoginChangePswView>())
      .view(std::string(LoginResetPwdView::kClass), popup_factory<LoginResetPwdView>())
      .view(std::string(LoginBindPhoneView::kClass), popup_factory<LoginBindPhoneView>())
      .view(std::string(LoginBindEmailView::kClass), popup_factory<LoginBindEmailView>())
      .view(std::string(LoginFindPwdView::kClass), popup_factory<LoginFindPwdView>())
      .view(std::string(LoginForgetPwdView::kClass), popup_factory<LoginForgetPwdView>())
      // The client opens the panel itself, over the login scene.
      .view(std::string(KestaSdkView::kClass));
  registry.words(security_word_keys());
  registry.words(kesta_word_keys());
}

}  // namespace court::login
