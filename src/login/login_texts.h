// The run-time words of the login screens, by key from the region's words tables:
// refusal reasons, update stages, version captions. Layout words live in the string
// tables instead.
#pragma once

#include <string>
#include <vector>

#include "common/feature_registry.h"
#include "platform/login_update_mgr.h"
#include "service/game_service.h"

namespace court::login {

enum class LoginText {
  empty_name,       // the account field is empty
  empty_password,   // the password field is empty
  no_zone,          // the zone strip when the service offers no zone (the words of Reason::no_zone)
  update_checking,  // node_update's progress text while the version is checked
  update_loading,   // node_update's progress text while files download
  update_done,      // the update ended
  update_failed,    // the update failed
  update_retry,     // the message for a failed update: tap the bar to run it again
  version_current,  // caption before the current version
  version_newest,   // caption before the newest version
};
// The last text, for loops over every text (a new text goes before it or moves it).
inline constexpr LoginText kLastLoginText = LoginText::version_newest;

std::string login_text(const common::WordSource& words, LoginText text);
// The words of a refusal: key `reason.<reason_name>`. Those a login form can get fit
// its 7-character error line; role creation's are shown outside any layout.
std::string reason_text(const common::WordSource& words, service::Reason reason);
// The update screen's progress text for a report ("正在下载 45%": the words of
// `update.progress` with `{percent}` replaced by the number).
std::string update_progress_text(const common::WordSource& words, const platform::UpdateProgress& progress);
// node_update's progress text for a report: the stage's words.
std::string update_stage_text(const common::WordSource& words, platform::UpdateStage stage);

// Every key the functions above read, each once: what the login screens declare.
std::vector<std::string> login_word_keys();

}  // namespace court::login
