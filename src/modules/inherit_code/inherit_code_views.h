// The six inherit-code screens: the hub, the issue confirmation, the new-code and the
// current-code popups, the redeem popup and the inherit-success popup.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/feature_registry.h"
#include "common/layout.h"
#include "common/view.h"
#include "engine/widgets.h"
#include "modules/inherit_code/inherit_code_manager.h"
#include "service/game_service.h"

namespace court::modules::inherit_code {

// Declares the popups that issue, show and redeem an inherit pair, all built on a base that loads
// a layout and hands its controls to the subclass's bind. The hub leads either to the issue
// confirmation, and from there to the new pair, or to the pair now held; the redeem popup leads to
// the success popup. Requests and follow-up popups go through one InheritCodeManager, held by
// reference, so it must outlive the views. Screens that send on a tap use a busy flag to keep one
// such request out at a time.
inline constexpr std::string_view kHubLayout = "res/ui/inherit_code/inherit_code_view";
inline constexpr std::string_view kPublicLayout = "res/ui/inherit_code/inherit_code_public_view";
inline constexpr std::string_view kConfirmLayout = "res/ui/inherit_code/inherit_code_confirm_view";
inline constexpr std::string_view kCheckLayout = "res/ui/inherit_code/inherit_code_check_view";
inline constexpr std::string_view kInheritLayout = "res/ui/inherit_code/inherit_code_inherit_view";
inline constexpr std::string_view kSuccessLayout = "res/ui/inherit_code/inherit_code_inherit_success_view";

// What every screen of the feature shares: its layout under a wrapper named after
// the class, the frame's btn_close, and a root that takes every tap no control of
// the screen takes (no layout here has a full-screen background).
class InheritPopup : public common::View {
 public:
  InheritPopup(InheritCodeManager& manager, const common::WordSource& words, common::LayoutLibrary& layouts,
               std::string_view class_name, std::string_view module);
  // Filled by build; before that it is an empty result.
  const common::LayoutResult& layout() const { return tree_; }

 protected:
  // Finds and wires the subclass's controls. It runs inside build, before the tree is in the
  // scene, and must return the controls' status when one is missing, before using any of them.
  virtual Status bind(common::Controls& c) = 0;
  Result<engine::Node*> build(engine::Scene& scene) override;
  static void on_tap(engine::Node* node, std::function<void()> fn);
  // Turns a service refusal into the player's words and shows it through the manager's message
  // hook.
  void refuse(service::Reason reason) const;

  InheritCodeManager& manager_;
  const common::WordSource& words_;
  common::LayoutLibrary& layouts_;

 private:
  // A view, not a copy: it must point at text that outlives the popup, as the layout constants
  // above do.
  std::string_view module_;
  common::LayoutResult tree_;
};

// The hub. Its view row starts hidden, appears when the service reports a pair or one is issued,
// and hides again when a check finds none.
class InheritCodeView final : public InheritPopup {
 public:
  static constexpr std::string_view kClass = "InheritCodeView";
  InheritCodeView(InheritCodeManager& manager, const common::WordSource& words, common::LayoutLibrary& layouts);

 protected:
  Status bind(common::Controls& c) override;

 private:
  // Points into the layout's tree and is null until bind.
  engine::Node* check_row_ = nullptr;
  // Guards the check button only; the issue button sends nothing itself, it opens a popup.
  bool busy_ = false;
};

// Asks before issuing: only the confirm button sends the request. A refusal leaves the popup open
// for another try, and success replaces it with the popup showing the new pair.
class InheritCodePublicView final : public InheritPopup {
 public:
  static constexpr std::string_view kClass = "InheritCodePublicView";
  InheritCodePublicView(InheritCodeManager& manager, const common::WordSource& words, common::LayoutLibrary& layouts);

 protected:
  Status bind(common::Controls& c) override;

 private:
  bool busy_ = false;
};

// The pair on its two value boxes: the new one (with the warning) or the current one.
class InheritPairView : public InheritPopup {
 public:
  InheritPairView(InheritCodeManager& manager, const common::WordSource& words, common::LayoutLibrary& layouts,
                  std::string_view class_name, std::string_view module, service::InheritPair pair);

 protected:
  Status bind(common::Controls& c) override;

 private:
  // Taken by value and moved in, so the popup shows the pair it was opened with even if another is
  // issued later.
  service::InheritPair pair_;
};

class InheritCodeConfirmView final : public InheritPairView {
 public:
  static constexpr std::string_view kClass = "InheritCodeConfirmView";
  InheritCodeConfirmView(InheritCodeManager& manager, const common::WordSource& words, common::LayoutLibrary& layouts,
                         service::InheritPair pair)
      : InheritPairView(manager, words, layouts, kClass, kConfirmLayout, std::move(pair)) {}
};

// Differs from InheritCodeConfirmView only in its class name and layout; finding the boxes and
// filling them is shared in InheritPairView.
class InheritCodeCheckView final : public InheritPairView {
 public:
  static constexpr std::string_view kClass = "InheritCodeCheckView";
  InheritCodeCheckView(InheritCodeManager& manager, const common::WordSource& words, common::LayoutLibrary& layouts,
                       service::InheritPair pair)
      : InheritPairView(manager, words, layouts, kClass, kCheckLayout, std::move(pair)) {}
};

// Takes the typed ID and code. It stays open on an empty field or a refusal and gives way to the
// success popup once the redeem is accepted.
class InheritCodeInheritView final : public InheritPopup {
 public:
  static constexpr std::string_view kClass = "InheritCodeInheritView";
  InheritCodeInheritView(InheritCodeManager& manager, const common::WordSource& words, common::LayoutLibrary& layouts);
  // Null until bind has laid the boxes; the same holds for code_box.
  engine::GUIEditBox* id_box() const { return id_; }
  engine::GUIEditBox* code_box() const { return code_; }

 protected:
  Status bind(common::Controls& c) override;
  // Empties the code box, so a typed code does not stay behind in a closed popup.
  void before_close() override;

 private:
  engine::GUIEditBox* id_ = nullptr;
  engine::GUIEditBox* code_ = nullptr;
  bool busy_ = false;
};

// Keeps no state of its own: it is opened after an accepted redeem and only waits to be closed.
class InheritCodeIneritSuccessView final : public InheritPopup {
 public:
  static constexpr std::string_view kClass = "InheritCodeIneritSuccessView";
  InheritCodeIneritSuccessView(InheritCodeManager& manager, const common::WordSource& words,
                               common::LayoutLibrary& layouts);

 protected:
  Status bind(common::Controls& c) override;
};

}  // namespace court::modules::inherit_code
