// The keys of the login screens' run-time words.
#include "login/login_texts.h"

#include <algorithm>
#include <string_view>

#include "i18n/words.h"

namespace court::login {

namespace {

// Turns the login screens' texts, refusal reasons and update stages into keys, and looks those
// keys up in the caller's word source. The public functions and login_word_keys() build their keys
// with the same helpers, so what is declared at registration matches what is read later. Nothing
// is stored between calls.
constexpr std::string_view kProgressKey = "update.progress";

std::string reason_key(service::Reason reason) { return "reason." + std::string(service::reason_name(reason)); }

// The switch has no default, and a value outside the enum gives an empty key. A new text needs a
// case here as well as a place before kLastLoginText.
std::string key_of(LoginText text) {
  switch (text) {
    case LoginText::empty_name: return "login.empty_name";
    case LoginText::empty_password: return "login.empty_password";
    // No chosen zone reads as the refusal that there is none to offer: one meaning.
    case LoginText::no_zone: return reason_key(service::Reason::no_zone);
    case LoginText::update_checking: return "update.checking";
    case LoginText::update_loading: return "update.downloading";
    case LoginText::update_done: return "update.done";
    case LoginText::update_failed: return "update.failed";
    case LoginText::update_retry: return "update.retry";
    case LoginText::version_current: return "update.version_current";
    case LoginText::version_newest: return "update.version_newest";
  }
  return {};
}

LoginText stage_text(platform::UpdateStage stage) {
  switch (stage) {
    case platform::UpdateStage::checking: return LoginText::update_checking;
    case platform::UpdateStage::downloading: return LoginText::update_loading;
    case platform::UpdateStage::done: return LoginText::update_done;
    case platform::UpdateStage::failed: return LoginText::update_failed;
  }
  // Reached only by a value outside the enum, which then reads as a failed update.
  return LoginText::update_failed;
}

}  // namespace

std::string login_text(const common::WordSource& words, LoginText text) { return words.word(key_of(text)); }

std::string reason_text(const common::WordSource& words, service::Reason reason) {
  return words.word(reason_key(reason));
}

std::string update_stage_text(const common::WordSource& words, platform::UpdateStage stage) {
  return login_text(words, stage_text(stage));
}

// Only the downloading stage carries a number: at percent 45 the {percent} in its words becomes
// 45. Other stages use their plain words and ignore the percent.
std::string update_progress_text(const common::WordSource& words, const platform::UpdateProgress& progress) {
  if (progress.stage != platform::UpdateStage::downloading) return update_stage_text(words, progress.stage);
  return i18n::fill_placeholder(words.word(kProgressKey), "percent", std::to_string(progress.percent));
}

// Both loops count from 0 to the last enumerator, so the enums must stay without gaps.
std::vector<std::string> login_word_keys() {
  std::vector<std::string> keys;
  for (int t = 0; t <= static_cast<int>(kLastLoginText); ++t) keys.push_back(key_of(static_cast<LoginText>(t)));
  for (int r = 0; r <= static_cast<int>(service::kLastReason); ++r) {
    keys.push_back(reason_key(static_cast<service::Reason>(r)));
  }
  keys.emplace_back(kProgressKey);
  // no_zone's key comes twice: once as a text, once as a reason.
  std::vector<std::string> once;
  // Keeps the first copy of each key and the order. The string is moved only after the search has
  // finished reading it.
  for (std::string& k : keys) {
    if (std::find(once.begin(), once.end(), k) == once.end()) once.push_back(std::move(k));
  }
  return once;
}

}  // namespace court::login
