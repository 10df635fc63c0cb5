// The account-security popups' algorithms.
#include "login/security_views.h"

#include "modules/account/account_rules.h"
#include "modules/account/security_rules.h"

namespace court::login {

using engine::GUIButton;
using engine::GUIEditBox;
using engine::GUIText;
using engine::Node;
using service::Accepted;
using service::CodePurpose;
namespace rules = modules::account;

namespace {

// The input limits come from the same account rules the checks below use, so a changed rule moves
// the box and the check together.
constexpr size_t kCodeBox = rules::kCodeDigits;
constexpr size_t kNameBox = rules::kNameMax;
constexpr size_t kPasswordBox = rules::kPasswordMax;

// True as soon as one box holds nothing. The pointers are dereferenced unchecked, so it is called
// only from tap handlers, which run once bind() has filled them.
bool any_empty(std::initializer_list<const GUIEditBox*> boxes) {
  for (const GUIEditBox* b : boxes) {
    if (b->value().empty()) return true;
  }
  return false;
}

}  // namespace

// ---- User centre ----------------------------------------------------------------------

LoginUserCentreView::LoginUserCentreView(SecurityPopups& owner)
    : SecurityPopup(owner, std::string(kClass), kUserCentreLayout) {}

// Takes the session once, at opening, and hands that copy to each popup opened from here; a later
// change of login is not picked up. Without a session, or without the hook that supplies one,
// binding fails, which is why the handlers may dereference account_ unchecked.
Status LoginUserCentreView::bind(common::Controls& c) {
  account_ = owner_.hooks().session ? owner_.hooks().session() : std::nullopt;
  if (!account_) return Error("LoginUserCentreView: nobody is logged in");
  auto* name = c.require<GUIText>({"lb_account"});
  Node* bind_phone = c.require({"btn_bind_phone"});
  Node* change_pwd = c.require({"btn_change_pwd"});
  Node* change_acct = c.require({"btn_change_acct"});
  Node* close_button = c.require({"btn_close"});
  // Has to come before the first use of name, which is not usable when its control is missing from
  // the layout.
  if (!c.status().ok()) return c.status();
  // Anchored at its left edge: a long name grows to the right, the caption stays.
  name->set_text(account_->account_name);
  on_tap(bind_phone, [this] { (void)owner_.open_bind_phone(*account_); });
  on_tap(change_pwd, [this] { (void)owner_.open_change_password(*account_); });
  // With no log_out hook set, the tap just closes the popup.
  on_tap(change_acct, [this] {
    close();
    if (owner_.hooks().log_out) owner_.hooks().log_out();
  });
  on_tap(close_button, [this] { close(); });
  return Status::success();
}

// ---- Change password ------------------------------------------------------------------

LoginChangePswView::LoginChangePswView(SecurityPopups& owner, service::Session account)
    : SecurityPopup(owner, std::string(kClass), kChangePswLayout), account_(std::move(account)) {}

Status LoginChangePswView::bind(common::Controls& c) {
  // The frame names say nothing of their roles: Image_9_0_0 takes the current password, Image_9_0
  // the new one and Image_9 its repeat. Swapping the first two would send the passwords in each
  // other's place.
  current_ = edit(c.require({"Image_9_0_0"}), kPasswordBox, true);
  password_ = edit(c.require({"Image_9_0"}), kPasswordBox, true);
  again_ = edit(c.require({"Image_9"}), kPasswordBox, true);
  on_tap(c.require({"btn_cancel"}), [this] { close(); });
  on_tap(c.require({"btn_ok"}), [this] { submit(); });
  // One check at the end is enough: on_tap() ignores a null node, and the controls collect the
  // failure of any missing name until it is read here.
  return c.status();
}

void LoginChangePswView::submit() {
  if (busy_) return;
  // The checks run from cheapest to most specific, and each one stops before a request is made.
  // The current password is only tested for being empty; whether it is right is for the service to
  // say.
  if (any_empty({current_, password_, again_})) return fail_key(kEmptyEntry);
  if (!passwords_agree(*password_, *again_)) return;
  if (auto bad = rules::check_password(password_->value())) return refuse(*bad);
  service::ChangePasswordRequest r{account_.token, current_->value(), password_->value()};
  // Built on while_open() rather than answered(), because answered() ends at the refusal and this
  // one needs the reason again for a further step.
  owner_.service().change_password(r, while_open([this](const service::Answer<Accepted>& a) {
    busy_ = false;
    if (a.ok()) return accept(kPasswordChanged);
    refuse(a.reason());
    // The player may have forgotten it: offer the forgotten-password popup.
    if (a.reason() == service::Reason::wrong_credentials) {
      // The player may answer the question after this popup has closed, so the handler captures
      // the owner and a copy of the name, not this popup. The owner must outlive the question.
      SecurityPopups& owner = owner_;
      std::string name = account_.account_name;
      owner.confirm(owner.words().word(kOfferForgetPassword),
                    [&owner, name] { (void)owner.open_forget_password(name); });
    }
  }));
  busy_ = true;
}

// ---- Reset password ---------------------------------------------------------------------

LoginResetPwdView::LoginResetPwdView(SecurityPopups& owner, std::string account_name)
    : SecurityPopup(owner, std::string(kClass), kResetPwdLayout), account_name_(std::move(account_name)) {}

// Also used by the find-password popup as its second step, so the account arrives by name, with no
// session behind it, and there is no row to change it.
Status LoginResetPwdView::bind(common::Controls& c) {
  code_ = edit(c.require({"Image_9_0_0"}), kCodeBox, true);
  password_ = edit(c.require({"Image_9_0"}), kPasswordBox, true);
  again_ = edit(c.require({"Image_9"}), kPasswordBox, true);
  code_button_ = c.require<GUIButton>({"btn_code"});
  on_tap(code_button_, [this] {
    if (busy_) return;
    service::GetCodeRequest r{CodePurpose::reset_password, "", account_name_, "", ""};
    // answered() sets busy_ while the arguments are evaluated, before get_code() runs, so a
    // further tap on either button sends nothing until the answer. The countdown starts only on
    // acceptance: after a refusal the player can ask again at once.
    owner_.service().get_code(r, answered<Accepted>([this](const Accepted&) {
      owner_.message(kCodeSent);
      start_code_wait(*code_button_);
    }));
  });
  on_tap(c.require({"btn_cancel"}), [this] { close(); });
  on_tap(c.require({"btn_ok"}), [this] { submit(); });
  return c.status();
}

// The code is only tested for being empty here; a wrong one comes back as a refusal, which keeps
// the popup open for another try.
void LoginResetPwdView::submit() {
  if (busy_) return;
  if (any_empty({code_, password_, again_})) return fail_key(kEmptyEntry);
  if (!passwords_agree(*password_, *again_)) return;
  if (auto bad = rules::check_password(password_->value())) return refuse(*bad);
  service::ResetPasswordRequest r{account_name_, code_->value(), password_->value()};
  owner_.service().reset_password(r, answered<Accepted>([this](const Accepted&) {
    // A reset ends every session of the account, this client's too.
    auto now = owner_.hooks().session ? owner_.hooks().session() : std::nullopt;
    // Only a reset of the logged-in account ends the login. If "bob" is logged in and "anna" is
    // reset, this is false and bob stays; it is also false when nobody is logged in.
    const bool ours = now && now->account_name == account_name_;
    // The owner and the comparison are held in locals, so nothing after accept(), which closes the
    // popup, has to read its members.
    SecurityPopups& owner = owner_;
    accept(kPasswordReset);
    if (ours && owner.hooks().log_out) owner.hooks().log_out();
  }));
}

// ---- Bind phone ---------------------------------------------------------------------------

LoginBindPhoneView::LoginBindPhoneView(SecurityPopups& owner, service::Session account)
    : SecurityPopup(owner, std::string(kClass), kBindPhoneLayout), account_(std::move(account)) {}

// Fetches every control before using one, because the groups and the button are dereferenced
// below. The names repeat between layouts, so each is looked up under its group node.
Status LoginBindPhoneView::bind(common::Controls& c) {
  bind_group_ = c.require({"node_bind"});
  change_group_ = c.require({"node_change"});
  phone_label_ = c.require<GUIText>({"node_change", "lb_phone_num"});
  code_button_ = c.require<GUIButton>({"node_bind", "btn_code"});
  Node* phone_frame = c.require({"node_bind", "Image_9_0_0"});
  Node* password_frame = c.require({"node_bind", "Image_9_0"});
  Node* code_frame = c.require({"node_bind", "Image_9"});
  Node* cancel = c.require({"node_func", "btn_cancel"});
  Node* bind_button = c.require({"node_func", "btn_bind"});
  if (!c.status().ok()) return c.status();
  phone_ = edit(phone_frame, rules::kPhoneDigits, false);
  password_ = edit(password_frame, kPasswordBox, true);
  code_ = edit(code_frame, kCodeBox, true);
  // Neither state shows until the service says which.
  bind_group_->set_visible(false);
  // Both groups are hidden before the request goes out; hiding them afterwards could undo what
  // show() has set if the answer came during the call.
  change_group_->set_visible(false);
  // This request holds busy_ too, so the code and bind buttons send nothing until the state is
  // known. If it is refused, show() never runs and both groups stay hidden, leaving the cancel
  // button to close the popup.
  owner_.service().account_security({account_.token}, answered<service::AccountSecurity>(
                                                          [this](const service::AccountSecurity& s) { show(s); }));
  on_tap(code_button_, [this] {
    if (busy_ || bound_) return;
    // The code row is left out of this test, since the player has no code yet; submit() requires
    // all three rows.
    if (any_empty({phone_, password_})) return fail_key(kEmptyEntry);
    if (auto bad = rules::check_phone(phone_->value())) return refuse(*bad);
    service::GetCodeRequest r{CodePurpose::bind_phone, account_.token, "", phone_->value(), password_->value()};
    owner_.service().get_code(r, answered<Accepted>([this](const Accepted&) {
      owner_.message(kCodeSent);
      start_code_wait(*code_button_);
    }));
  });
  on_tap(cancel, [this] { close(); });
  on_tap(bind_button, [this] {
    if (!bound_) return submit();
    // The change state has no row to type a number into: its bind button binds the
    // other way to reach the account, an e-mail address.
    SecurityPopups& owner = owner_;
    // The session is copied before close() so that opening the next popup does not depend on this
    // one.
    service::Session account = account_;
    close();
    (void)owner.open_bind_email(account);
  });
  return Status::success();
}

// Exactly one group is visible afterwards. An empty phone gives bound_ false and the bind rows;
// "138****5678" gives bound_ true and the change group. bound_ also decides what the bind button
// does from then on.
void LoginBindPhoneView::show(const service::AccountSecurity& security) {
  bound_ = !security.phone.empty();
  bind_group_->set_visible(!bound_);
  change_group_->set_visible(bound_);
  // The number as the service masked it ("138****5678"), within the label's 11 characters.
  if (bound_) phone_label_->set_text(security.phone);
}

// Reached from the bind button only while bound_ is false. The number is checked again because the
// row stays editable after the code was requested.
void LoginBindPhoneView::submit() {
  if (busy_) return;
  if (any_empty({phone_, password_, code_})) return fail_key(kEmptyEntry);
  if (auto bad = rules::check_phone(phone_->value())) return refuse(*bad);
  service::BindPhoneRequest r{account_.token, phone_->value(), password_->value(), code_->value()};
  owner_.service().bind_phone(r, answered<Accepted>([this](const Accepted&) { accept(kPhoneBound); }));
}

// ---- Bind e-mail --------------------------------------------------------------------------

LoginBindEmailView::LoginBindEmailView(SecurityPopups& owner, service::Session account)
    : SecurityPopup(owner, std::string(kClass), kBindEmailLayout), account_(std::move(account)) {}

Status LoginBindEmailView::bind(common::Controls& c) {
  // The address is not a secret, so a refusal leaves it in place for correction, while the code is
  // cleared and must be typed again.
  email_ = edit(c.require({"Image_9_0"}), rules::kEmailMaxBytes, false);
  code_ = edit(c.require({"Image_9"}), kCodeBox, true);
  code_button_ = c.require<GUIButton>({"btn_code"});
  on_tap(code_button_, [this] {
    if (busy_) return;
    if (email_->value().empty()) return fail_key(kEmptyEntry);
    if (auto bad = rules::check_email(email_->value())) return refuse(*bad);
    // The session's token names the account here, and the address typed is where the code is to
    // go.
    service::GetCodeRequest r{CodePurpose::bind_email, account_.token, "", email_->value(), ""};
    owner_.service().get_code(r, answered<Accepted>([this](const Accepted&) {
      owner_.message(kCodeSent);
      start_code_wait(*code_button_);
    }));
  });
  on_tap(c.require({"btn_cancel"}), [this] { close(); });
  on_tap(c.require({"btn_bind"}), [this] {
    if (busy_) return;
    if (any_empty({email_, code_})) return fail_key(kEmptyEntry);
    // Repeats the check made for the code, since the address may have been edited in between, or a
    // code typed without asking for one in this popup.
    if (auto bad = rules::check_email(email_->value())) return refuse(*bad);
    service::BindEmailRequest r{account_.token, email_->value(), code_->value()};
    owner_.service().bind_email(r, answered<Accepted>([this](const Accepted&) { accept(kEmailBound); }));
  });
  return c.status();
}

// ---- Find password ------------------------------------------------------------------------

LoginFindPwdView::LoginFindPwdView(SecurityPopups& owner, std::string account_name)
    : SecurityPopup(owner, std::string(kClass), kFindPwdLayout), account_name_(std::move(account_name)) {}

Status LoginFindPwdView::bind(common::Controls& c) {
  account_ = edit(c.require({"Image_9"}), kNameBox, false);
  // The box is null when its frame is missing; the status returned at the end then reports it. The
  // name is only a starting value: the player may change it, and an empty one has to be filled in
  // before anything is sent.
  if (account_) account_->set_value(account_name_);
  on_tap(c.require({"btn_cancel"}), [this] { close(); });
  on_tap(c.require({"btn_ok"}), [this] {
    if (busy_) return;
    if (account_->value().empty()) return fail_key(kEmptyEntry);
    // A copy of what was sent. If the row is edited while the request is on its way, the reset
    // dialog still opens for the account the service accepted, not for the newer text.
    const std::string name = account_->value();
    owner_.service().find_password({name}, answered<Accepted>([this, name](const Accepted&) {
      // The recovery is taken up: the reset dialog resets that account by its binding.
      SecurityPopups& owner = owner_;
      // Closes this popup before the reset dialog opens, so the dialog replaces it instead of
      // lying on top.
      accept(kFindAccepted);
      (void)owner.open_reset_password(name);
    }));
  });
  return c.status();
}

// ---- Forgotten password -------------------------------------------------------------------

LoginForgetPwdView::LoginForgetPwdView(SecurityPopups& owner, std::string account_name)
    : SecurityPopup(owner, std::string(kClass), kForgetPwdLayout), account_name_(std::move(account_name)) {}

Status LoginForgetPwdView::bind(common::Controls& c) {
  account_ = edit(c.require({"Image_9_0_1_0"}), kNameBox, false);
  // The row takes either a phone number or an e-mail address, so it has the e-mail limit and
  // neither format check is run on it; the service judges the entry.
  entry_ = edit(c.require({"Image_9_0_1"}), rules::kEmailMaxBytes, false);
  code_ = edit(c.require({"Image_9_0_0"}), kCodeBox, true);
  password_ = edit(c.require({"Image_9_0"}), kPasswordBox, true);
  again_ = edit(c.require({"Image_9"}), kPasswordBox, true);
  code_button_ = c.require<GUIButton>({"btn_code"});
  if (account_) account_->set_value(account_name_);
  on_tap(code_button_, [this] {
    if (busy_) return;
    if (any_empty({account_, entry_})) return fail_key(kEmptyEntry);
    // Nobody needs to be logged in: the account is named by the row's text as it stands at the
    // tap, not by the name handed over at opening.
    service::GetCodeRequest r{CodePurpose::recover_password, "", account_->value(), entry_->value(), ""};
    owner_.service().get_code(r, answered<Accepted>([this](const Accepted&) {
      owner_.message(kCodeSent);
      start_code_wait(*code_button_);
    }));
  });
  on_tap(c.require({"btn_cancel"}), [this] { close(); });
  on_tap(c.require({"btn_ok"}), [this] { submit(); });
  return c.status();
}

void LoginForgetPwdView::submit() {
  if (busy_) return;
  if (any_empty({account_, entry_, code_, password_, again_})) return fail_key(kEmptyEntry);
  if (!passwords_agree(*password_, *again_)) return;
  if (auto bad = rules::check_password(password_->value())) return refuse(*bad);
  // Fixed at sending, so that the answer is compared with the account that was recovered even if
  // the row has been edited meanwhile.
  const std::string name = account_->value();
  service::RecoverPasswordRequest r{name, entry_->value(), code_->value(), password_->value()};
  owner_.service().recover_password(r, answered<Accepted>([this, name](const Accepted&) {
    // A recovery ends every session of the account, this client's too.
    auto now = owner_.hooks().session ? owner_.hooks().session() : std::nullopt;
    // Compares with the name that was sent, not with account_name_, which only prefilled the row.
    // Opened for "anna" but sent for "bob", the popup ends the login only if bob is logged in.
    const bool ours = now && now->account_name == name;
    SecurityPopups& owner = owner_;
    accept(kPasswordReset);
    if (ours && owner.hooks().log_out) owner.hooks().log_out();
  }));
}

}  // namespace court::login
