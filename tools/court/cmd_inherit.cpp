// `court inherit`: an inherit code carried from one device folder to another through
// the real screens, headless, over one local game service file.
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "app/client.h"
#include "app/run_command.h"
#include "app/run_script.h"
#include "args.h"
#include "base/clock.h"
#include "engine/scheduler.h"
#include "localservice/local_game_service.h"
#include "commands.h"
#include "modules/inherit_code/inherit_code_manager.h"
#include "modules/inherit_code/inherit_rules.h"
#include "output.h"
#include "platform/device_status.h"

namespace court::cli {

const CommandSpec& inherit_spec() {
  static const CommandSpec kSpec{
      "inherit",
      "inherit --from DIR --to DIR [--service FILE]",
      "moves a player to another device with an inherit code, through the screens",
      {{"from", "DIR", "the first device's storage folder: the road to the main screen, then a code is issued"},
       {"to", "DIR", "the second device's storage folder: a first quick login, the offer, the redeem"},
       {"service", "FILE", "the local game service's file (default $XDG_CACHE_HOME/court/service/service.db)"}},
      "0 the second device plays the first one's account, 1 a step failed (with the reason), 2 bad usage",
      "Prints each screen and answer of both devices (the pair masked), then the account each\n"
      "device's quick login now reaches. The second device must be new to the service: a\n"
      "device that has logged in before is not offered the redeem."};
  return kSpec;
}

namespace {

namespace ic = modules::inherit_code;

// The runner is built on `*client`. Members are destroyed in reverse order, so the runner goes
// before the client it works on; keep them in this order. Both live on the heap, so moving a
// Device does not change their addresses.
struct Device {
  std::unique_ptr<app::Client> client;
  std::unique_ptr<app::Runner> runner;
};

// A client on `dir` over the service file, its transcript printed with `label`.
Result<Device> boot(ManualClock& clock, const std::string& dir, const std::string& service, const std::string& label) {
  app::ClientSettings settings;
  settings.device_dir = dir;
  settings.service_file = service;
  // The offset is asked for the clock's own moment, since a zone's offset can change over the
  // year.
  settings.utc_offset_minutes = platform::system_utc_offset_minutes(clock.unix_seconds());
  auto client = app::Client::create(clock, settings);
  if (!client.ok()) return client.error();
  Device d;
  d.client = std::move(client).value();
  // The label is captured by value because the callback lives on in the runner after boot returns,
  // when the caller's temporary string is gone.
  d.runner = std::make_unique<app::Runner>(*d.client, clock,
                                           [label](const std::string& line) { std::printf("%s: %s\n", label.c_str(), line.c_str()); });
  if (auto st = d.client->start(); !st.ok()) return st.error();
  return d;
}

// Serves both to fetch a node and to ask whether a screen is up: a null result means it is not
// there.
engine::Node* at(app::Client& c, std::string_view path) { return app::find_node(c.scene().root(), path); }

// Gives an empty string when the node is missing or is not a text, so a caller cannot tell these
// from an empty text.
std::string text_at(app::Client& c, std::string_view path) {
  engine::Node* n = at(c, path);
  auto* t = n ? n->as<engine::GUIText>() : nullptr;
  return t ? t->text() : std::string();
}

// Returns 1 so that a caller can print the reason and leave in one statement.
int fail(const std::string& why) {
  std::fprintf(stderr, "error: %s\n", why.c_str());
  return 1;
}

// The first device: the built-in road, the hub, the issue, the new-code popup.
Result<service::InheritPair> issue_on(Device& d) {
  if (auto st = d.runner->run_default_road(); !st.ok()) return st.error();
  // The tutorial of a new role locks the screen: the player skips it first.
  if (at(*d.client, "GuideView/Node/btn_skip")) {
    if (auto st = d.runner->tap("GuideView/Node/btn_skip"); !st.ok()) return st.error();
    d.runner->step(200);
  }
  // The decision is printed but not tested. If the hub was not opened, the transcript shows why,
  // and the tap below is the next step that can return an error.
  common::RouteDecision opened = d.client->router().open(ic::kHubWindow);
  std::printf("first device: open %s: %s\n", std::string(ic::kHubWindow).c_str(), common::describe(opened).c_str());
  d.runner->step(200);
  if (auto st = d.runner->tap("InheritCodeView/Node/node_public/btn_public"); !st.ok()) return st.error();
  d.runner->step(200);
  if (auto st = d.runner->tap("InheritCodePublicView/Node/btn_confirm"); !st.ok()) return st.error();
  auto issued = [&] { return at(*d.client, "InheritCodeConfirmView") != nullptr; };
  // Waits for the popup instead of a fixed time, up to the limit. If it does not come, the
  // client's last message is given as the reason.
  if (!d.runner->step_until(issued, 5000)) return Error("no new code: " + d.client->last_message());
  // Read while the popup is still up; once it is closed the two texts can no longer be found. The
  // pair is kept in clear for the second device and only ever printed masked.
  service::InheritPair pair{text_at(*d.client, "InheritCodeConfirmView/Node/txt_inherit_id"),
                            text_at(*d.client, "InheritCodeConfirmView/Node/txt_inherit_code")};
  std::printf("first device: issued inherit ID %s, code %s\n", ic::mask(pair.inherit_id).c_str(),
              ic::mask(pair.code).c_str());
  if (auto st = d.runner->tap("InheritCodeConfirmView/Node/btn_close"); !st.ok()) return st.error();
  d.runner->step(200);
  return pair;
}

// The second device: the agreement, a first quick login, the offer, the redeem.
Status redeem_on(Device& d, const service::InheritPair& pair) {
  app::Client& c = *d.client;
  // Makes a condition for step_until. The state is copied into the inner lambda, because the
  // parameter is gone once this call returns. The login view is tested first, since it can be null
  // while the client is still starting.
  auto state_is = [&](login::LoginState s) { return [&c, s] { return c.login_view() && c.login_view()->state() == s; }; };
  // The limit is far longer than the others because the update has to finish before the login
  // screen takes input.
  if (!d.runner->step_until(state_is(login::LoginState::not_login), 120000)) return Error("the update did not end");
  // Waits until it is settled whether the agreement is shown; only then does the test below mean
  // anything.
  if (!d.runner->step_until([&] { return !c.agreement_pending(); }, 5000)) return Error("the agreement did not come");
  if (at(c, "UserProtoView")) {
    d.runner->step(200);
    if (auto st = d.runner->tap("UserProtoView/Node/btn_ok"); !st.ok()) return st;
  }
  if (auto st = d.runner->tap("LoginView/Node/node_not_login/btn_quick_login"); !st.ok()) return st;
  if (!d.runner->step_until(state_is(login::LoginState::login), 15000)) {
    return Error("the quick login did not log in: " + c.last_message());
  }
  // The offer must already be up at the moment the login state is reached; there is no further
  // wait for it.
  if (!at(c, "CfmBox")) return Error("no redeem offer: the second device has logged in here before");
  if (auto st = d.runner->tap("CfmBox/Node/btn_ok"); !st.ok()) return st;
  if (!d.runner->step_until([&] { return at(c, "InheritCodeInheritView") != nullptr; }, 2000)) {
    return Error("the redeem popup did not open");
  }
  // Typed as a player would; neither value reaches the output in clear.
  auto* id = at(c, "InheritCodeInheritView/Node/img_inherit_id/edit_box");
  auto* code = at(c, "InheritCodeInheritView/Node/img_inherit_code/edit_box");
  // Both boxes are checked before either is filled, so the form is never left half typed.
  if (!id || !code) return Error("the redeem popup has no edit boxes");
  id->as<engine::GUIEditBox>()->set_value(pair.inherit_id);
  code->as<engine::GUIEditBox>()->set_value(pair.code);
  std::printf("second device: typed inherit ID %s, code %s\n", ic::mask(pair.inherit_id).c_str(),
              ic::mask(pair.code).c_str());
  if (auto st = d.runner->tap("InheritCodeInheritView/Node/btn_confirm"); !st.ok()) return st;
  // The view is looked up under exactly this spelling, here and in the tap below, so the two have
  // to change together.
  auto done = [&] { return at(c, "InheritCodeIneritSuccessView") != nullptr; };
  if (!d.runner->step_until(done, 5000)) return Error("the redeem was refused: " + c.last_message());
  if (auto st = d.runner->tap("InheritCodeIneritSuccessView/Node/btn_confirm"); !st.ok()) return st;
  // Lets the confirm take effect before the caller's block ends and destroys this client.
  d.runner->step(500);
  return Status::success();
}

// Whom the quick login of a device folder reaches now (a revoked secret: a new account).
std::string reached_by(ManualClock& clock, const std::string& dir, const std::string& service_file) {
  // Goes straight to the storage and the service, with no client or screens. Each failure is
  // returned as text in parentheses, so it shows in the printed line in place of an account name.
  auto storage = platform::DeviceStorage::open(dir);
  if (!storage.ok()) return "(" + storage.error().message + ")";
  auto secret = platform::quick_login_secret(*storage);
  if (!secret) return "(no quick-login secret)";
  engine::Scheduler scheduler(clock);
  localservice::LocalServiceSettings settings;
  settings.database_path = service_file;
  localservice::LocalGameService service(scheduler, settings);
  if (service.store_error()) return "(" + service.store_error()->message + ")";
  std::optional<std::string> who;
  // The answer comes through the callback, which fills `who`; the loop below has to drive the
  // scheduler until that happens.
  service.quick_login({*secret}, [&](const service::Answer<service::LoginReply>& a) {
    who = a.ok() ? a.value().account_name : "(refused)";
  });
  // The manual clock does not move by itself, so each turn advances it by a frame and then runs
  // what has become due. The loop stops at the first answer, or after 1000 frames with "(no
  // answer)".
  for (int i = 0; i < 1000 && !who; ++i) {
    clock.advance_ms(app::kFrameMs);
    scheduler.tick();
  }
  return who.value_or("(no answer)");
}

}  // namespace

// Issues a code on the first device, redeems it on the second, then asks the service whom each
// folder reaches. Each step needs the one before, so the first failure ends the command with its
// reason.
int cmd_inherit(const Argv& argv) {
  auto args = parse_args(argv, inherit_spec());
  if (!args) return args.exit_code;
  if (!args->positional.empty()) return usage_error("court inherit takes no words, only options");
  auto from = args->get("from");
  auto to = args->get("to");
  if (!from || !to) return usage_error("court inherit needs --from DIR and --to DIR");
  if (*from == *to) return usage_error("--from and --to must be two device folders");
  app::RunOptions options;
  // An empty text stands for no --service; the file to use is left in `options`.
  if (!cli::service_file_option(args->get_or("service", ""), options)) return 2;
  // Starts at the real time but moves only when stepped. Both devices and the final checks share
  // it, so the second device always acts later than the first.
  ManualClock clock(0, static_cast<int64_t>(std::time(nullptr)));
  std::printf("court inherit: from %s to %s, service %s\n", from->c_str(), to->c_str(), options.service_file.c_str());
  service::InheritPair pair;
  {
    // The block ends the first client before the second one boots, so the two do not have the
    // service file open at once. The pair is declared outside so that it outlives the block.
    auto first = boot(clock, *from, options.service_file, "first device");
    if (!first.ok()) return fail(first.error().format());
    auto issued = issue_on(*first);
    if (!issued.ok()) return fail(issued.error().format());
    pair = std::move(issued).value();
  }
  {
    auto second = boot(clock, *to, options.service_file, "second device");
    if (!second.ok()) return fail(second.error().format());
    if (auto st = redeem_on(*second, pair); !st.ok()) return fail(st.error().format());
  }
  // Asked only after both clients are gone, so the answers reflect what the folders and the
  // service file hold.
  const std::string a = reached_by(clock, *from, options.service_file);
  const std::string b = reached_by(clock, *to, options.service_file);
  std::printf("first device %s: quick login reaches %s\n", from->c_str(), a.c_str());
  std::printf("second device %s: quick login reaches %s\n", to->c_str(), b.c_str());
  // A move must leave the two folders on different accounts, so equal results end with 1.
  return a != b ? 0 : fail("both devices reach the same account");
}

}  // namespace court::cli
