// The run-script reader and the runner of scripts and of the built-in road.
#include "app/run_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "base/excerpt.h"
#include "base/utf8.h"
#include "common/ask_verbs.h"
#include "localservice/operator_forms.h"
#include "modules/figure/figure_parts.h"
#include "modules/figure/shape_composition.h"

namespace court::app {

using engine::Node;

namespace {

// The next space-separated word of `rest`, which moves past it.
std::string_view word(std::string_view& rest) {
  // Only the space separates words; a TAB stays part of one. The result is a view into the
  // caller's line, and parse_script relies on that to work out the column of a bad word.
  size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    // The empty view returned here has no position in the line. Callers that report a missing word
    // therefore point at line.substr(line.size()), the end of the line, and not at this result.
    return {};
  }
  rest.remove_prefix(start);
  size_t end = rest.find(' ');
  std::string_view w = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  return w;
}

// Spaces at the end are kept, so they count in the texts that `type` enters and `expect text`
// compares.
std::string_view trim_left(std::string_view s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string_view() : s.substr(i);
}

// A text as the transcript shows it, whole.
std::string quote(std::string_view s) { return "\"" + std::string(s) + "\""; }
// A text of the script or the scene as an error quotes it: a bounded excerpt.
std::string quote_short(std::string_view s) { return "\"" + excerpt(s) + "\""; }

// The first control character of a line other than TAB (C0, DEL, C1), or npos.
// A NUL would cut the line wherever it is printed as a C string.
size_t first_control(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return i;
    // In UTF-8 the C1 characters U+0080 to U+009F are the byte C2 followed by 80 to 9F. Testing
    // the second byte alone would also hit the tails of ordinary characters: C3 80 is a letter.
    if (c == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) <= 0x9F) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// Reads line by line and stops at the first mistake, so the caller gets either the whole script or
// one error with its place. Each branch takes its words off `rest`, and what is left at the end of
// the line is an error. Runner::run relies on the counts and ranges checked here.
Result<std::vector<ScriptStep>> parse_script(std::string_view text, const std::string& file) {
  std::vector<ScriptStep> steps;
  // The whole text is checked before it is cut into lines, since the column count and the control
  // character test below work on valid UTF-8.
  if (auto bad = utf8::first_invalid(text)) {
    int line = 1;
    for (size_t i = 0; i < *bad; ++i) line += text[i] == '\n';
    return Error("invalid UTF-8", {file, line, 1});
  }
  int line_no = 0;
  size_t pos = 0;
  // The bound includes text.size() so that a last line without a newline is read too. A text
  // ending in a newline gives one more, empty line, which is skipped. After the last line `pos`
  // becomes size + 1 and the loop ends.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++line_no;
    // The file is read in binary, so lines ending in CR LF still carry the CR here. Left in place,
    // it would be refused as a control character.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest = line;
    // `at` has to be a view into `line`, because the column comes from the distance between the
    // two pointers.
    auto col = [&](std::string_view at) {
      return utf8::column_of(line, static_cast<size_t>(at.data() - line.data()));
    };
    auto fail = [&](std::string_view at, std::string msg) { return Error(std::move(msg), {file, line_no, col(at)}); };
    if (size_t bad = first_control(line); bad != std::string_view::npos) {
      char code[8];
      std::snprintf(code, sizeof code, "%02X", static_cast<unsigned char>(line[bad]));
      return fail(line.substr(bad), std::string("control character 0x") + code + " in a script line (only TAB may stand there)");
    }
    std::string_view verb = word(rest);
    if (verb.empty() || verb.starts_with('#')) continue;
    ScriptStep s;
    s.line = line_no;
    // A returned value means failure, and an empty optional means that the path is stored in `s`
    // and `rest` has moved past it. That is why callers write `if (auto e = need_path()) return
    // *e;`.
    auto need_path = [&]() -> std::optional<Error> {
      std::string_view p = word(rest);
      if (p.empty()) return fail(line.substr(line.size()), "expected a node path");
      s.path = std::string(p);
      return std::nullopt;
    };
    if (verb == "tap") {
      s.kind = ScriptStep::Kind::tap;
      if (auto e = need_path()) return *e;
    } else if (verb == "type") {
      s.kind = ScriptStep::Kind::type;
      if (auto e = need_path()) return *e;
      // The text runs to the end of the line with its inner spaces, and may be empty, which clears
      // the box. `rest` is then emptied so that the check for leftover words does not refuse the
      // text.
      std::string_view t = trim_left(rest);
      s.text = std::string(t);
      rest = {};
    } else if (verb == "step") {
      s.kind = ScriptStep::Kind::step;
      std::string_view n = word(rest);
      auto res = std::from_chars(n.data(), n.data() + n.size(), s.ms);
      // The end pointer test refuses "100ms", where the number reads well but letters follow. The
      // upper bound is 24 hours in milliseconds.
      if (n.empty() || res.ec != std::errc() || res.ptr != n.data() + n.size() || s.ms < 0 || s.ms > 86400000) {
        return fail(n.empty() ? line.substr(line.size()) : n, "step takes milliseconds, 0 to 86400000");
      }
    } else if (verb == "expect") {
      std::string_view what = word(rest);
      if (what == "text") {
        s.kind = ScriptStep::Kind::expect_text;
        if (auto e = need_path()) return *e;
        s.text = std::string(trim_left(rest));
        rest = {};
      } else if (what == "visible" || what == "hidden" || what == "grey") {
        s.kind = what == "visible"  ? ScriptStep::Kind::expect_visible
                 : what == "hidden" ? ScriptStep::Kind::expect_hidden
                                    : ScriptStep::Kind::expect_grey;
        if (auto e = need_path()) return *e;
      } else if (what == "answer") {
        s.kind = ScriptStep::Kind::expect_answer;
        s.text = std::string(trim_left(rest));
        rest = {};
        if (s.text.empty()) return fail(line.substr(line.size()), "expect answer takes the words the answer printed");
      } else {
        return fail(what.empty() ? line.substr(line.size()) : what,
                    "expect takes 'text', 'visible', 'hidden', 'grey' or 'answer'");
      }
    } else if (verb == "open") {
      s.kind = ScriptStep::Kind::open_window;
      std::string_view id = word(rest);
      if (id.empty()) return fail(line.substr(line.size()), "open takes a window id");
      // The id is parsed here just to find mistakes early, with their column; the step keeps the
      // text, which the router takes when the step runs.
      if (auto parsed = common::parse_window_id(id); !parsed.ok()) {
        return fail(id, "open: " + parsed.error().message);
      }
      s.text = std::string(id);
    } else if (verb == "device") {
      std::string_view what = word(rest);
      std::string_view v = word(rest);
      if (what == "battery") {
        s.kind = ScriptStep::Kind::device_battery;
        auto res = std::from_chars(v.data(), v.data() + v.size(), s.fraction);
        // from_chars also accepts "nan", and no comparison with a NaN is true. Written as `!(x >=
        // 0)` the test refuses it, where `x < 0` would let it through.
        if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size() || !(s.fraction >= 0) ||
            s.fraction > 1) {
          return fail(v.empty() ? line.substr(line.size()) : v, "device battery takes a fraction from 0 to 1");
        }
      } else if (what == "network") {
        s.kind = ScriptStep::Kind::device_network;
        if (v != "wifi" && v != "cellular" && v != "none") {
          return fail(v.empty() ? line.substr(line.size()) : v, "device network takes wifi, cellular or none");
        }
        s.text = std::string(v);
      } else if (what == "store") {
        s.kind = ScriptStep::Kind::device_store;
        if (v != "cancel" && v != "fail") {
          return fail(v.empty() ? line.substr(line.size()) : v, "device store takes cancel or fail");
        }
        s.text = std::string(v);
      } else {
        return fail(what.empty() ? line.substr(line.size()) : what, "device takes 'battery', 'network' or 'store'");
      }
    } else if (verb == "ask") {
      // The verb's own reader takes the words when the step runs (features register verbs).
      s.kind = ScriptStep::Kind::ask;
      std::string_view v = word(rest);
      if (v.empty()) return fail(line.substr(line.size()), "ask takes a verb and its words");
      s.text = std::string(v);
      // The number of words is left open, and words split at runs of spaces, so an argument cannot
      // hold a space. This loop uses up the line.
      for (std::string_view w = word(rest); !w.empty(); w = word(rest)) s.words.emplace_back(w);
    } else if (verb == "drag") {
      s.kind = ScriptStep::Kind::drag;
      if (auto e = need_path()) return *e;
      std::string_view n = word(rest);
      int dy = 0;
      auto res = std::from_chars(n.data(), n.data() + n.size(), dy);
      if (n.empty() || res.ec != std::errc() || res.ptr != n.data() + n.size() || dy < -10000 || dy > 10000) {
        return fail(n.empty() ? line.substr(line.size()) : n, "drag takes canvas pixels, -10000 to 10000");
      }
      s.numbers = {dy};
    } else if (verb == "figure") {
      s.kind = ScriptStep::Kind::figure;
      if (auto e = need_path()) return *e;
    } else if (verb == "shot") {
      s.kind = ScriptStep::Kind::shot;
      std::string_view name = word(rest);
      // isalnum is undefined for negative values, and the bytes of a non-ASCII letter are negative
      // where char is signed, hence the cast.
      bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
      });
      // The name becomes part of a file name: letters, digits, '_' and '-' only.
      if (!plain) return fail(name.empty() ? line.substr(line.size()) : name, "shot takes a name of letters, digits, '_' or '-'");
      s.text = std::string(name);
    } else if (verb == "service") {
      s.kind = ScriptStep::Kind::service;
      std::string_view what = word(rest);
      // Both words are read before the form is known. Where the form takes more, its branch goes
      // on reading from `rest`; where it does not, extra words are caught at the end of the line.
      std::string_view v = word(rest);
      auto at_value = [&] { return v.empty() ? line.substr(line.size()) : v; };
      s.text = std::string(what);
      if (what == "review") {
        if (v != "on" && v != "off") return fail(at_value(), "service review takes on or off");
        s.numbers = {v == "on" ? 1 : 0};
      } else if (what == "chat") {
        // chat NAME TEXT: the text runs to the end of the line (spaces included).
        std::string_view text = trim_left(rest);
        if (v.empty() || text.empty()) {
          return fail(v.empty() ? at_value() : line.substr(line.size()), "service chat takes a role name and a line");
        }
        // Runner::run reads words[0] and words[1] for chat without a size check, so both have to
        // be filled here.
        s.words = {std::string(v), std::string(text)};
        rest = {};
      } else if (what == "give" || what == "lucky") {
        // give ITEM N; lucky ID FROM TO (unix seconds), or lucky 0 to end it.
        auto whole = [](std::string_view t, int64_t& out) {
          auto res = std::from_chars(t.data(), t.data() + t.size(), out);
          return !t.empty() && res.ec == std::errc() && res.ptr == t.data() + t.size() && out >= 0;
        };
        const char* form = what == "give" ? "service give takes an item id and a count"
                                          : "service lucky takes a lucky day id and its start and end (unix seconds)";
        int64_t first = 0;
        // The id travels in `numbers`, which holds ints, so a larger value is refused before the
        // cast instead of being cut.
        if (!whole(v, first) || first > INT32_MAX) return fail(at_value(), form);
        s.numbers = {static_cast<int>(first)};
        // The number of further values: one for give, none for "lucky 0", two for another lucky
        // day. "service lucky 7 100 200" becomes numbers {7} and words {"100", "200"}.
        const int more = what == "give" ? 1 : first == 0 ? 0 : 2;
        for (int i = 0; i < more; ++i) {
          std::string_view w = word(rest);
          int64_t n = 0;
          if (!whole(w, n)) return fail(w.empty() ? line.substr(line.size()) : w, form);
          s.words.push_back(std::to_string(n));  // 64-bit values ride as words
        }
      } else if (what == "exp" || what == "vip") {
        int n = 0;
        auto res = std::from_chars(v.data(), v.data() + v.size(), n);
        if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size() || n < 0) {
          return fail(at_value(), "service " + std::string(what) + " takes a whole number");
        }
        s.numbers = {n};
} else if (what == "level" || what == "guide" || what == "grade" || what == "gradeup") {
        // One number, or for guide the steps joined by commas (an id list).
        auto ids = common::read_id_list(v);
        // The size is looked at only after ids.ok(), since a failed result has no list. "3,4,5"
        // passes for guide, while level, grade and gradeup accept a list of exactly one.
        if (v.empty() || !ids.ok() || (what != "guide" && ids->size() != 1)) {
          return fail(at_value(), "service " + std::string(what) + " takes " +
                                      (what == "guide" ? "step numbers joined by commas" : "a whole number"));
        }
        s.numbers = *ids;
      } else if (what == "task" || what == "stars" || what == "prompt") {
        // task UID [TIMES], stars CHAPTER N, prompt ID: whole numbers from 0.
        auto whole = [](std::string_view t, int& out) {
          auto res = std::from_chars(t.data(), t.data() + t.size(), out);
          return !t.empty() && res.ec == std::errc() && res.ptr == t.data() + t.size() && out >= 0;
        };
        const char* form = what == "task" ? "service task takes a task id and, optionally, a count"
                           : what == "stars" ? "service stars takes a chapter and a star count"
                                             : "service prompt takes a prompt id";
        int n = 0;
        if (!whole(v, n)) return fail(at_value(), form);
        s.numbers = {n};
        // The second number is optional for task and required for stars, whose call in Runner::run
        // reads numbers[1] unconditionally. For prompt it is not read at all, so a second word is
        // reported as left over.
        std::string_view second = what == "prompt" ? std::string_view{} : word(rest);
        if (!second.empty() || what == "stars") {
          if (!whole(second, n)) return fail(second.empty() ? line.substr(line.size()) : second, form);
          s.numbers.push_back(n);
        }
      } else if (what == "attrs") {
        auto attrs = common::read_attribute_list(v);
        if (v.empty() || !attrs.ok()) return fail(at_value(), "service attrs takes an attribute list {id,value},...");
        // The pairs are laid flat, so {1,50},{2,30} becomes 1, 50, 2, 30. Runner::run puts them
        // together again two at a time.
        for (const auto& a : *attrs) s.numbers.insert(s.numbers.end(), {a.attr_id, a.value});
      } else if (const localservice::OperatorForm* form = localservice::find_operator_form(what)) {
        // A feature's form: its words as they stand, checked by the form.
        for (std::string_view w = v; !w.empty(); w = word(rest)) s.words.emplace_back(w);
        // The form judges its words as a whole, so the error points at the form's name and not at
        // one of the words.
        if (!form->fits(s.words)) return fail(what, std::string(form->usage));
      } else {
        return fail(what.empty() ? line.substr(line.size()) : what,
                    "service takes 'level', 'guide', 'grade', 'gradeup', 'review', 'task', 'attrs', 'stars', "
                    "'prompt', 'exp', 'vip', 'chat', 'give' or 'lucky'");
      }
    } else if (verb == "code") {
      s.kind = ScriptStep::Kind::code;
      if (auto e = need_path()) return *e;
      std::string_view to = word(rest);
      if (to.empty()) return fail(line.substr(line.size()), "code takes the phone number or e-mail address it went to");
      s.text = std::string(to);
    } else {
      return fail(verb, "unknown step '" + excerpt(verb) + "' (tap, type, step, expect, device, shot, service, code, open, figure, ask, drag)");
    }
    // A new verb has to take all its words from `rest`, or empty it when its text runs to the end
    // of the line. Otherwise its lines are refused here.
    if (!trim_left(rest).empty()) return fail(trim_left(rest), "unexpected words after the step");
    steps.push_back(std::move(s));
  }
  return steps;
}

// Walks down one name per part, starting among the children of the root, so the path leaves out
// the root's own name: "LoginView/Node" is the child Node of the root's child LoginView.
Node* find_node(Node& scene_root, std::string_view path) {
  Node* n = &scene_root;
  size_t from = 0;
  while (n && from <= path.size()) {
    size_t slash = path.find('/', from);
    std::string_view part = path.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
    // An empty path, a leading or trailing slash and a doubled slash all give an empty part, and
    // so no node.
    if (part.empty()) return nullptr;
    n = n->child_by_name(part);
    if (slash == std::string_view::npos) break;
    from = slash + 1;
  }
  return n == &scene_root ? nullptr : n;
}

// The reverse of find_node: names are put in front while climbing, and the climb stops below the
// node without a parent. For a node below the root the result can be used as a path in a script.
std::string node_path(const Node& node) {
  std::string p = node.name();
  for (const Node* n = node.parent(); n && n->parent(); n = n->parent()) p = n->name() + "/" + p;
  return p;
}

Runner::Runner(Client& client, ManualClock& clock, std::function<void(const std::string&)> out, ShotFn shot)
    : client_(client), clock_(clock), out_(std::move(out)), shot_(std::move(shot)) {
  // The hook holds `this`, so the runner has to stay at the same address for as long as the hook
  // is set. It listens for lines that announce a new picture, queues them with the clock's time
  // for shoot_due, and passes each line on.
  client_.set_transcript([this](const std::string& line) {
    constexpr std::string_view kPre = "screen ", kPost = " opened", kState = "login state ";
    if (line.starts_with(kPre) && line.ends_with(kPost)) {
      // "screen MainUIView opened" queues "MainUIView". The time stored is the moment of opening,
      // from which shoot_due measures the delay.
      opened_.push_back({line.substr(kPre.size(), line.size() - kPre.size() - kPost.size()), clock_.now_ms()});
    }
    // A new form of the login scene (account form, registration form) is a new picture.
    // The scene's own first shot shows its first form; a form's shot not taken yet
    // shows the scene before the change, and the newer form replaces it.
    auto waiting = [this](std::string_view name) {
      return std::any_of(opened_.begin(), opened_.end(), [&](const Opened& o) { return o.screen == name; });
    };
    if (line.starts_with(kState) && !waiting("LoginView")) {
      // At most one form waits at a time. "login state node_login" queues "LoginView_node_login"
      // and drops an earlier form that has not been shot yet.
      std::erase_if(opened_, [](const Opened& o) { return o.screen.starts_with("LoginView_"); });
      opened_.push_back({"LoginView_" + line.substr(kState.size()), clock_.now_ms()});
    }
    say(line);
  });
}

void Runner::say(const std::string& line) {
  if (out_) out_(line);
}

// Splits the queue into pictures to take now and pictures to keep, both in the order they were
// opened. With `all` set the delay is ignored.
void Runner::shoot_due(bool all) {
  std::vector<Opened> due, later;
  for (Opened& o : opened_) {
    (all || clock_.now_ms() - o.at_ms >= kShotDelayMs ? due : later).push_back(std::move(o));
  }
  // The queue is replaced before the test for a shot function, so it is emptied in runs without
  // screenshots too and does not grow there.
  opened_ = std::move(later);
  if (!shot_) return;
  for (const Opened& o : due) shot_(o.screen);
}

// A screen is shot once its first answers are in (while the clock steps), or as it
// stands when a step is about to change the scene before that.
void Runner::before_action() { shoot_due(true); }

// A missing or hidden node fails before before_action(), so a refused tap takes no pictures and
// changes nothing. The waiting pictures have to be taken before tap_node, which may replace the
// screen they show.
Status Runner::tap(std::string_view path) {
  Node* node = find_node(client_.scene().root(), path);
  if (!node) return Error("no node at " + excerpt(path));
  if (!node->visible_in_tree()) return Error("the node at " + excerpt(path) + " is hidden");
  before_action();
  say("tap " + std::string(path));
  // The scene decides who takes the tap, and that can be another node than the one named. Both
  // that and a tap nobody takes are written to the transcript but do not fail the step.
  Node* took = client_.scene().tap_node(*node);
  if (!took) say("  nothing took the tap");
  else if (took != node) say("  the tap landed on " + node_path(*took));
  client_.observe();
  return {};
}

Status Runner::type(std::string_view path, const std::string& text) {
  Node* node = find_node(client_.scene().root(), path);
  auto* box = node ? node->as<engine::GUIEditBox>() : nullptr;
  if (!box) return Error("no edit box at " + excerpt(path));
  before_action();
  // The box may keep less than it is given, so the lines below read back box->value() instead of
  // using `text`.
  box->set_value(text);
  // A secret or masked box takes a password: neither its words nor their length reach
  // the transcript, even while the player has it shown in clear.
  std::string line = "type " + std::string(path) + ": " + (box->value_printable() ? quote(box->value()) : "a secret");
  // The box keeps what fits its maximum length; say so, or a script would pass on a
  // text the box never held.
  if (box->value().size() != text.size()) {
    line += " (cut to " + std::to_string(utf8::length(box->value())) + " characters)";
  }
  say(line);
  return {};
}

// Time moves in frames, with a shorter last one if `ms` is not a multiple: two and a half frames
// make three ticks. The clock advances before the tick, so the client sees the new time, and due
// pictures are looked for after each frame.
void Runner::step(int64_t ms) {
  for (int64_t done = 0; done < ms;) {
    int64_t d = std::min(kFrameMs, ms - done);
    clock_.advance_ms(d);
    done += d;
    client_.tick();
    shoot_due(false);
  }
  // The loop does not run for 0, so "step 0" ticks the client once without moving the clock.
  if (ms == 0) client_.tick();
}

// The condition is tested before the first frame, so one that already holds costs no time. The
// limit is measured on the manual clock, not in real time, and the wait may run up to one frame
// past it. The last test covers what the final frame brought.
bool Runner::step_until(const std::function<bool()>& done, int64_t max_ms) {
  for (int64_t t = 0; t <= max_ms; t += kFrameMs) {
    if (done()) return true;
    step(kFrameMs);
  }
  return done();
}

// Plays the steps in order and returns at the first that fails, with the script's file and line
// put on the error. Later steps are not tried.
Status Runner::run(const std::vector<ScriptStep>& steps, const std::string& file) {
  for (const ScriptStep& s : steps) {
    auto at = [&](const Error& e) { return Error(e.message, {file, s.line, 1}); };
    // The node is looked up anew for each step, because an earlier step may have changed the
    // scene. Null means either no path or no such node, so each case that needs it tests it.
    Node* node = s.path.empty() ? nullptr : find_node(client_.scene().root(), s.path);
    switch (s.kind) {
      case ScriptStep::Kind::tap:
        if (auto st = tap(s.path); !st.ok()) return at(st.error());
        break;
      case ScriptStep::Kind::type:
        if (auto st = type(s.path, s.text); !st.ok()) return at(st.error());
        break;
      case ScriptStep::Kind::step:
        // The line is written before the time passes, so what the client says during the step
        // follows it in the transcript.
        say("step " + std::to_string(s.ms) + " ms");
        step(s.ms);
        break;
      case ScriptStep::Kind::expect_text: {
        if (!node) return at(Error("no node at " + excerpt(s.path)));
        std::string got;
        bool secret = false;
        if (auto* t = node->as<engine::GUIText>()) got = t->text(), secret = t->secret();
        else if (auto* b = node->as<engine::GUIButton>()) got = b->title();
        else if (auto* e = node->as<engine::GUIEditBox>()) got = e->value(), secret = !e->value_printable();
        else return at(Error("the node at " + excerpt(s.path) + " holds no text"));
        // The comparison is exact, including spaces and case. When a secret box or text differs,
        // the words found there are left out of the error.
        if (got != s.text) {
          return at(Error("expected " + quote_short(s.text) + " at " + excerpt(s.path) + ", found " +
                          (secret ? std::string("other secret words") : quote_short(got))));
        }
        say("expect text " + s.path + ": ok");
        break;
      }
      case ScriptStep::Kind::expect_visible:
        if (!node) return at(Error("no node at " + excerpt(s.path)));
        if (!node->visible_in_tree()) return at(Error("the node at " + excerpt(s.path) + " is hidden"));
        say("expect visible " + s.path + ": ok");
        break;
      case ScriptStep::Kind::expect_hidden:
        // A missing node is an error here and does not count as hidden, so a misspelt path cannot
        // make the step pass.
        if (!node) return at(Error("no node at " + excerpt(s.path)));
        if (node->visible_in_tree()) return at(Error("the node at " + excerpt(s.path) + " is shown"));
        say("expect hidden " + s.path + ": ok");
        break;
      case ScriptStep::Kind::expect_grey:
        if (!node) return at(Error("no node at " + excerpt(s.path)));
        if (node->enabled_in_tree()) return at(Error("the node at " + excerpt(s.path) + " is not grey"));
        say("expect grey " + s.path + ": ok");
        break;
      case ScriptStep::Kind::drag: {
        if (!node) return at(Error("no node at " + excerpt(s.path)));
        auto* area = node->as<engine::GUIScrollView>();
        if (!area) return at(Error("the node at " + excerpt(s.path) + " is no scroll area"));
        before_action();
        const engine::Rect box = area->world_box();
        // The drag starts at the middle of the area and moves straight up or down. A box at y 200
        // with height 400 starts at 400, and -120 ends at 280.
        const engine::Vec2 from{box.x + box.width / 2, box.y + box.height / 2};
        // The scene returns who took the drag. If that is another node, such as one lying over the
        // area, the step fails.
        if (client_.scene().drag(from, {from.x, from.y + s.numbers[0]}) != area) {
          return at(Error("the scroll area at " + excerpt(s.path) + " does not take the drag"));
        }
        char offset[32];
        std::snprintf(offset, sizeof offset, "%g", area->offset().y);
        say("drag " + s.path + " " + std::to_string(s.numbers[0]) + ": offset " + offset);
        break;
      }
      case ScriptStep::Kind::open_window: {
        before_action();
        // The router's decision is written to the transcript and not judged, so the step itself
        // does not fail whatever the decision is.
        common::RouteDecision d = client_.router().open(s.text);
        say("open " + s.text + ": " + common::describe(d));
        break;
      }
      case ScriptStep::Kind::device_battery:
        before_action();
        client_.device_status().set_battery(s.fraction);
        // A fraction such as 0.29 can come out just below 29 when multiplied by 100. Rounding
        // prints 29, where cutting would print 28.
        say("device battery " + std::to_string(static_cast<int>(std::lround(s.fraction * 100))) + "%");
        break;
      case ScriptStep::Kind::device_network:
        before_action();
        client_.device_status().set_network(s.text == "wifi"       ? platform::NetworkKind::wifi
                                            : s.text == "cellular" ? platform::NetworkKind::cellular
                                                                   : platform::NetworkKind::none);
        say("device network " + s.text);
        break;
      case ScriptStep::Kind::device_store: {
        auto* channel = client_.context().find<platform::PaymentChannel>();
        if (!channel) return at(Error("device store needs the payment channel"));
        before_action();
        channel->spoil_next_sale(s.text == "cancel" ? platform::SaleOutcome::cancelled : platform::SaleOutcome::failed);
        say("device store " + s.text + " (the next sale)");
        break;
      }
      case ScriptStep::Kind::service: {
        const auto& role = client_.entered_role();
        if (!role) return at(Error("service " + s.text + " needs a role in a zone: enter one first"));
        before_action();
        localservice::LocalGameService& service = client_.service();
        // A feature's form does its own work and supplies its own words for the transcript, so
        // this branch leaves before the built-in names below are looked at.
        if (const localservice::OperatorForm* form = localservice::find_operator_form(s.text)) {
          auto said = form->run(service, role->id, s.words);
          if (!said.ok()) return at(said.error());
          say("service " + s.text + (said->empty() ? "" : " " + *said));
          break;
        }
        int n = s.numbers.empty() ? 0 : s.numbers[0];
        std::vector<std::pair<int, int64_t>> attrs;
        // Takes the flat list two at a time; `i + 1 < size` keeps the second read inside it. For
        // other names the condition is false at once and the list stays empty.
        for (size_t i = 0; s.text == "attrs" && i + 1 < s.numbers.size(); i += 2) {
          attrs.emplace_back(s.numbers[i], s.numbers[i + 1]);
        }
        // A missing word counts as 0, which "lucky 0" depends on: it carries no words, so start
        // and end are passed as 0. stoll does not meet bad text here, as the parser wrote these
        // words from numbers.
        auto word_at = [&s](size_t i) { return i < s.words.size() ? std::stoll(s.words[i]) : 0LL; };
        // The last branch has no test and stands for review. A new built-in name accepted by
        // parse_script needs its own branch before it, or it would change the review setting.
        Status done = s.text == "give"      ? service.operator_give_item(role->id, n, word_at(0))
                      : s.text == "lucky"   ? service.operator_set_lucky_day(n, word_at(0), word_at(1))
                      : s.text == "chat"    ? service.operator_chat(s.words[0], s.words[1])
                      : s.text == "exp"     ? service.operator_grant_exp(role->id, n)
                      : s.text == "vip"     ? service.operator_set_vip(role->id, n)
                      : s.text == "task"    ? service.operator_count_task(role->id, n, s.numbers.size() > 1 ? s.numbers[1] : 1)
                      : s.text == "attrs"   ? service.operator_set_attributes(role->id, attrs)
                      : s.text == "stars"   ? service.operator_set_chapter_stars(role->id, n, s.numbers[1])
                      : s.text == "prompt"  ? service.operator_send_prompt(role->id, n)
                      : s.text == "level"   ? service.operator_set_level(role->id, n)
                      : s.text == "guide"   ? service.operator_set_guides(role->id, s.numbers)
                      : s.text == "grade"   ? service.operator_set_grade(role->id, n)
                      : s.text == "gradeup" ? service.operator_set_gradeup(role->id, n)
                                            : service.operator_set_review(role->id, n == 1);
        if (!done.ok()) return at(done.error());
        std::string value;
        // Numbers are joined by commas by default, as guide needs: "3,4,5". The tests below
        // replace or extend that for names with another form, so that the line reads much like the
        // script's own.
        for (int v : s.numbers) value += (value.empty() ? "" : ",") + std::to_string(v);
        if (s.text == "review") value = n == 1 ? "on" : "off";
        if (s.text == "task" || s.text == "stars") {
          value.clear();
          for (int v : s.numbers) value += (value.empty() ? "" : " ") + std::to_string(v);
        }
        if (s.text == "attrs") {
          value.clear();
          for (const auto& [id, v] : attrs) value += (value.empty() ? "{" : ",{") + std::to_string(id) + "," + std::to_string(v) + "}";
        }
        if (s.text == "chat") value = s.words[0] + " " + s.words[1];
        if (s.text == "give" || s.text == "lucky") {
          for (const std::string& w : s.words) value += " " + w;
        }
        say("service " + s.text + " " + value);
        break;
      }
      case ScriptStep::Kind::code: {
        auto code = client_.newest_code(s.text);
        // Two different results end the step: the lookup can fail, or it can succeed and find no
        // code. On success the transcript names where the code was sent and not the code itself.
        if (!code.ok()) return at(code.error());
        if (!code->has_value()) return at(Error("no live code was sent to " + excerpt(s.text)));
        auto* box = node ? node->as<engine::GUIEditBox>() : nullptr;
        if (!box) return at(Error("no edit box at " + excerpt(s.path)));
        before_action();
        box->set_value(**code);
        say("code " + s.path + ": the code sent to " + s.text);
        break;
      }
      case ScriptStep::Kind::ask:
        if (auto st = ask(s.text, s.words); !st.ok()) return at(st.error());
        break;
      case ScriptStep::Kind::expect_answer:
        // The answer is kept from the latest successful ask, and other steps in between do not
        // clear it, so several expect steps can test the same one.
        if (!last_answer_) return at(Error("expect answer: no ask has been answered yet"));
        if (*last_answer_ != s.text) {
          return at(Error("expected the answer " + quote_short(s.text) + ", found " + quote_short(*last_answer_)));
        }
        say("expect answer: ok");
        break;
      case ScriptStep::Kind::figure: {
        if (!node) return at(Error("no node at " + excerpt(s.path)));
        const modules::figure::FigureParts* parts = modules::figure::figure_in(*node);
        if (!parts) return at(Error("no figure in the holder at " + excerpt(s.path)));
        say("figure " + s.path + ":");
        for (const std::string& line : modules::figure::figure_lines(*parts)) say("  " + line);
        break;
      }
      case ScriptStep::Kind::shot:
        // A picture asked for by the script fails without a shot function, unlike the automatic
        // ones, which are then dropped. Pictures still waiting are taken first, which keeps the
        // order of the screens.
        if (!shot_) return at(Error("shot " + s.text + " needs --shots DIR"));
        before_action();
        shot_(s.text);
        break;
    }
  }
  return {};
}

// Sends the words through the registered verb and plays the clock until the answer arrives. An
// unknown verb, no entered role, refused words and no answer within 15000 ms each end it with an
// error, and last_answer_ then stays as it was.
Status Runner::ask(const std::string& verb, const std::vector<std::string>& args) {
  const auto* verbs = client_.features().find_part<common::AskVerbs>();
  const common::AskVerb* v = verbs ? verbs->find(verb) : nullptr;
  if (!v) {
    std::string known;
    // The verb table itself may be missing, so an empty list stands in for it and the error then
    // reads "none registered".
    for (const std::string& n : verbs ? verbs->names() : std::vector<std::string>{}) known += (known.empty() ? "" : ", ") + n;
    return Error("ask: no verb '" + excerpt(verb) + "' (" + (known.empty() ? "none registered" : known) + ")");
  }
  if (!client_.entered_role()) return Error("ask " + verb + " needs a role in a zone: enter one first");
  before_action();
  // Shared: an answer that comes after the step gave up must not write into it.
  auto outcome = std::make_shared<std::optional<common::AskOutcome>>();
  // A failure returned by send itself means that no answer is to be waited for; the error shows
  // the verb's usage beside the reason.
  if (auto st = v->send(client_.context(), args, [outcome](const common::AskOutcome& o) { *outcome = o; }); !st.ok()) {
    return Error("ask " + verb + " " + v->usage + ": " + st.error().message);
  }
  // The answer travels like any other: the clock steps until it is in.
  if (!step_until([outcome] { return outcome->has_value(); }, 15000)) {
    return Error("ask " + verb + ": no answer came");
  }
  last_answer_ = (*outcome)->text();
  say("ask " + verb + ": " + *last_answer_);
  return {};
}

// Covers just the way through the panel. Whether the login succeeds is awaited afterwards by
// run_default_road, which is why the self-login case can return at once.
Status Runner::kesta_road() {
  if (!step_until([this] { return client_.kesta_panel() != nullptr; }, 5000)) {
    return Error("the account platform's panel did not open: " + client_.last_message());
  }
  // A device that holds a platform token logs in by itself.
  if (client_.kesta_panel()->group() == login::KestaGroup::auto_login) return {};
  if (auto st = tap("KestaSdkView/Node/def_node/btn_guess"); !st.ok()) return st;
  auto guest_shown = [this] {
    // The panel is fetched again at each test and may be null, since it can close while the clock
    // steps.
    return client_.kesta_panel() && client_.kesta_panel()->group() == login::KestaGroup::guess;
  };
  if (!step_until(guest_shown, 5000)) return Error("the guest login failed: " + client_.last_message());
  return tap("KestaSdkView/Node/guess_node/btn_ok");
}

Status Runner::accept_agreement() {
  // A device that has not accepted the service's agreement is shown it first: accept it
  // once its text is in.
  if (!step_until([this] { return !client_.agreement_pending(); }, 5000)) {
    return Error("the agreement did not come: " + client_.last_message());
  }
  // Once the agreement is no longer pending, no view means there is nothing to accept, and the
  // road goes on.
  if (!find_node(client_.scene().root(), "UserProtoView")) return {};
  // The node is looked up at each test instead of being held across frames, in which the scene may
  // change. An empty text counts as not arrived.
  auto text_in = [this] {
    Node* t = find_node(client_.scene().root(), "UserProtoView/Node/node_info/lb_text");
    return t && t->as<engine::GUIText>() && !t->as<engine::GUIText>()->text().empty();
  };
  if (!step_until(text_in, 5000)) return Error("the agreement shows no text: " + client_.last_message());
  say("road: the agreement is accepted");
  return tap("UserProtoView/Node/btn_ok");
}

Status Runner::decline_inherit_offer() {
  // The first quick login on a device offers to bring an account over: the road plays on
  // as the new player it is.
  if (!find_node(client_.scene().root(), "CfmBox")) return {};
  // Without a box on the scene this is never reached and the road goes on unchanged, so the call
  // is harmless on later logins.
  say("road: the inherit-code offer is declined");
  return tap("CfmBox/Node/btn_cancel");
}

// Plays from the update to the main screen in a fixed order, since each tap needs what the step
// before it opened. Each wait has a limit in clock time, and passing it ends the road with the
// client's last message.
Status Runner::run_default_road() {
  // Builds a test for one login state to hand to step_until. The state is copied into the inner
  // lambda, which outlives this call, and a login view that does not exist yet counts as not
  // there.
  auto state_is = [this](login::LoginState st) {
    return [this, st] { return client_.login_view() && client_.login_view()->state() == st; };
  };
  say("road: the update runs to its end");
  if (!step_until(state_is(login::LoginState::not_login), 120000)) {
    return Error("the login scene did not leave its update state: " + client_.last_message());
  }
  if (auto st = accept_agreement(); !st.ok()) return st;
  if (client_.settings().account_road == "kesta") {
    if (auto st = kesta_road(); !st.ok()) return st;
  } else {
    if (auto st = tap("LoginView/Node/node_not_login/btn_quick_login"); !st.ok()) return st;
  }
  if (!step_until(state_is(login::LoginState::login), 15000)) {
    return Error("the login did not log in: " + client_.last_message());
  }
  if (auto st = decline_inherit_offer(); !st.ok()) return st;
  if (auto st = tap("LoginView/Node/node_login/mid_node/img_select_zone"); !st.ok()) return st;
  // The board may be absent or still empty just after the tap. It counts as filled when the list
  // holds at least one child whose name starts with "zone_".
  auto board_filled = [this] {
    login::SelectZoneView* b = client_.zone_board();
    if (!b) return false;
    for (const auto& c : b->layout().find_path({"node_zone_list"})->children()) {
      if (c->name().starts_with("zone_")) return true;
    }
    return false;
  };
  if (!step_until(board_filled, 5000)) return Error("the zone board shows no zone: " + client_.last_message());
  // Pick the zone already chosen where the board lists it, else the group's first.
  std::string entry;
  const auto& chosen = client_.login_view()->data().chosen_zone;
  Node* list = client_.zone_board()->layout().find_path({"node_zone_list"});
  // The wait above has just found an entry in this list, so `list` is not null here. The chosen
  // zone is used only if the board shows it, as it may belong to another group.
  if (chosen && list->child_by_name(login::SelectZoneView::zone_entry_name(chosen->id))) {
    entry = login::SelectZoneView::zone_entry_name(chosen->id);
  } else {
    for (const auto& c : list->children()) {
      // `entry.empty()` keeps the first match, and children without the prefix are passed over.
      if (entry.empty() && c->name().starts_with("zone_")) entry = c->name();
    }
  }
  if (auto st = tap("SelectZoneView/Node/node_zone_list/" + entry + "/img_bg"); !st.ok()) return st;
  step(kFrameMs);
  if (auto st = tap("LoginView/Node/node_login/mid_node/btn_login"); !st.ok()) return st;
  // A zone leads either to role creation or straight to the main screen, so both end the wait.
  auto entered = [this] { return client_.screen() == Screen::role_create || client_.screen() == Screen::main; };
  if (!step_until(entered, 5000)) return Error("the entry into the zone did not end: " + client_.last_message());
  if (client_.screen() == Screen::role_create) {
    // A drawn name another player of the zone took already is refused: draw again.
    auto answered = [this] {
      login::RoleCreateView* v = client_.role_create();
      return client_.screen() == Screen::main || (v && !v->busy());
    };
    // Each attempt draws a name and tries to enter, and the loop ends as soon as the main screen
    // is there. A missing answer breaks out early. The test after the loop covers that case and
    // used-up attempts alike.
    for (int attempt = 0; attempt < kNameAttempts && client_.screen() == Screen::role_create; ++attempt) {
      if (auto st = tap("RoleCreateView/Node/node_name/btn_random"); !st.ok()) return st;
      if (auto st = tap("RoleCreateView/Node/node_func/btn_enter"); !st.ok()) return st;
      if (!step_until(answered, 5000)) break;
    }
    if (client_.screen() != Screen::main) {
      return Error("role creation did not open the main screen: " + client_.last_message());
    }
  }
  // The client goes on ticking for another second of clock time, so answers to the main screen's
  // first requests have time to arrive before the road reports success.
  step(1000);
  say("road: on the main screen");
  return {};
}

}  // namespace court::app
