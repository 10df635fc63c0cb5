// Driving a Client headless: the steps of a run script, the built-in road of a new
// player, and the transcript of what each step did.
//
// Script files: one step per line; blank lines and lines starting with '#' are
// skipped. A PATH is node names joined by '/', from a screen's wrapper on the scene
// root (LoginView, SelectZoneView, RoleCreateView, MainUIView, or a placeholder view's
// class), e.g. LoginView/Node/node_not_login/btn_quick_login.
//
//   tap PATH                  tap the centre of the node, as a finger would
//   type PATH TEXT            put TEXT (the rest of the line) into the edit box at PATH
//   step MS                   move the clock MS milliseconds on, frame by frame
//   expect text PATH TEXT     the text, button title or edit-box value at PATH is TEXT
//   expect visible PATH       the node at PATH exists and shows
//   device battery FRACTION   the battery charge, 0 to 1
//   device network KIND       wifi, cellular or none
//   device store cancel|fail  the phone's store cancels or fails the next sale only
//   shot NAME                 write the scene as it stands now to --shots as NAME
//   service level N           the service's staff set the entered role's level (from 1)
//   service guide N,...       ... add completed tutorial steps
//   service grade N           ... set the official grade (from 0)
//   service gradeup N         ... set the promotions passed (from 0)
//   service review on|off     ... show the role the store-review build, or not
//   figure PATH               print the figure in the holder at PATH, a line per part in
//                             draw order (as `court figure` prints it)
//   service give ITEM N       ... give the role N (1 or more) of an item
//   service lucky ID FROM TO  ... run lucky day ID from unix second FROM until TO
//                             (`service lucky 0` ends it)
//   service NAME WORDS...     a feature's operator form (localservice/operator_forms.h)
//   ask VERB ARGS             send a feature's request as its view would (the verbs
//                             features register: common/ask_verbs.h), wait for the
//                             answer and print "ask VERB: ok FIELD VALUE ..." or
//                             "ask VERB: refused REASON"
//   expect answer TEXT        the last ask printed TEXT after "ask VERB: "
//                             ("expect answer ok level 3 exp 120", "expect answer
//                             refused short_of_goods")
//   code PATH DESTINATION     type the newest live verification code sent to
//                             DESTINATION (a phone or e-mail address) into the edit
//                             box at PATH; the code itself is never printed
//   drag PATH DY              drag the scroll area at PATH from its centre DY canvas
//                             pixels up (negative: down), as a finger would
// The service tells the client as it tells of any change it made: by a notice.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/client.h"
#include "base/clock.h"
#include "base/result.h"
#include "common/notation.h"
#include "engine/node.h"

namespace court::app {

struct ScriptStep {
  enum class Kind {
    tap, type, step, expect_text, expect_visible, device_battery, device_network, shot, service, code,
    expect_hidden, expect_grey, open_window, figure, ask, expect_answer, drag, device_store
  };
  Kind kind = Kind::step;
  int line = 0;
  std::string path;
  std::string text;     // type, expect_text; device_network: the kind; shot: the name; service: what; code: where
  std::vector<int> numbers;  // service: the value(s)
  std::vector<std::string> words;  // service chat: the sender's name and the line; ask: the args
  int64_t ms = 0;       // step
  double fraction = 0;  // device_battery
};

// Parses a script; errors are `file:line:column`.
Result<std::vector<ScriptStep>> parse_script(std::string_view text, const std::string& file);

// The node at a PATH ("A/B/C") below the scene root, or null.
engine::Node* find_node(engine::Node& scene_root, std::string_view path);
// The path of a node from the scene root ("A/B/C").
std::string node_path(const engine::Node& node);

// How long one frame of the clock is.
inline constexpr int64_t kFrameMs = 16;
// How long after a screen opens its shot is taken.
inline constexpr int64_t kShotDelayMs = 100;
// How many names the built-in road draws before it gives up on role creation.
inline constexpr int kNameAttempts = 5;

class Runner {
 public:
  // Writes a shot of the scene under a name (a screen's, or a script's `shot NAME`);
  // empty without --shots. Screens are shot once their first answers are in: 100 ms
  // of clock after they opened, however the steps fall.
  using ShotFn = std::function<void(const std::string& name)>;

  // The client's transcript goes to `out`, with the runner's own lines.
  Runner(Client& client, ManualClock& clock, std::function<void(const std::string&)> out, ShotFn shot = {});

  // Runs every step in order; stops at the first that fails.
  Status run(const std::vector<ScriptStep>& steps, const std::string& file);

  // The road of a new player (or, with a known device, of a returning one): the
  // update to its end, quick login, the zone board with the chosen zone picked, entry,
  // role creation with a random name when the zone has no role, the main screen.
  Status run_default_road();
  // The road's answers to what a fresh device is asked first: the agreement (accepted
  // once its text is in; after the update) and the inherit-code offer (declined; after
  // the first quick login). Each does nothing where nothing asks.
  Status accept_agreement();
  Status decline_inherit_offer();

  // The primitives, also for tests.
  Status tap(std::string_view path);
  Status type(std::string_view path, const std::string& text);
  void step(int64_t ms);
  // Steps frame by frame until `done` holds or `max_ms` has passed.
  bool step_until(const std::function<bool()>& done, int64_t max_ms);

 private:
  void say(const std::string& line);
  void before_action();
  // The account platform's part of the road: a guest login, or the automatic one.
  Status kesta_road();

  Client& client_;
  ManualClock& clock_;
  std::function<void(const std::string&)> out_;
  ShotFn shot_;
  struct Opened {
    std::string screen;
    int64_t at_ms;
  };
  // Shoots the screens whose first answers are in (all: every screen waiting, before
  // a step changes the scene or when the run ends).
  void shoot_due(bool all);

 public:
  // Shoots every screen still waiting (the run is over).
  void finish() { shoot_due(true); }

 private:
  std::vector<Opened> opened_;  // screens not shot yet
  // Sends an asked request and waits for its answer; the line printed after "ask VERB: ".
  Status ask(const std::string& verb, const std::vector<std::string>& args);
  std::optional<std::string> last_answer_;  // of the last ask
};

}  // namespace court::app
