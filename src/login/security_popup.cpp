// The account-security popups' opener and their shared base.
#include "login/security_popup.h"

#include <algorithm>

#include "common/view_parts.h"
#include "i18n/words.h"
#include "login/login_texts.h"
#include "login/security_views.h"

namespace court::login {

using engine::GUIButton;
using engine::GUIEditBox;
using engine::Node;

// Opens the account-security popups, owns them and gives them their common steps. SecurityPopups
// takes a view into its list once it has opened, and passes messages and confirmations to the
// hooks. SecurityPopup loads the layout, lets bind() wire the controls, and reports back through
// its owner: a failure empties the secret boxes and leaves the popup open, an acceptance closes
// it.
std::vector<std::string> security_word_keys() {
  std::vector<std::string> keys;
  for (std::string_view k : {kPasswordMismatch, kEmptyEntry, kCodeSent, kPhoneBound, kEmailBound, kPasswordChanged,
                             kPasswordReset, kFindAccepted, kOfferFindPassword, kOfferForgetPassword, kCodeWait}) {
    keys.emplace_back(k);
  }
  return keys;
}

// ---- SecurityPopups -----------------------------------------------------------------

SecurityPopups::SecurityPopups(common::LayoutLibrary& layouts, service::GameService& service,
                               const common::WordSource& words, engine::Scene& scene, SecurityHooks hooks)
    : layouts_(layouts), service_(service), words_(words), scene_(scene), hooks_(std::move(hooks)) {}

// Closing here, before the members are destroyed, lets each popup's closing steps still reach its
// owner.
SecurityPopups::~SecurityPopups() {
  for (auto& v : open_) v->close();
}


void SecurityPopups::sweep() {
  // A popup that closes in its own handler often opens the next one from there: its
  // tree (and the handler running) must outlive that call. Closed popups wait one
  // opening before they go.
  retired_.clear();
  for (auto& v : open_) {
    // With a closed popup A and an open popup B, A moves to retired_ and leaves a null pointer in
    // its old place.
    if (!v->is_open()) retired_.push_back(std::move(v));
  }
  // The null entries must go, because top() and the destructor dereference every entry unchecked.
  open_.erase(std::remove(open_.begin(), open_.end(), nullptr), open_.end());
}

Status SecurityPopups::open(std::unique_ptr<common::View> view) {
  sweep();
  // A view that fails to open never enters the list and is destroyed on return.
  if (auto st = view->open(scene_); !st.ok()) return st;
  open_.push_back(std::move(view));
  return Status::success();
}

// Searches from the newest entry back. Closed popups stay in the list until the next sweep(), so
// the last entry need not be the open one.
common::View* SecurityPopups::top() const {
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    if ((*it)->is_open()) return it->get();
  }
  return nullptr;
}

void SecurityPopups::message(std::string_view key) const { message_words(words_.word(key)); }

void SecurityPopups::message_words(const std::string& words) const {
  if (hooks_.message) hooks_.message(words);
}

// Without a confirm hook the action runs at once, as if the player had agreed.
void SecurityPopups::confirm(const std::string& words, std::function<void()> on_ok) const {
  if (hooks_.confirm) {
    hooks_.confirm(words, std::move(on_ok));
  } else {
    on_ok();
  }
}

Status SecurityPopups::open_change_password(const service::Session& account) {
  return open(std::make_unique<LoginChangePswView>(*this, account));
}
Status SecurityPopups::open_reset_password(const std::string& account_name) {
  return open(std::make_unique<LoginResetPwdView>(*this, account_name));
}
Status SecurityPopups::open_bind_phone(const service::Session& account) {
  return open(std::make_unique<LoginBindPhoneView>(*this, account));
}
Status SecurityPopups::open_bind_email(const service::Session& account) {
  return open(std::make_unique<LoginBindEmailView>(*this, account));
}
Status SecurityPopups::open_find_password(const std::string& account_name) {
  return open(std::make_unique<LoginFindPwdView>(*this, account_name));
}
Status SecurityPopups::open_forget_password(const std::string& account_name) {
  return open(std::make_unique<LoginForgetPwdView>(*this, account_name));
}

// ---- SecurityPopup ------------------------------------------------------------------

SecurityPopup::SecurityPopup(SecurityPopups& owner, std::string class_name, std::string_view module)
    : common::View(std::move(class_name), {}), owner_(owner), module_(module) {
  // No member covers the screen outside its panel: the popup's root does, so no tap
  // reaches the login scene beneath, on wide screens too.
  set_modal(true);
}

Result<Node*> SecurityPopup::build(engine::Scene& scene) {
  auto layout = owner_.layouts().load(module_);
  if (!layout.ok()) return layout.error();
  tree_ = (*layout)->create();
  // Must come before bind(), which refills the list through edit(); pointers from an earlier build
  // would refer to boxes of the replaced tree.
  secrets_.clear();
  busy_ = false;
  common::Controls c(**layout, tree_);
  if (auto st = bind(c); !st.ok()) return st.error();
  // Controls gathers lookup failures, so a missing control is reported here after bind() has run.
  // That is why on_tap() and edit() accept null.
  if (!c.status().ok()) return c.status().error();
  auto wrapper = std::make_shared<Node>(class_name());
  wrapper->add_child(tree_.root);
  return &scene.add(std::move(wrapper));
}

// Cancels a running countdown first, since its ticks write to a button of this popup.
void SecurityPopup::before_close() {
  if (countdown_ && scene()) scene()->scheduler().cancel(*countdown_);
  countdown_.reset();
  // Closing takes everything typed with it.
  for (GUIEditBox* box : secrets_) box->set_value("");
}

void SecurityPopup::on_tap(Node* node, std::function<void()> fn) {
  if (!node) return;
  node->set_touchable(true);
  node->set_on_tap([fn = std::move(fn)](Node&) { fn(); });
}

GUIEditBox* SecurityPopup::edit(Node* frame, size_t max_length, bool secret) {
  if (!frame) return nullptr;
  GUIEditBox& box = common::lay_edit_box(*frame, {.max_length = max_length, .secret = secret});
  if (secret) secrets_.push_back(&box);
  return &box;
}

// Only boxes made with secret set are emptied; a name or an address stays for the next try.
void SecurityPopup::fail(const std::string& words) {
  for (GUIEditBox* box : secrets_) box->set_value("");
  owner_.message_words(words);
}

void SecurityPopup::fail_key(std::string_view key) { fail(owner_.words().word(key)); }

void SecurityPopup::refuse(service::Reason reason) { fail(reason_text(owner_.words(), reason)); }

void SecurityPopup::accept(std::string_view key) {
  owner_.message(key);
  close();
}

void SecurityPopup::start_code_wait(GUIButton& button) {
  if (!scene()) return;
  // Saved before show() overwrites the title, so that the last tick can restore it.
  const std::string caption = button.title();
  // Shared, because show and the tick each hold a copy of the pointer; plain int copies would
  // leave the shown number unchanged.
  auto left = std::make_shared<int>(kCodeWaitSeconds);
  auto show = [this, &button, left] {
    button.set_title(i18n::fill_placeholder(owner_.words().word(kCodeWait), "seconds", std::to_string(*left)));
  };
  button.set_enabled(false);
  show();
  engine::Scheduler& scheduler = scene()->scheduler();
  countdown_ = scheduler.every(1000, while_open([this, &button, &scheduler, left, show, caption] {
    // Starting from 3, the button shows 3 at once, then 2 and 1; the third tick reaches 0 and
    // enables it again.
    if (--*left > 0) {
      show();
      return;
    }
    button.set_title(caption);
    button.set_enabled(true);
    if (countdown_) scheduler.cancel(*countdown_);
    countdown_.reset();
  }));
}

// On a mismatch this already shows the message and empties the secret boxes, so the caller only
// has to stop. Two empty entries count as equal.
bool SecurityPopup::passwords_agree(const GUIEditBox& password, const GUIEditBox& again) {
  if (password.value() == again.value()) return true;
  fail_key(kPasswordMismatch);
  return false;
}

}  // namespace court::login
