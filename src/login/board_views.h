// The notice board (`res/ui/login/login_notice_view`, one notice a page) and the user
// agreement (`res/ui/login/user_proto_view`), both over the login scene.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/feature_registry.h"
#include "common/layout.h"
#include "common/view.h"
#include "engine/widgets.h"
#include "service/game_service.h"

namespace court::login {

inline constexpr std::string_view kNoticeLayout = "res/ui/login/login_notice_view";
inline constexpr std::string_view kAgreementLayout = "res/ui/login/user_proto_view";
inline constexpr std::string_view kAgreementWindow = "win_UserProtoView";
// The device-storage key of the agreement version the player accepted.
inline constexpr std::string_view kAcceptedAgreementKey = "agreement.accepted_version";

// The body and the agreement text: font 22, wrapped at 654 px, centred in the 694 px
// scroll area.
struct BoardMetrics {
  static constexpr int kBodyFont = 22;
  static constexpr double kBodyWidth = 654;
  static constexpr double kInnerWidth = 694;
  static constexpr double kNoticeHeight = 310;
  static constexpr double kAgreementHeight = 350;
  static constexpr double kBodyTop = 40;     // below the inner area's top: the title band
  static constexpr double kBodyBottom = 50;  // above its bottom: the signer and the date
  static constexpr double kTitleFromTop = 18;
  static constexpr double kNameFromBottom = 33.5;
  static constexpr double kDateFromBottom = 9.6;
};

// What the two screens need of the client beyond the feature context.
struct BoardHooks {
  int utc_offset_minutes = 0;  // the device's zone: dates show in local time
  std::function<void(const std::string&)> message;
  // Where the accepted agreement version is kept (device storage).
  std::function<std::optional<std::string>(std::string_view key)> device_get;
  std::function<void(std::string_view key, const std::string& value)> device_set;
};

// The height of a text at the body's font, wrapped at the body's width.
double body_height(std::string_view text);

class LoginNoticeView final : public common::View {
 public:
  static constexpr std::string_view kClass = "LoginNoticeView";
  explicit LoginNoticeView(common::FeatureContext& context);

  const common::LayoutResult& layout() const { return tree_; }
  // 0-based page on show, and the number of notices (none before the answer).
  size_t page() const { return page_; }
  size_t pages() const { return notices_.size(); }
  bool loaded() const { return loaded_; }
  engine::GUIText* body() const { return body_; }

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  void show_page(size_t page);
  void turn(int by);

  common::FeatureContext& context_;
  common::LayoutResult tree_;
  std::vector<service::BoardNotice> notices_;
  size_t page_ = 0;
  bool loaded_ = false;
  engine::GUIScrollView* info_ = nullptr;
  engine::Node* page_group_ = nullptr;
  engine::Node* empty_ = nullptr;
  engine::GUIText* title_ = nullptr;
  engine::GUIText* name_ = nullptr;
  engine::GUIText* date_ = nullptr;
  engine::GUIText* page_num_ = nullptr;
  engine::GUIButton* left_ = nullptr;
  engine::GUIButton* right_ = nullptr;
  engine::GUIText* body_ = nullptr;
};

// The agreement of the client's region in one scroll area; btn_ok accepts the version
// shown (kept on the device) and closes.
class UserProtoView final : public common::View {
 public:
  static constexpr std::string_view kClass = "UserProtoView";
  explicit UserProtoView(common::FeatureContext& context);

  const common::LayoutResult& layout() const { return tree_; }
  std::optional<int64_t> version() const { return version_; }
  engine::GUIText* text() const { return text_; }

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;

 private:
  common::FeatureContext& context_;
  common::LayoutResult tree_;
  std::optional<int64_t> version_;
  engine::GUIText* text_ = nullptr;
};

// Whether a device that accepted `accepted` (none: never) must be shown `current`.
bool agreement_due(const std::optional<std::string>& accepted, int64_t current);

void register_board(common::FeatureRegistry& registry);

}  // namespace court::login
