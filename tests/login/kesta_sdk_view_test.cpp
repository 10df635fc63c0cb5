// The account-platform panel over the platform's stand-in: its transitions, the
// automatic login and its cancel, the guest's credentials shown once, refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/shipped_layouts.h"
#include "base/clock.h"
#include "engine/scene.h"
#include "i18n/words.h"
#include "login/kesta_sdk_view.h"
#include "platform/kesta_device.h"
#include "platform/kesta_platform.h"
#include "platform/kesta_rules.h"
#include "platform/temp_folder.h"

namespace court::login {
namespace {

using engine::GUIEditBox;
using engine::Node;

// Runs the panel against a platform whose answers come through the scene's scheduler on a manual
// clock, so nothing is answered until a test runs time. What the panel reports through its exits
// is collected in three lists for the tests to read.
class KestaPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    shipped_.load();
    auto w = i18n::Words::load(COURT_SOURCE_DIR, Region::zh_cn);
    ASSERT_TRUE(w.ok());
    words_.emplace(std::move(w).value());
    auto dev = platform::DeviceStorage::open((temp_.path() / "device").string());
    ASSERT_TRUE(dev.ok());
    device_.emplace(std::move(dev).value());
    start_platform((temp_.path() / "kesta.db").string());
  }
  // The exits write into lists that are declared after the view and so are destroyed before it.
  // Closing the view here makes sure they still exist if it reports anything while closing.
  void TearDown() override {
    if (view_) view_->close();
    view_.reset();
  }
  // May be called again to put another platform in place of the first, but it has to come before
  // open, because the view is given a reference to the platform that exists at that moment.
  void start_platform(const std::string& file) {
    platform::KestaSettings s;
    s.database_path = file;
    s.ticket_key_path = (temp_.path() / "ticket.key").string();
    // Passwords are hashed at the lowest cost to keep the tests quick.
    s.hash_cost = platform::HashCost::lowest();
    // Each answer takes 100 ms, which leaves a gap between call and answer for a test to act in;
    // every wait for an answer has to be longer than this.
    s.answer_delay_ms = 100;
    platform_ = std::make_unique<platform::KestaPlatform>(scene_.scheduler(), s);
  }
  // Closes a view left from an earlier call, so a test can open the panel several times over the
  // same device and platform.
  void open() {
    if (view_) view_->close();
    KestaExits exits;
    exits.signed_in = [this](const platform::PlatformAccount& a) { signed_in_.push_back(a); };
    exits.message = [this](const std::string& m) { messages_.push_back(m); };
    // Records the question and says yes at once, so a flow that asks the player goes straight on
    // to what follows the confirmation.
    exits.confirm = [this](const std::string& m, std::function<void()> ok) {
      questions_.push_back(m);
      ok();
    };
    view_ = std::make_unique<KestaSdkView>(
        KestaDeps{shipped_.layout(kKestaLayout), *platform_, *device_, *words_}, std::move(exits));
    auto st = view_->open(scene_);
    ASSERT_TRUE(st.ok()) << st.error().format();
  }
  // The first tick runs what is already due. After that time goes in steps of 10 ms, so work that
  // one callback schedules for later can still run within the same wait: 300 ms makes 30 more
  // ticks.
  void run_for(int64_t ms) {
    scene_.scheduler().tick();
    for (int64_t t = 0; t < ms; t += 10) {
      clock_.advance_ms(10);
      scene_.scheduler().tick();
    }
  }
  // A path that is not found is recorded as a failure but still returns null, so a caller that
  // must not go on without the node has to check it.
  Node* at(std::initializer_list<std::string_view> path) {
    Node* n = view_->layout().find_path(path);
    EXPECT_NE(n, nullptr);
    return n;
  }
  void tap(std::initializer_list<std::string_view> path, int64_t wait = 300) {
    Node* n = at(path);
    ASSERT_NE(n, nullptr);
    // tap_node returns the node that took the tap. Asking for the same node proves that it can be
    // reached and is not covered or disabled. The default wait of 300 ms leaves room for the
    // platform's 100 ms answer.
    ASSERT_EQ(scene_.tap_node(*n), n);
    run_for(wait);
  }
  GUIEditBox* box(std::string_view group, std::string_view frame) {
    Node* n = at({group, frame, "edit_box"});
    return n ? n->as<GUIEditBox>() : nullptr;
  }
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const auto& c : view_->layout().root->children()) {
      // Counts just the visible plain group nodes directly under the root, in tree order; other
      // kinds of control there are left out, so the expected lists name groups and nothing else.
      if (c->kind() == engine::NodeKind::GUINode && c->visible()) out.push_back(c->name());
    }
    return out;
  }
  // Reads the device's storage file as it lies on disk, so a password would be found under
  // whatever key it had been written.
  std::string device_bytes() {
    std::ifstream in(device_->path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Creates the account directly on the platform, not through the panel, and runs 200 ms so that
  // the answer has arrived before the test goes on.
  void enrol(const std::string& name, const std::string& pwd) {
    platform_->register_account(name, pwd, [](const auto& a) { ASSERT_TRUE(a.ok()); });
    run_for(200);
  }

  court::testing::ShippedLayouts shipped_;
  std::optional<i18n::Words> words_;
  // The order of these members matters: the scene needs the clock, the platform the scene's
  // scheduler, and the view the platform, device and words. They are destroyed in reverse, so each
  // goes before what it refers to.
  ManualClock clock_;
  engine::Scene scene_{clock_};
  platform::testing::TempDir temp_{"court_kesta_view_"};
  std::optional<platform::DeviceStorage> device_;
  std::unique_ptr<platform::KestaPlatform> platform_;
  std::unique_ptr<KestaSdkView> view_;
  std::vector<platform::PlatformAccount> signed_in_;
  std::vector<std::string> messages_;
  std::vector<std::string> questions_;
};

TEST_F(KestaPanel, Transitions) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> taps;
    KestaGroup group;
    V shown;  // the groups on show, bg_node with every form but def_node
  };
  const Case cases[] = {
      {"opened without a token", {}, KestaGroup::def, V{"def_node"}},
      {"btn_reg", {{"def_node", "btn_reg"}}, KestaGroup::reg, V{"bg_node", "reg_node"}},
      {"login_btn", {{"def_node", "login_btn"}}, KestaGroup::login, V{"bg_node", "login_node"}},
      {"reg cancel", {{"def_node", "btn_reg"}, {"reg_node", "btn_cancel"}}, KestaGroup::def, V{"def_node"}},
      {"login cancel", {{"def_node", "login_btn"}, {"login_node", "btn_cancel"}}, KestaGroup::def, V{"def_node"}},
      {"guest", {{"def_node", "btn_guess"}}, KestaGroup::guess, V{"bg_node", "guess_node"}},
      {"facebook without an identity", {{"def_node", "btn_fb"}}, KestaGroup::def, V{"def_node"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With a token still stored the panel would open on the automatic login, and the facebook
    // case, which follows the guest one, would not find itself on def_node.
    ASSERT_TRUE(platform::forget_kesta_token(*device_).ok());  // the guest case leaves one
    open();
    for (const auto& path : c.taps) {
      // The path is a vector here, which the at and tap helpers cannot take, so the node is looked
      // up and tapped by hand with the same checks.
      Node* n = common::LayoutExtend::find_path(*view_->layout().root, path);
      ASSERT_NE(n, nullptr);
      ASSERT_EQ(scene_.tap_node(*n), n);
      run_for(300);
    }
    EXPECT_EQ(view_->group(), c.group);
    EXPECT_EQ(shown(), c.shown);
    // This holds for the guest case too: the credentials are on show, but nobody is signed in
    // until the guest group's OK is tapped.
    EXPECT_TRUE(signed_in_.empty());
  }
}

TEST_F(KestaPanel, RegisteringLeadsToTheLoginFormAndARefusedLoginToTheRecovery) {
  open();
  tap({"def_node", "btn_reg"});
  EXPECT_TRUE(box("reg_node", "psw_bg")->masked() && box("reg_node", "psw_bg")->secret());
  box("reg_node", "user_name_bg")->set_value("mei_lan1");
  box("reg_node", "psw_bg")->set_value("plum-blossom");
  // The two entries differ in the case of their last letter alone, so the comparison has to be
  // exact.
  box("reg_node", "cfm_psw_bg")->set_value("plum-blossoM");
  tap({"reg_node", "btn_ok"});
  EXPECT_EQ(view_->group(), KestaGroup::reg) << "the confirmation differs: nothing sent";
  EXPECT_EQ(box("reg_node", "psw_bg")->value(), "");
  // The mismatch emptied the password box, so both are typed again; the user name stays and is not
  // entered a second time.
  box("reg_node", "psw_bg")->set_value("plum-blossom");
  box("reg_node", "cfm_psw_bg")->set_value("plum-blossom");
  tap({"reg_node", "btn_ok"});
  EXPECT_EQ(view_->group(), KestaGroup::login);
  EXPECT_EQ(box("login_node", "user_name_bg")->value(), "mei_lan1");
  EXPECT_EQ(messages_.back(), words_->word(kKestaRegistered));

  box("login_node", "psw_bg")->set_value("wrong-password");
  tap({"login_node", "btn_ok"});
  EXPECT_EQ(messages_.back(), platform_failure_text(*words_, platform::PlatformFailure::wrong_credentials));
  // One refused login asks one question. The fixture answers yes, and that is what brings up the
  // recovery group without another tap.
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(view_->group(), KestaGroup::find_psw);
  EXPECT_EQ(shown(), (std::vector<std::string>{"bg_node", "find_psw_node"}));
  tap({"find_psw_node", "auto_tips_label_0"});
  EXPECT_EQ(messages_.back(), words_->word(kKestaRecoverySent));
  tap({"find_psw_node", "find_psw_return_btn"});
  EXPECT_EQ(view_->group(), KestaGroup::login);

  // Only the password is typed again. That the login then succeeds as mei_lan1 shows that the form
  // kept the name through the recovery and back.
  box("login_node", "psw_bg")->set_value("plum-blossom");
  tap({"login_node", "btn_ok"});
  ASSERT_EQ(signed_in_.size(), 1u);
  EXPECT_EQ(signed_in_[0].name, "mei_lan1");
  EXPECT_FALSE(view_->is_open());
  EXPECT_TRUE(platform::kesta_token(*device_).has_value());
}

TEST_F(KestaPanel, TheGuestsCredentialsShowOnceAndOnlyTheTokenIsKept) {
  open();
  tap({"def_node", "btn_guess"});
  ASSERT_EQ(view_->group(), KestaGroup::guess);
  auto* name = at({"guess_node", "user_name_bg", "user_name_label"})->as<engine::GUIText>();
  auto* pwd = at({"guess_node", "psw_bg", "psw_label"})->as<engine::GUIText>();
  EXPECT_TRUE(name->text().starts_with("guest"));
  // size counts bytes, so this also expects each character of the password to take a single byte.
  EXPECT_EQ(pwd->text().size(), platform::kGuestPasswordLength);
  EXPECT_TRUE(pwd->secret());
  EXPECT_EQ(pwd->describe().find(pwd->text()), std::string::npos);
  // The password is copied while the guest group is on show, because the stored file is searched
  // for it again after OK has been tapped.
  const std::string password = pwd->text();
  EXPECT_EQ(device_bytes().find(password), std::string::npos);
  tap({"guess_node", "btn_ok"});
  ASSERT_EQ(signed_in_.size(), 1u);
  EXPECT_TRUE(platform::kesta_token(*device_).has_value());
  EXPECT_EQ(device_bytes().find(password), std::string::npos);
}

TEST_F(KestaPanel, AFailedGuestLoginNeverShowsTheGuestGroup) {
  // The folder "missing" is never created, so the platform cannot open its database and answers
  // the guest login with a platform fault. The panel must then stay on its first group and not
  // show a guest form without credentials.
  start_platform((temp_.path() / "missing" / "kesta.db").string());
  open();
  tap({"def_node", "btn_guess"});
  EXPECT_EQ(view_->group(), KestaGroup::def);
  EXPECT_FALSE(at({"guess_node"})->visible());
  EXPECT_EQ(messages_.back(), platform_failure_text(*words_, platform::PlatformFailure::platform_fault));
}

TEST_F(KestaPanel, AutomaticLoginWaitsCanBeCancelledAndALateAnswerIsDropped) {
  enrol("mei_lan1", "plum-blossom");
  std::string token;
  // The token comes from a login made directly on the platform, so the panel opens with a valid
  // one that it has not used yet.
  platform_->log_in("mei_lan1", "plum-blossom", [&](const auto& a) { token = a.value().auto_token; });
  run_for(200);
  ASSERT_TRUE(platform::set_kesta_token(*device_, token).ok());
  open();
  EXPECT_EQ(view_->group(), KestaGroup::auto_login);
  EXPECT_EQ(shown(), (std::vector<std::string>{"bg_node", "auto_login_node"}));
  // The call goes after 2 s; the answer takes 100 ms more: cancel in between.
  run_for(kAutoLoginDelayMs + 30);
  tap({"auto_login_node", "btn_cancel"}, 500);
  EXPECT_EQ(view_->group(), KestaGroup::def);
  EXPECT_TRUE(signed_in_.empty()) << "the late success is dropped";
  EXPECT_TRUE(view_->is_open());
}

TEST_F(KestaPanel, AFailedAutomaticLoginDropsTheToken) {
  // A fresh secret has the form of a token, but this platform never issued it, so the login is
  // refused as an unknown token. The panel must then remove it, or the next start would try the
  // same useless token again.
  ASSERT_TRUE(platform::set_kesta_token(*device_, platform::new_secret()).ok());
  open();
  run_for(kAutoLoginDelayMs + 300);
  EXPECT_EQ(view_->group(), KestaGroup::def);
  EXPECT_FALSE(platform::kesta_token(*device_).has_value());
  EXPECT_EQ(messages_.back(), platform_failure_text(*words_, platform::PlatformFailure::unknown_token));
}

TEST_F(KestaPanel, AutomaticLoginSignsIn) {
  enrol("mei_lan1", "plum-blossom");
  std::string token;
  platform_->log_in("mei_lan1", "plum-blossom", [&](const auto& a) { token = a.value().auto_token; });
  run_for(200);
  ASSERT_TRUE(platform::set_kesta_token(*device_, token).ok());
  open();
  // 100 ms before the delay ends nothing may have happened. The 400 ms after that cover the rest
  // of the delay and the 100 ms answer, with 200 ms to spare.
  run_for(kAutoLoginDelayMs - 100);
  EXPECT_TRUE(signed_in_.empty()) << "it waits 2 s before calling";
  run_for(400);
  ASSERT_EQ(signed_in_.size(), 1u);
  EXPECT_NE(*platform::kesta_token(*device_), token) << "the new token replaces the used one";
}

}  // namespace
}  // namespace court::login
