// The account-platform panel's view: its six groups and the platform calls.
#include "login/kesta_sdk_view.h"

#include "common/view_parts.h"
#include "engine/scene.h"
#include "platform/kesta_device.h"
#include "platform/kesta_rules.h"

namespace court::login {

using engine::GUIEditBox;
using engine::GUIText;
using engine::Node;
using platform::PlatformAnswer;
using platform::PlatformFailure;
using platform::PlatformLogin;

namespace {

// Drives the panel from a kept token or a button tap to a signed-in platform account. build()
// finds the controls through bind(), then starts the automatic login or shows the first group, and
// show() makes each later change of group. Guest, Facebook, registration and account requests
// share busy_, so a second tap is ignored until failed(), signed_in() or a finished registration
// releases it; the automatic login is guarded by auto_attempt_ instead. A login passes through
// signed_in(), which keeps the new token, and finish(), which closes the panel before it hands the
// account out.
constexpr KestaGroup kGroups[] = {KestaGroup::def,   KestaGroup::reg,        KestaGroup::login,
                                  KestaGroup::guess, KestaGroup::auto_login, KestaGroup::find_psw};

std::string failure_key(PlatformFailure f) { return "platform." + std::string(platform::platform_failure_name(f)); }

}  // namespace

std::string platform_failure_text(const common::WordSource& words, PlatformFailure failure) {
  return words.word(failure_key(failure));
}

// Casts each number from 0 to kLastPlatformFailure to a failure, so the enumerators must run
// without gaps and the last constant must move when one is added.
std::vector<std::string> kesta_word_keys() {
  std::vector<std::string> keys{std::string(kKestaRegistered), std::string(kKestaRecoverySent)};
  for (int f = 0; f <= static_cast<int>(platform::kLastPlatformFailure); ++f) {
    keys.push_back(failure_key(static_cast<PlatformFailure>(f)));
  }
  return keys;
}

// The names are also the paths bind() looks up, so they must match the layout's nodes. A value
// outside the enum gives an empty name.
std::string_view kesta_group_name(KestaGroup group) {
  switch (group) {
    case KestaGroup::def: return "def_node";
    case KestaGroup::reg: return "reg_node";
    case KestaGroup::login: return "login_node";
    case KestaGroup::guess: return "guess_node";
    case KestaGroup::auto_login: return "auto_login_node";
    case KestaGroup::find_psw: return "find_psw_node";
  }
  return {};
}

KestaSdkView::KestaSdkView(KestaDeps deps, KestaExits exits)
    : common::View(std::string(kClass), {}), deps_(deps), exits_(std::move(exits)) {
  // The layout has no touch-enabled background: the view's root keeps every tap from
  // the login scene beneath.
  set_modal(true);
}

// bind() runs before anything joins the scene, so a layout with a missing control returns its
// error and leaves the scene as it was.
Result<Node*> KestaSdkView::build(engine::Scene& scene) {
  tree_ = deps_.layout.create();
  if (auto st = bind(); !st.ok()) return st.error();
  auto wrapper = std::make_shared<Node>(std::string(kClass));
  wrapper->add_child(tree_.root);
  Node& added = scene.add(std::move(wrapper));
  busy_ = false;
  guest_account_.reset();
  // Set before the token is looked at, because start_auto_login() puts its timer on this
  // scheduler.
  scheduler_ = &scene.scheduler();
  if (auto token = platform::kesta_token(deps_.device)) {
    start_auto_login(*token);
  } else {
    show(KestaGroup::def);
  }
  return &added;
}

// Looks up each control first and checks the collected status once. Until that check a pointer may
// be null, so the edit boxes are laid only after it.
Status KestaSdkView::bind() {
  common::Controls c(deps_.layout, tree_);
  for (KestaGroup g : kGroups) groups_[static_cast<int>(g)] = c.require({kesta_group_name(g)});
  backdrop_ = c.require({"bg_node"});
  guest_name_ = c.require<GUIText>({"guess_node", "user_name_bg", "user_name_label"});
  guest_password_ = c.require<GUIText>({"guess_node", "psw_bg", "psw_label"});
  Node* reg_name = c.require({"reg_node", "user_name_bg"});
  Node* reg_psw = c.require({"reg_node", "psw_bg"});
  Node* reg_cfm = c.require({"reg_node", "cfm_psw_bg"});
  Node* login_name = c.require({"login_node", "user_name_bg"});
  Node* login_psw = c.require({"login_node", "psw_bg"});
  // A missing node is skipped here and reported by the status check below, so one pass covers the
  // whole layout.
  auto on = [&](std::initializer_list<std::string_view> path, std::function<void()> fn) {
    Node* n = c.require(path);
    if (!n) return;
    n->set_touchable(true);  // the method images and the recovery text are built without
    n->set_on_tap([fn = std::move(fn)](Node&) { fn(); });
  };
  on({"def_node", "btn_fb"}, [this] { facebook_login(); });
  on({"def_node", "btn_guess"}, [this] { guest_login(); });
  on({"def_node", "btn_reg"}, [this] { show(KestaGroup::reg); });
  on({"def_node", "login_btn"}, [this] { show(KestaGroup::login); });
  on({"reg_node", "btn_ok"}, [this] { submit_register(); });
  on({"reg_node", "btn_cancel"}, [this] { show(KestaGroup::def); });
  on({"login_node", "btn_ok"}, [this] { submit_login(); });
  on({"login_node", "btn_cancel"}, [this] { show(KestaGroup::def); });
  // guest_account_ is set only once a guest login has been answered, so without one this tap does
  // nothing.
  on({"guess_node", "btn_ok"}, [this] {
    if (guest_account_) finish(*guest_account_);
  });
  on({"auto_login_node", "btn_cancel"}, [this] { cancel_auto_login(); });
  // Takes the name typed in the login form: show() clears passwords on a change of group but
  // leaves names, so it is still there.
  on({"find_psw_node", "auto_tips_label_0"}, [this] {
    deps_.platform.recover_password(login_.name ? login_.name->value() : std::string(),
                                    while_open([this](const PlatformAnswer<platform::Done>& a) {
                                      if (a.ok()) {
                                        message(deps_.words.word(kKestaRecoverySent));
                                      } else {
                                        failed(a.failure());
                                      }
                                    }));
  });
  on({"find_psw_node", "find_psw_return_btn"}, [this] { show(find_return_); });
  if (!c.status().ok()) return c.status();
  guest_password_->set_secret(true);
  const common::EditBoxSpec name{.max_length = platform::kKestaNameMax};
  const common::EditBoxSpec password{.max_length = platform::kKestaPasswordMax, .secret = true};
  reg_.name = &common::lay_edit_box(*reg_name, name);
  reg_.password = &common::lay_edit_box(*reg_psw, password);
  reg_.confirm = &common::lay_edit_box(*reg_cfm, password);
  login_.name = &common::lay_edit_box(*login_name, name);
  login_.password = &common::lay_edit_box(*login_psw, password);
  return Status::success();
}

// Remembers the group that recovery was entered from, for its return button: login to find_psw
// stores login, and showing find_psw again keeps it. A real change of group also empties the
// password boxes.
void KestaSdkView::show(KestaGroup group) {
  if (group == KestaGroup::find_psw && group_ != KestaGroup::find_psw) find_return_ = group_;
  if (group != group_) clear_passwords();
  if (group != KestaGroup::guess) {
    // The generated password shows only in guess_node, and only once.
    guest_password_->set_text("pass_word");
    guest_name_->set_text("user_name");
  }
  group_ = group;
  // Relies on the enum values being the indexes 0 to 5 of groups_, the same ones bind() filled.
  for (KestaGroup g : kGroups) groups_[static_cast<int>(g)]->set_visible(g == group);
  backdrop_->set_visible(group != KestaGroup::def);
}

// The null check lets this run before bind() has laid the boxes. Names are left alone so the
// player need not type them again.
void KestaSdkView::clear_passwords() {
  for (GUIEditBox* b : {reg_.password, reg_.confirm, login_.password}) {
    if (b) b->set_value("");
  }
}

void KestaSdkView::message(const std::string& words) {
  if (exits_.message) exits_.message(words);
}

// Serves refused requests and input that failed a local check alike. busy_ is released first, so
// the player can try again as soon as the words show.
void KestaSdkView::failed(PlatformFailure failure) {
  busy_ = false;
  clear_passwords();
  message(platform_failure_text(deps_.words, failure));
}

// Waits kAutoLoginDelayMs, then sends the token. Both callbacks carry the attempt number they
// started with: if this is attempt 1 and a cancel moves the counter to 2, neither the timer nor a
// late answer matches and both return early.
void KestaSdkView::start_auto_login(const std::string& token) {
  show(KestaGroup::auto_login);
  const uint64_t attempt = ++auto_attempt_;
  auto_timer_ = scheduler_->after(kAutoLoginDelayMs, while_open([this, attempt, token] {
    // The timer has fired, so its id is dropped before anything could try to cancel it.
    auto_timer_.reset();
    if (attempt != auto_attempt_) return;
    deps_.platform.auto_login(token, while_open([this, attempt](const PlatformAnswer<PlatformLogin>& a) {
      // Cancelled meanwhile: the player is choosing another way in.
      if (attempt != auto_attempt_) return;
      if (a.ok()) return signed_in(a.value(), false);
      (void)platform::forget_kesta_token(deps_.device);
      show(KestaGroup::def);
      failed(a.failure());
    }));
  }));
}

// Covers both phases: before the delay ends the timer is cancelled, and after it the request is
// already out, so only the moved number makes its answer ignored.
void KestaSdkView::cancel_auto_login() {
  ++auto_attempt_;
  if (auto_timer_) scheduler_->cancel(*auto_timer_);
  auto_timer_.reset();
  show(KestaGroup::def);
}

void KestaSdkView::guest_login() {
  if (busy_) return;
  // The token is kept before the request goes: asked again after a kill, the platform
  // answers the same guest.
  auto token = platform::kesta_guest_token(deps_.device);
  // Returns before busy_ is set, so a storage error leaves the buttons usable.
  if (!token.ok()) return message(token.error().message);
  busy_ = true;
  deps_.platform.guest_login(*token, while_open([this](const PlatformAnswer<PlatformLogin>& a) {
    if (!a.ok()) return failed(a.failure());
    (void)platform::forget_kesta_guest_token(deps_.device);
    // The true asks for the generated credentials to be shown before the panel ends; the other
    // logins pass false and finish at once.
    signed_in(a.value(), true);
  }));
}

void KestaSdkView::facebook_login() {
  if (busy_) return;
  busy_ = true;
  deps_.platform.facebook_login(while_open([this](const PlatformAnswer<PlatformLogin>& a) {
    if (!a.ok()) return failed(a.failure());
    signed_in(a.value(), false);
  }));
}

// Checks name, password and then confirmation, stopping at the first problem. busy_ is set only
// after all three pass, since no answer would come to release it.
void KestaSdkView::submit_register() {
  if (busy_) return;
  const std::string name = reg_.name->value();
  if (auto bad = platform::check_kesta_name(name)) return failed(*bad);
  if (auto bad = platform::check_kesta_password(reg_.password->value())) return failed(*bad);
  if (reg_.password->value() != reg_.confirm->value()) {
    clear_passwords();
    return message(deps_.words.word("security.password_mismatch"));
  }
  busy_ = true;
  // The name is captured by value because the answer arrives after this method has returned; it
  // then fills the login form.
  deps_.platform.register_account(
      name, reg_.password->value(), while_open([this, name](const PlatformAnswer<platform::Done>& a) {
        if (!a.ok()) return failed(a.failure());
        // Success here goes through neither failed() nor signed_in(), so the flag is released by
        // hand.
        busy_ = false;
        message(deps_.words.word(kKestaRegistered));
        show(KestaGroup::login);
        login_.name->set_value(name);
      }));
}

void KestaSdkView::submit_login() {
  if (busy_) return;
  const std::string name = login_.name->value();
  // Input that breaks the name or password rules gets the wrong-credentials words without a
  // request, and returns before the recovery offer below.
  if (platform::check_kesta_name(name) || platform::check_kesta_password(login_.password->value())) {
    return failed(PlatformFailure::wrong_credentials);
  }
  busy_ = true;
  deps_.platform.log_in(name, login_.password->value(), while_open([this](const PlatformAnswer<PlatformLogin>& a) {
    if (a.ok()) return signed_in(a.value(), false);
    // Runs for each refusal, so the form is usable again whether or not the recovery is offered.
    failed(a.failure());
    if (a.failure() != PlatformFailure::wrong_credentials) return;
    // A refused log-in offers the recovery.
    auto go = while_open([this] { show(KestaGroup::find_psw); });
    // With no confirm handler the recovery group opens at once.
    if (exits_.confirm) {
      exits_.confirm(deps_.words.word("security.offer_find_password"), go);
    } else {
      go();
    }
  }));
}

// A token that cannot be stored is reported but does not stop the login; the account is still
// handed on.
void KestaSdkView::signed_in(const PlatformLogin& login, bool show_guest) {
  busy_ = false;
  if (auto st = platform::set_kesta_token(deps_.device, login.auto_token); !st.ok()) message(st.error().message);
  if (!show_guest) return finish(login.account);
  show(KestaGroup::guess);
  // Replaced whole; shown this once, never kept.
  guest_name_->set_text(login.guest_name);
  guest_password_->set_text(login.guest_password);
  // Held until the player taps the guest group's OK button, which passes it to finish().
  guest_account_ = login.account;
}

// The account and the handler are copied before close(), because the reference may point into
// guest_account_, which before_close() resets.
void KestaSdkView::finish(const platform::PlatformAccount& account) {
  platform::PlatformAccount out = account;
  auto exit = exits_.signed_in;
  close();
  if (exit) exit(out);
}

// Moves the attempt number on and cancels the timer, so no automatic login outlives the panel,
// then wipes typed and generated passwords from the controls.
void KestaSdkView::before_close() {
  ++auto_attempt_;
  if (auto_timer_) scheduler_->cancel(*auto_timer_);
  auto_timer_.reset();
  clear_passwords();
  if (guest_password_) guest_password_->set_text("pass_word");
  guest_account_.reset();
}

}  // namespace court::login
