// The real-name form, the under-18 notice and the play-time reminders of an
// under-18 player.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/feature_registry.h"
#include "common/item_display.h"
#include "common/layout.h"
#include "common/view.h"
#include "engine/scheduler.h"
#include "engine/widgets.h"
#include "service/game_service.h"

namespace court::modules::health_game {

inline constexpr std::string_view kIdentityLayout = "res/ui/login/login_identity_cfm_view";
inline constexpr std::string_view kIdentitySuccessLayout = "res/ui/login/login_identity_cfm_success_view";
inline constexpr std::string_view kIdentityWindow = "win_HealthGameIdentityCfmView";
inline constexpr std::string_view kSuccessWindow = "win_HealthGameIdentityCfmSuccessView";

// Words shown outside the layouts.
inline constexpr std::string_view kEmptyEntry = "health.empty_entry";
inline constexpr std::string_view kAdultVerified = "health.adult_verified";
inline constexpr std::string_view kRemind = "health.remind";  // "{hours}"
std::vector<std::string> health_word_keys();

// What the views need of the client beyond the feature context.
struct HealthGameHooks {
  // The login's session; none: nobody is logged in, the form sends nothing.
  std::function<std::optional<service::Session>()> session;
  std::function<void(const std::string&)> message;
  // A verification went through (the offer ends; under 18: the reminders start).
  std::function<void(bool under_18)> verified;
};

// The real-name form over the current scene. Opens only when asked (a tap on a
// btn_identity_cfm); closing it sends nothing.
class HealthGameIdentityCfmView final : public common::View {
 public:
  static constexpr std::string_view kClass = "HealthGameIdentityCfmView";
  explicit HealthGameIdentityCfmView(common::FeatureContext& context);

  engine::GUIEditBox* name_box() const { return name_; }
  engine::GUIEditBox* number_box() const { return number_; }
  const common::LayoutResult& layout() const { return tree_; }

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  void commit();
  // Keeps the form and the name; the number goes.
  void refuse(const std::string& words);
  void message(const std::string& words) const;

  common::FeatureContext& context_;
  common::LayoutResult tree_;
  engine::GUIEditBox* name_ = nullptr;
  engine::GUIEditBox* number_ = nullptr;
  bool busy_ = false;
};

// The under-18 notice: its fixed text and btn_cfm, which closes it.
class HealthGameIdentityCfmSuccessView final : public common::View {
 public:
  static constexpr std::string_view kClass = "HealthGameIdentityCfmSuccessView";
  explicit HealthGameIdentityCfmSuccessView(common::FeatureContext& context);
  const common::LayoutResult& layout() const { return tree_; }

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  common::FeatureContext& context_;
  common::LayoutResult tree_;
};

// The play-time reminders: while an under-18 player is in the world, a message at
// each full hour of play on the scheduler's clock. No screen of its own.
class HealthGameRemindView {
 public:
  static constexpr std::string_view kClass = "HealthGameRemindView";
  static constexpr int64_t kIntervalMs = 60 * 60 * 1000;
  HealthGameRemindView(engine::Scheduler& scheduler, const common::WordSource& words,
                       std::function<void(const std::string&)> message);
  ~HealthGameRemindView();
  HealthGameRemindView(const HealthGameRemindView&) = delete;
  HealthGameRemindView& operator=(const HealthGameRemindView&) = delete;

  // Starts counting the hours of play from now (again from zero after stop()).
  void start();
  void stop();
  bool running() const { return timer_.has_value(); }

 private:
  engine::Scheduler& scheduler_;
  const common::WordSource& words_;
  std::function<void(const std::string&)> message_;
  std::optional<engine::TimerId> timer_;
  int hours_ = 0;
};

}  // namespace court::modules::health_game
