// The login scene's view: state machine, forms, zone strip, side column, update host.
#include "login/login_view.h"

#include "base/random.h"
#include "common/view_parts.h"
#include "component/auto_screen.h"
#include "engine/scene.h"
#include "login/login_texts.h"
#include "modules/account/account_rules.h"
#include "platform/kesta_device.h"

namespace court::login {

using common::LayoutExtend;
using engine::GUIButton;
using engine::GUIEditBox;
using engine::GUIImage;
using engine::GUIText;
using engine::Node;

// Takes the player from the update through a login to a chosen zone, showing one state group at a
// time. build() starts the updater and opens the update screen over this one; on_update() feeds
// both and moves on to not_login when the update is done. Quick login, account login and
// registration all end in accept_login(), which asks for the zone and then shows the login group.
// They share busy_, so one request chain runs at a time. show_state() makes each change of group
// and resets what the old or new group needs.
std::string_view state_group(LoginState state) {
  switch (state) {
    case LoginState::update: return "node_update";
    case LoginState::not_login: return "node_not_login";
    case LoginState::acct_login: return "node_acct_login";
    case LoginState::acct_reg: return "node_acct_reg";
    case LoginState::login: return "node_login";
  }
  return {};
}

LoginView::LoginView(LoginDeps deps, LoginExits exits)
    : common::View("LoginView", {}), deps_(deps), exits_(std::move(exits)) {}

// The updater's callback holds this view's pointer, so it is stopped before the members go.
LoginView::~LoginView() {
  deps_.updater.stop();
  if (update_view_) update_view_->close();
}

// Gives null once the update screen has closed, although the object is still owned here.
LoginUpdateView* LoginView::update_view() const {
  return update_view_ && update_view_->is_open() ? update_view_.get() : nullptr;
}

// Controls are found before the handlers are bound, since a handler may use them. Both steps come
// before the tree joins the scene, so an error from either leaves nothing behind.
Result<Node*> LoginView::build(engine::Scene& scene) {
  auto scene_root = std::make_shared<Node>("LoginView");
  // The background art lies beneath the layout, which carries none.
  common::add_canvas_background(*scene_root, "img_scene_bg", "login_scene_bg");

  tree_ = deps_.login_layout.create();
  if (auto st = find_controls(); !st.ok()) return st.error();
  scene_root->add_child(tree_.root);
  if (auto st = bind(); !st.ok()) return st.error();

  Node& added = scene.add(scene_root);
  fit_to_screen(scene.screen());
  // Shown before the updater starts, so a report meets the update state.
  show_state(LoginState::update);
  deps_.updater.start([this](const platform::UpdateProgress& p) { on_update(p); });
  update_text_->set_text(update_stage_text(deps_.words, deps_.updater.progress().stage));
  update_view_ = std::make_unique<LoginUpdateView>(deps_.update_layout, deps_.words, deps_.updater.progress());
  // By now the updater runs and the tree is in the scene, so a failed open has to undo both.
  if (auto st = update_view_->open(scene); !st.ok()) {
    deps_.updater.stop();
    added.remove_from_parent();
    return st.error();
  }
  return &added;
}

// Collects lookup errors and checks them once; the four box backgrounds may be null until then, so
// the edit boxes are laid last.
Status LoginView::find_controls() {
  common::Controls c(deps_.login_layout, tree_);
  for (LoginState s : kLoginStates) groups_[static_cast<int>(s)] = c.require({state_group(s)});
  Node* name_bg = c.require({"node_acct_login", "img_acct_login_name_bg"});
  Node* psw_bg = c.require({"node_acct_login", "img_acct_login_psw_bg"});
  Node* reg_name_bg = c.require({"node_acct_reg", "img_reg_acct_name_bg"});
  Node* reg_psw_bg = c.require({"node_acct_reg", "img_reg_acct_psw_bg"});
  login_form_.error = c.require<GUIText>({"node_acct_login", "lab_error"});
  reg_form_.error = c.require<GUIText>({"node_acct_reg", "lab_reg_error"});
  show_pwd_ = c.require<engine::GUICheckBox>({"node_acct_reg", "cb_show_pwd"});
  update_text_ = c.require<GUIText>({"node_update", "lb_process"});
  new_flag_ = c.require<GUIImage>({"node_login", "mid_node", "img_new_flag"});
  zone_status_ = c.require<GUIImage>({"node_login", "mid_node", "img_zone_status"});
  zone_name_ = c.require<GUIText>({"node_login", "mid_node", "txt_zone_name"});
  side_column_ = c.require({"node_login", "right_top_node"});
  identity_ = c.require({"node_login", "right_top_node", "btn_identity_cfm"});
  rescue_ = c.require({"auto_rescue_btn"});
  if (!c.status().ok()) return c.status();
  const common::EditBoxSpec name{.max_length = modules::account::kNameMax};
  const common::EditBoxSpec password{.max_length = modules::account::kPasswordMax, .secret = true};
  login_form_.name = &common::lay_edit_box(*name_bg, name);
  login_form_.password = &common::lay_edit_box(*psw_bg, password);
  reg_form_.name = &common::lay_edit_box(*reg_name_bg, name);
  reg_form_.password = &common::lay_edit_box(*reg_psw_bg, password);
  return Status::success();
}

void LoginView::fit_to_screen(engine::Size screen) {
  component::AutoScreen::adapt(*tree_.root, screen);
  // The repair button is no corner group, but it stands in the top-right corner above
  // the side column: it moves with right_top_node so that it stays there.
  const engine::Vec2 at = rescue_->position();
  // Adds the column's offset to the button's own place: a button at (900, 600) and a column at
  // (100, 40) give (1000, 640). It must follow adapt(), and run once per built tree, because a
  // second call would add the offset again.
  rescue_->set_position({at.x + side_column_->position().x, at.y + side_column_->position().y});
}

// Attaches a tap handler to each control by path. A missing node is skipped at the call and
// reported through the returned status.
Status LoginView::bind() {
  common::Controls c(deps_.login_layout, tree_);
  auto on = [&](std::initializer_list<std::string_view> path, std::function<void()> fn) {
    Node* n = c.require(path);
    if (!n) return;
    n->set_touchable(true);
    n->set_on_tap([fn = std::move(fn)](Node&) { fn(); });
  };
  // The update bar's frame (the update screen above it takes no taps) runs a failed
  // update again; while the update runs or after it ended a tap does nothing.
  on({"node_update", "Image_3"}, [this] { retry_update(); });
  on({"node_not_login", "btn_quick_login"}, [this] { quick_login(); });
  on({"node_not_login", "btn_user_login"}, [this] { show_state(LoginState::acct_login); });

  // The handler in exits_ takes precedence; without one the router opens the zone board by its id.
  on({"node_login", "mid_node", "img_select_zone"}, [this] {
    if (exits_.open_zone_board) {
      exits_.open_zone_board(*this);
    } else {
      open_window(kZoneBoardWindow);
    }
  });
  on({"node_login", "mid_node", "btn_login"}, [this] {
    // Entering needs a zone, so without one the player gets the words and enter_zone is not
    // called.
    if (!data_.chosen_zone) {
      message(login_text(deps_.words, LoginText::no_zone));
      return;
    }
    if (exits_.enter_zone) exits_.enter_zone(*this);
  });
  on({"node_login", "right_top_node", "btn_user_center"}, [this] { open_window(kUserCentreWindow); });
  on({"node_login", "right_top_node", "btn_notice"}, [this] { open_window(kNoticeWindow); });
  on({"node_login", "right_top_node", "btn_connect_qq"}, [this] { open_window(kQQWindow); });
  on({"node_login", "right_top_node", "btn_identity_cfm"}, [this] { open_window(kIdentityWindow); });

  on({"node_acct_login", "btn_acct_login"}, [this] { account_login(); });
  on({"node_acct_login", "btn_reg_acct"}, [this] { show_state(LoginState::acct_reg); });
  on({"node_acct_login", "act_name_list_img"}, [this] { toggle_saved_accounts(); });

  on({"node_acct_reg", "btn_reg_acct_cfm"}, [this] { register_account(); });
  on({"node_acct_reg", "btn_reg_acct_retun"}, [this] { show_state(LoginState::acct_login); });
  // The check box has ticked or unticked itself when this runs.
  on({"node_acct_reg", "cb_show_pwd"}, [this] { reg_form_.password->set_masked(!show_pwd_->ticked()); });

  on({"auto_rescue_btn"}, [this] { open_window(kRescueWindow); });
  return c.status();
}

// Sets up the new group before it becomes visible, then shows it and hides the other four. It may
// be called for the state already on show; passwords are then kept, but error lines and the saved
// list are still reset.
void LoginView::show_state(LoginState state) {
  LoginState was = data_.state;
  bool leaving_forms = (was == LoginState::acct_login || was == LoginState::acct_reg) && was != state;
  if (leaving_forms) clear_passwords();
  // The list hangs in the account login group, so left open it would reappear when that group is
  // shown again.
  close_saved_accounts();
  if (state == LoginState::acct_login) login_form_.error->set_text("");
  if (state == LoginState::acct_reg) {
    reg_form_.error->set_text("");
    // The tick and the mask are reset together, so a password shown in clear on an earlier visit
    // does not leave the next one unmasked.
    show_pwd_->set_ticked(false);
    reg_form_.password->set_masked(true);
  }
  if (state == LoginState::login) {
    // Filled on each entry, because a login or log-out may have changed the zone and the account
    // since the last one.
    fill_zone_strip();
    identity_->set_visible(data_.account && data_.account->real_name_offer);
  }
  data_.state = state;
  for (LoginState s : kLoginStates) groups_[static_cast<int>(s)]->set_visible(s == state);
  if (state == LoginState::not_login && !not_login_seen_) {
    // Set before the call, so a handler that changes the state again does not trigger a second
    // one. The new state is already in place when it runs.
    not_login_seen_ = true;
    if (exits_.not_login_shown) exits_.not_login_shown(*this);
  }
}

void LoginView::clear_passwords() {
  login_form_.password->set_value("");
  reg_form_.password->set_value("");
}

// Passes one report to the text below, the update screen and the state machine. A failure leaves
// the state at update, which is what lets retry_update() run.
void LoginView::on_update(const platform::UpdateProgress& progress) {
  if (data_.state == LoginState::update) {
    update_text_->set_text(update_stage_text(deps_.words, progress.stage));
  }
  // May be null: build() starts the updater before it creates this screen.
  if (update_view_) update_view_->show_progress(progress);  // closes itself at the end
  if (progress.stage == platform::UpdateStage::done) {
    show_state(LoginState::not_login);
  } else if (progress.stage == platform::UpdateStage::failed) {
    // The player reads words of the region; the technical cause stays in progress.error
    // for the log.
    message(login_text(deps_.words, LoginText::update_retry));
  }
}

// Both conditions are needed: the state rules out a tap after success, and finished() rules out a
// second start while the update still runs.
void LoginView::retry_update() {
  if (data_.state != LoginState::update || !deps_.updater.finished()) return;
  deps_.updater.start([this](const platform::UpdateProgress& p) { on_update(p); });
}

// Keeps the words even when no handler is set to show them.
void LoginView::message(std::string words) {
  last_message_ = words;
  if (exits_.show_message) exits_.show_message(last_message_);
}

void LoginView::open_window(std::string_view window_id) { deps_.router.open(window_id); }

// With no zone the strip shows the no-zone words and hides both images, so nothing of an earlier
// zone stays.
void LoginView::fill_zone_strip() {
  if (!data_.chosen_zone) {
    zone_name_->set_text(login_text(deps_.words, LoginText::no_zone));
    zone_status_->set_visible(false);
    new_flag_->set_visible(false);
    return;
  }
  const service::ZoneRecord& z = *data_.chosen_zone;
  zone_name_->set_text(z.name);
  // The frame name ends in the state number: state 2 gives login_zone_status_2.
  zone_status_->set_frame("login_zone_status_" + std::to_string(z.state));
  zone_status_->set_visible(true);
  new_flag_->set_visible(z.is_new);
}

// Updates the data and the strip together, so the zone named on screen is the one btn_login
// enters.
void LoginView::set_chosen_zone(const service::ZoneRecord& zone) {
  data_.chosen_zone = zone;
  fill_zone_strip();
}

void LoginView::quick_login() {
  if (busy_) return;
  busy_ = true;
  // The secret is on the device before the service hears of it: a kill at any point
  // leaves a device that asks again with the same secret and reaches the same account.
  SecureRandom secure;
  // Must be read before the next line, which leaves a secret on the device and would make each
  // device look known.
  const bool fresh_device = !platform::quick_login_secret(deps_.device);
  auto secret = platform::keep_quick_login_secret(deps_.device, secure);
  if (!secret.ok()) {
    // No request goes out on this path, so no answer would release the flag.
    busy_ = false;
    message(secret.error().message);
    return;
  }
  service::QuickLoginRequest request;
  request.device_secret = *secret;
  deps_.service.quick_login(request, while_open([this, fresh_device](const service::Answer<service::LoginReply>& a) {
    busy_ = false;
    if (!a.ok()) {
      // The service refuses this device's secret (not one a device makes): forget it,
      // so the next tap makes a new one instead of failing the same way for ever.
      if (a.reason() == service::Reason::unknown_device) (void)platform::forget_quick_login_secret(deps_.device);
      // node_not_login has no error line.
      message(reason_text(deps_.words, a.reason()));
      return;
    }
    // Sets busy_ again for the zone request, so the buttons stay blocked until the login group is
    // shown.
    accept_login(a.value());
    // Runs right after the zone request is issued, so the handler must not count on a chosen zone.
    if (fresh_device && exits_.first_quick_login) exits_.first_quick_login(*this);
  }));
}

void LoginView::show_refusal(Form& form, const std::string& words) {
  form.error->set_text(words);
  if (exits_.note) exits_.note("refused: " + words);
}

void LoginView::account_login() { submit(login_form_, false); }
void LoginView::register_account() { submit(reg_form_, true); }

// Shared by both forms. Reports only the first problem, in the order empty name, empty password,
// broken account rule, and sends nothing until all pass.
void LoginView::submit(Form& form, bool is_register) {
  if (busy_) return;
  const std::string name = form.name->value();
  const std::string password = form.password->value();
  std::optional<std::string> refusal;
  if (name.empty()) {
    refusal = login_text(deps_.words, LoginText::empty_name);
  } else if (password.empty()) {
    refusal = login_text(deps_.words, LoginText::empty_password);
  } else if (auto bad = modules::account::check_account(name, password)) {
    refusal = reason_text(deps_.words, *bad);
  }
  if (refusal) {
    show_refusal(form, *refusal);
    return;
  }
  form.error->set_text("");
  busy_ = true;
  // The form is captured by reference because it is a member of this view; the name is captured by
  // value because the local ends with this call.
  auto done = while_open([this, &form, name](const service::Answer<service::LoginReply>& a) {
    busy_ = false;
    // Emptied on success and refusal alike; the name stays for another try.
    form.password->set_value("");
    if (!a.ok()) {
      show_refusal(form, reason_text(deps_.words, a.reason()));
      // Recovery is offered only for wrong credentials in the login form; registration refusals
      // show just their words.
      if (&form == &login_form_ && a.reason() == service::Reason::wrong_credentials && exits_.offer_find_password) {
        exits_.offer_find_password(name);
      }
      return;
    }
    // A name that cannot be saved is reported, and the login goes on.
    if (auto st = platform::remember_account(deps_.device, name); !st.ok()) message(st.error().message);
    accept_login(a.value());
  });
  if (is_register) {
    deps_.service.register_account({name, password}, std::move(done));
  } else {
    deps_.service.account_login({name, password}, std::move(done));
  }
}

// Clears the flag as well as hiding the button, because show_state() reads the flag and would
// bring the button back.
void LoginView::end_real_name_offer() {
  if (data_.account) data_.account->real_name_offer = false;
  if (identity_) identity_->set_visible(false);
}

// Drops the zone of any earlier login first, so a failed request cannot leave it on show. The
// login group opens whatever the answer is, since the account is already accepted.
void LoginView::accept_login(const service::LoginReply& reply) {
  data_.account = reply;
  data_.chosen_zone.reset();
  busy_ = true;
  deps_.service.chosen_zone({reply.session}, while_open([this](const service::Answer<service::ZoneRecord>& a) {
    busy_ = false;
    if (a.ok()) {
      data_.chosen_zone = a.value();
    } else if (a.reason() != service::Reason::no_zone) {
      message(reason_text(deps_.words, a.reason()));
    }
    show_state(LoginState::login);
  }));
}

void LoginView::log_out() {
  // The session is read here, before the account is reset below.
  if (data_.account) {
    // Nothing waits for the answer: the login is over here either way.
    deps_.service.log_out({data_.account->session}, [](const service::Answer<service::Accepted>&) {});
  }
  data_.account.reset();
  data_.chosen_zone.reset();
  busy_ = false;
  // Read before it is forgotten, because logged_out receives it; it is empty when the device kept
  // none.
  std::optional<std::string> token = platform::kesta_token(deps_.device);
  if (token) (void)platform::forget_kesta_token(deps_.device);
  show_state(LoginState::not_login);
  if (exits_.logged_out) exits_.logged_out(token);
}

// A second tap closes the list. With no saved names nothing opens.
void LoginView::toggle_saved_accounts() {
  if (saved_list_) {
    close_saved_accounts();
    return;
  }
  std::vector<std::string> names = platform::saved_accounts(deps_.device);
  if (names.empty()) return;
  // find_controls() has already required this path, so the node is there.
  Node* field = tree_.find_path({"node_acct_login", "img_acct_login_name_bg"});
  auto list = std::make_shared<Node>("saved_accounts_list");
  const engine::Size row = field->size();
  for (size_t i = 0; i < names.size(); ++i) {
    auto entry = std::make_shared<GUIButton>("btn_saved_account_" + std::to_string(i + 1));
    entry->set_frames("juesemingzi_di", "juesemingzi_di");
    entry->set_slice9({true, {20, 20, 20, 9}});
    entry->set_size(row);
    // Stacks the rows downwards from the field: with the field at y 300 and a row height of 50,
    // the first two stand at 250 and 200.
    entry->set_position({field->position().x, field->position().y - row.height * static_cast<double>(i + 1)});
    entry->set_title(names[i]);  // a name is shown as plain text
    entry->set_title_font_size(22);
    // Copies the name, since the names vector ends with this method. The password is emptied
    // because it may belong to another account.
    entry->set_on_tap([this, name = names[i]](Node&) {
      login_form_.name->set_value(name);
      login_form_.password->set_value("");
      close_saved_accounts();
    });
    list->add_child(std::move(entry));
  }
  // Over the form, so it draws on top of the fields below the account field.
  saved_list_ = &groups_[static_cast<int>(LoginState::acct_login)]->add_child(std::move(list));
}

// Does nothing when no list is open, so callers need not check. The pointer is cleared because the
// list has left its parent.
void LoginView::close_saved_accounts() {
  if (!saved_list_) return;
  saved_list_->remove_from_parent();
  saved_list_ = nullptr;
}

// Wipes the passwords and stops the updater, so no further report reaches a closed view, then
// closes the update screen above it.
void LoginView::before_close() {
  clear_passwords();
  close_saved_accounts();
  deps_.updater.stop();
  if (update_view_) update_view_->close();
}

}  // namespace court::login
