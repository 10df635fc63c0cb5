// What the login screens declare.
#include "login/feature.h"

#include <string>

#include "login/login_texts.h"
#include "login/nickname_data_reader.h"

namespace court::login {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("login");
  // The road starts here: a layout that does not build must fail start-up.
  for (std::string_view m : {kLoginLayout, kUpdateLayout, kZoneBoardLayout, kZoneItemLayout, kRoleCreateLayout}) {
    registry.layout(std::string(m), common::Need::at_start);
  }
  registry.table(NicknameDataReader::binding(), common::Need::at_start);
  registry.words(login_word_keys());
  // The screens the client builds itself; the router opens them as placeholders.
  for (const char* cls : {"LoginView", "LoginUpdateView", "SelectZoneView", "RoleCreateView"}) registry.view(cls);
}

}  // namespace court::login
