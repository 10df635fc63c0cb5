// The run-time words of the login screens in each region: refusal reasons, update
// stages, version captions. Layout words live in the string tables instead.
#pragma once

#include <string>
#include <string_view>

#include "base/region.h"
#include "platform/login_update_mgr.h"
#include "service/game_service.h"

namespace court::login {

enum class LoginText {
  empty_name,       // the account field is empty
  empty_password,   // the password field is empty
  no_zone,          // the zone strip when the service offers no zone
  update_checking,  // node_update's progress text while the version is checked
  update_loading,   // node_update's progress text while files download
  update_done,      // the update ended
  update_failed,    // the update failed
  update_retry,     // the message for a failed update: tap the bar to run it again
  version_current,  // caption before the current version
  version_newest,   // caption before the newest version
};

std::string_view login_text(Region region, LoginText text);
// The words of a refusal, for an error line (at most 7 characters).
std::string_view reason_text(Region region, service::Reason reason);
// The update screen's progress text for a report ("正在下载 45%").
std::string update_progress_text(Region region, const platform::UpdateProgress& progress);
// node_update's progress text for a report: the stage's words.
std::string_view update_stage_text(Region region, platform::UpdateStage stage);

}  // namespace court::login
