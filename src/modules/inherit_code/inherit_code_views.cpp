// The inherit-code screens: what each control does.
#include "modules/inherit_code/inherit_code_views.h"

#include <memory>

#include "common/view_parts.h"
#include "engine/scene.h"
#include "modules/inherit_code/inherit_rules.h"

namespace court::modules::inherit_code {

using engine::Node;

// ---- InheritPopup -------------------------------------------------------------------

InheritPopup::InheritPopup(InheritCodeManager& manager, const common::WordSource& words,
                           common::LayoutLibrary& layouts, std::string_view class_name, std::string_view module)
    : common::View(std::string(class_name), {}), manager_(manager), words_(words), layouts_(layouts), module_(module) {
  // Set once for all the screens built on this base, so that taps do not fall through to what lies
  // under the popup.
  set_modal(true);
}

// Runs the subclass's bind before the tree joins the scene, so a missing control fails the build
// with nothing added. The steps depend on each other: the controls need the created tree, and the
// wrapper takes the root only once every check has passed.
Result<Node*> InheritPopup::build(engine::Scene& scene) {
  auto layout = layouts_.load(module_);
  if (!layout.ok()) return layout.error();
  tree_ = (*layout)->create();
  common::Controls c(**layout, tree_);
  Node* close_btn = c.require({"btn_close"});
  if (auto st = bind(c); !st.ok()) return st.error();
  // A control that is not found shows up in the controls' status, so the close button is wired
  // only after this check.
  if (!c.status().ok()) return c.status().error();
  on_tap(close_btn, [this] { close(); });
  auto wrapper = std::make_shared<Node>(class_name());
  wrapper->add_child(tree_.root);
  return &scene.add(std::move(wrapper));
}

void InheritPopup::on_tap(Node* node, std::function<void()> fn) {
  // A null node is passed over, so nothing is wired and nothing fails.
  if (!node) return;
  node->set_on_tap([fn = std::move(fn)](Node&) { fn(); });
}

void InheritPopup::refuse(service::Reason reason) const {
  // The word key is "reason." followed by the service's name for the reason, so a reason the
  // service adds needs a word under that key.
  manager_.message(words_.word("reason." + std::string(service::reason_name(reason))));
}

// ---- InheritCodeView ----------------------------------------------------------------

InheritCodeView::InheritCodeView(InheritCodeManager& manager, const common::WordSource& words,
                                 common::LayoutLibrary& layouts)
    : InheritPopup(manager, words, layouts, kClass, kHubLayout) {}

Status InheritCodeView::bind(common::Controls& c) {
  Node* issue = c.require({"node_public", "btn_public"});
  Node* check = c.require({"node_check", "btn_check"});
  check_row_ = c.require({"node_check"});
  // Checked before the first use of the row, since the pointers count only if all three lookups
  // succeeded.
  if (!c.status().ok()) return c.status();
  busy_ = false;
  // The view row shows only while the player holds a valid pair.
  check_row_->set_visible(false);
  // A refused answer leaves the row hidden without a message, as the player asked for nothing yet.
  // The callback is wrapped in while_open because it uses this view's members and the answer may
  // come after the popup has closed.
  manager_.current(while_open([this](const service::Answer<service::CurrentInheritCode>& a) {
    if (a.ok()) check_row_->set_visible(a.value().pair.has_value());
  }));
  // The manager has room for one listener, so binding another hub takes this one's place.
  manager_.on_issued(while_open([this] { check_row_->set_visible(true); }));
  on_tap(issue, [this] {
    auto st = manager_.open(std::make_unique<InheritCodePublicView>(manager_, words_, layouts_));
    if (!st.ok()) manager_.message(st.error().message);
  });
  on_tap(check, [this] {
    if (busy_) return;
    // Set before the request and cleared in its answer, so quick taps cannot stack several check
    // popups.
    busy_ = true;
    // Asked each time: the pair the service holds now, never one remembered here.
    manager_.current(while_open([this](const service::Answer<service::CurrentInheritCode>& a) {
      // Cleared ahead of the early returns, so the button works again after a refusal or an empty
      // answer too.
      busy_ = false;
      if (!a.ok()) return refuse(a.reason());
      if (!a.value().pair) {
        // The pair may have gone since the row was shown; hiding the row brings it back in line
        // with the service.
        check_row_->set_visible(false);
        return manager_.message(words_.word(kNoPair));
      }
      // The popup gets its own copy of the pair and does not depend on the answer living on.
      auto st = manager_.open(std::make_unique<InheritCodeCheckView>(manager_, words_, layouts_, *a.value().pair));
      if (!st.ok()) manager_.message(st.error().message);
    }));
  });
  return Status::success();
}

// ---- InheritCodePublicView ----------------------------------------------------------

InheritCodePublicView::InheritCodePublicView(InheritCodeManager& manager, const common::WordSource& words,
                                             common::LayoutLibrary& layouts)
    : InheritPopup(manager, words, layouts, kClass, kPublicLayout) {}

Status InheritCodePublicView::bind(common::Controls& c) {
  Node* cancel = c.require({"btn_close_2"});
  Node* confirm = c.require({"btn_confirm"});
  if (!c.status().ok()) return c.status();
  busy_ = false;
  on_tap(cancel, [this] { close(); });
  on_tap(confirm, [this] {
    if (busy_) return;
    // Without this guard a second tap would ask for another pair while the first request is still
    // out.
    busy_ = true;
    manager_.issue(while_open([this](const service::Answer<service::InheritPair>& a) {
      busy_ = false;
      if (!a.ok()) return refuse(a.reason());  // the pair valid before stays valid
      // This view keeps running after it closes. The open below sweeps it into retired_ without
      // destroying it, so manager_, words_ and layouts_ stay usable to the end of the handler.
      close();
      auto st = manager_.open(std::make_unique<InheritCodeConfirmView>(manager_, words_, layouts_, a.value()));
      if (!st.ok()) manager_.message(st.error().message);
    }));
  });
  return Status::success();
}

// ---- InheritPairView ----------------------------------------------------------------

InheritPairView::InheritPairView(InheritCodeManager& manager, const common::WordSource& words,
                                 common::LayoutLibrary& layouts, std::string_view class_name, std::string_view module,
                                 service::InheritPair pair)
    : InheritPopup(manager, words, layouts, class_name, module), pair_(std::move(pair)) {}

Status InheritPairView::bind(common::Controls& c) {
  auto* id = c.require<engine::GUIText>({"txt_inherit_id"});
  auto* code = c.require<engine::GUIText>({"txt_inherit_code"});
  if (!c.status().ok()) return c.status();
  // Shown as the service returned them, and never printed in a tree or a transcript.
  id->set_secret(true);
  code->set_secret(true);
  // The text goes in after both boxes are marked secret, so neither value ever sits in an unmarked
  // box.
  id->set_text(pair_.inherit_id);
  code->set_text(pair_.code);
  return Status::success();
}

// ---- InheritCodeInheritView ---------------------------------------------------------

InheritCodeInheritView::InheritCodeInheritView(InheritCodeManager& manager, const common::WordSource& words,
                                               common::LayoutLibrary& layouts)
    : InheritPopup(manager, words, layouts, kClass, kInheritLayout) {}

Status InheritCodeInheritView::bind(common::Controls& c) {
  Node* id_frame = c.require({"img_inherit_id"});
  Node* code_frame = c.require({"img_inherit_code"});
  Node* confirm = c.require({"btn_confirm"});
  if (!c.status().ok()) return c.status();
  busy_ = false;
  // Room for blanks the player may type around the value; they are dropped on sending.
  id_ = &common::lay_edit_box(*id_frame, {.max_length = kIdDigits + 8, .font_size = 24});
  // 12 characters of code and 8 spare make 20; the ID box above takes 10 + 8 = 18. Only the code
  // box is marked secret.
  code_ = &common::lay_edit_box(*code_frame, {.max_length = kCodeChars + 8, .font_size = 24, .secret = true});
  on_tap(confirm, [this] {
    if (busy_) return;
    // Set before the call because redeem can answer at once when there is no session; set
    // afterwards, it would overwrite the callback's reset and block the button.
    busy_ = true;
    // redeem makes its own trimmed copies of both values before it returns, so later typing does
    // not change what was sent.
    const bool sent = manager_.redeem(
        id_->value(), code_->value(), while_open([this](const service::Answer<service::RedeemInheritReply>& a) {
          busy_ = false;
          if (!a.ok()) {
            // The ID stays for another attempt; only the code has to be typed again.
            code_->set_value("");
            return refuse(a.reason());
          }
          close();
          auto st = manager_.open(std::make_unique<InheritCodeIneritSuccessView>(manager_, words_, layouts_));
          if (!st.ok()) manager_.message(st.error().message);
        }));
    // False means a field was empty and the callback will not run, so the flag is cleared here
    // instead.
    if (sent) return;
    busy_ = false;
    manager_.message(words_.word(kEmptyEntry));
  });
  return Status::success();
}

void InheritCodeInheritView::before_close() {
  // The box exists only once bind has laid it, so the pointer may still be null here.
  if (code_) code_->set_value("");  // closing takes the typed code with it
}

// ---- InheritCodeIneritSuccessView ---------------------------------------------------

InheritCodeIneritSuccessView::InheritCodeIneritSuccessView(InheritCodeManager& manager,
                                                           const common::WordSource& words,
                                                           common::LayoutLibrary& layouts)
    : InheritPopup(manager, words, layouts, kClass, kSuccessLayout) {}

Status InheritCodeIneritSuccessView::bind(common::Controls& c) {
  Node* confirm = c.require({"btn_confirm"});
  if (!c.status().ok()) return c.status();
  // A second way out beside the btn_close that build wires; both just close the popup.
  on_tap(confirm, [this] { close(); });
  return Status::success();
}

}  // namespace court::modules::inherit_code
