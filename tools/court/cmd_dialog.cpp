// `court dialog KIND ...`: opens one shared dialog as the client does, prints its
// filled tree, taps it and says what the caller heard.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "app/run_command.h"
#include "app/shots.h"
#include "args.h"
#include "base/clock.h"
#include "commands.h"
#include "output.h"
#include "common/data_manager.h"
#include "common/layout_frames.h"
#include "common/notation.h"
#include "component/dialogs.h"
#include "engine/node_print.h"
#include "engine/scene.h"
#include "engine/touch.h"
#include "i18n/string_table.h"
#include "modules/figure/figure_composition.h"

namespace court::cli {

namespace {

using engine::Node;

// The path of a node from the scene's root: "CfmBox/Node/btn_ok".
std::string path_of(const Node& node, const Node& root) {
  std::string path;
  // Climbs from the node and puts each name in front of the path. The root's own name is left out,
  // so the result can be given back to node_at with the same root; the root itself gives an empty
  // path.
  for (const Node* n = &node; n && n != &root; n = n->parent()) path = n->name() + (path.empty() ? "" : "/" + path);
  return path;
}

// Goes down one child name per step. A step without a match makes n null, which ends the loop and
// is returned; an empty path returns the root.
Node* node_at(Node& root, const std::string& path) {
  Node* n = &root;
  std::stringstream in(path);
  for (std::string step; n && std::getline(in, step, '/');) n = n->child_by_name(step);
  return n;
}

// "{1,100,120},{2,5,6}": attribute, before, after.
bool parse_changes(const std::string& text, std::vector<component::AttrChange>& out) {
  static const std::regex kGroup(R"(\{(-?[0-9]{1,18}),(-?[0-9]{1,18}),(-?[0-9]{1,18})\})");
  size_t at = 0;
  // Empty text succeeds with no changes. After a failure, the groups already read remain in out,
  // so a caller must not use it then.
  while (at < text.size()) {
    std::smatch m;
    std::string rest = text.substr(at);
    // match_continuous ties the match to the front of rest; without it the search would skip over
    // stray text between groups.
    if (!std::regex_search(rest, m, kGroup, std::regex_constants::match_continuous)) return false;
    out.push_back({std::stoi(m[1]), std::stoll(m[2]), std::stoll(m[3])});
    at += m.length(0);
    // Between groups exactly one comma is needed, and a group must follow it: "{1,2,3}," is
    // refused.
    if (at < text.size()) {
      if (text[at] != ',') return false;
      ++at;
      if (at == text.size()) return false;
    }
  }
  return true;
}

// Accepts a number only if it takes up the whole text: "12px" reads as 12 but uses 2 of 4
// characters, so it fails. Text without digits or beyond int makes stoi throw, which is turned
// into false. out may already be changed when false comes back.
bool parse_int(const std::string& s, int& out) {
  try {
    size_t used = 0;
    out = std::stoi(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// Returns the bad-usage code, so a caller can print the synopsis and leave in one statement.
int usage() {
  std::fprintf(stderr, "usage: court %s\n", dialog_spec().synopsis.c_str());
  return 2;
}

}  // namespace

const CommandSpec& dialog_spec() {
  static const CommandSpec kSpec{
      "dialog",
      "dialog KIND ... [--region zh_cn|zh_tw] [--tap \"STEP ...\"] [--png FILE]",
      "opens a shared dialog, prints its tree, taps it and says what the caller heard",
      {region_option(), root_option(),
       {"tap", "\"STEP ...\"", "taps in turn: node paths (CfmBox/Node/btn_ok) or canvas points @X,Y", true},
       {"png", "FILE", "draw the screen after the taps into a PNG"},
       {"message", "T", "confirm: the message"},
       {"title", "T", "confirm: the title (default 提示)"},
       {"key", "K", "confirm: the per-day key, [a-z0-9_]{1,64}"},
       {"date", "YYYY-MM-DD", "confirm: the device's date (default today)"},
       {"device", "DIR", "confirm: the phone's storage (default court run's)"},
       {"item", "FRAME", "optsuc: the item's icon frame"},
       {"fashion", "FRAME", "optsuc: the fashion item's frame"},
       {"name", "T", "optsuc: the item's or hero's name"},
       {"hero", "NAME", "optsuc: the hero's name"},
       {"level", "N", "optsuc: the hero's level"},
       {"figure", "role|npc:ID", "optsuc: the figure to show"},
       {"changes", "\"{id,before,after},...\"", "optsuc: the attribute changes"},
       {"data", "DIR", "rules: the tables' folder (default: the shipped src/data)"},
       {"scroll", "PX", "rules: scroll the text by PX before the taps"}},
      "0 shown, 1 the dialog does not open (bad input), 2 bad usage",
      "KIND: confirm --message T [--title T] [--key K] [--date D] [--device DIR]\n"
      "      items \"{itemId,count},...\"\n"
      "      optsuc OP [--item FRAME | --fashion FRAME] [--name T] [--hero NAME --level N]\n"
      "                [--figure role|npc:ID] [--changes \"{id,before,after},...\"]\n"
      "        OP: facelift makeup craft item_stepup hero_stepup inherit levelup breach awake\n"
      "      rules ID [--data DIR] [--scroll PX]\n"
      "      frame TITLE_FRAME\n"
      "After each tap: the node it landed on; then confirmed, declined, confirmed at once,\n"
      "recorded K for D, or closed."};
  return kSpec;
}

int cmd_dialog(const Argv& argv) {
  auto args = parse_args(argv, dialog_spec());
  if (!args) return args.exit_code;
  if (args->positional.empty()) return usage();
  auto region = args->region();
  if (!region) return 2;
  auto root = args->root();
  if (!root) return 2;
  const std::string kind = args->positional[0];
  const std::filesystem::path base = *root;

  // The device clock: today, or the date asked for (at noon, so no offset moves it).
  ManualClock clock(0, std::time(nullptr));
  if (auto d = args->get("date")) {
    auto date = platform::parse_date(*d);
    if (!date) {
      std::fprintf(stderr, "error: --date takes YYYY-MM-DD, a real day, not '%s'\n", d->c_str());
      return 2;
    }
    clock.set_unix_seconds(platform::unix_seconds_of(*date, 0) + 12 * 3600);
  }
  auto frames = common::load_sprite_frames(base);
  auto texts = i18n::StringTable::load(base, *region);
  if (!frames.ok() || !texts.ok()) {
    std::fprintf(stderr, "%s\n", (!frames.ok() ? frames.error() : texts.error()).format().c_str());
    return 1;
  }
  // layouts is given the address of the string table, so texts must stay alive and in place for as
  // long as layouts is used.
  common::LayoutLibrary layouts(base, *frames, &*texts);
  common::DataManager data(args->get_or("data", (base / "src" / "data").string()), *region);
  engine::Scene scene(clock);
  platform::StandInDeviceStatus device(clock);
  modules::figure::EmptyFigureComposition figures;
  common::ItemDisplay items;
  // Filled for confirm only; the other kinds hand dialogs a null pointer. It is declared at this
  // level because dialogs and the confirm callback point into it until the command ends.
  std::optional<platform::DeviceStorage> storage;
  if (kind == "confirm") {
    std::string dir = args->get_or("device", "");
    // An empty --device counts as not given. The default lies under the user's cache folder, so an
    // environment without one is an error only in this case.
    if (dir.empty()) {
      auto cache = app::cache_dir(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
      if (!cache) {
        std::fprintf(stderr, "error: no cache folder ($XDG_CACHE_HOME and $HOME unset): give --device\n");
        return 2;
      }
      dir = (*cache / "court" / "device").string();
    }
    auto s = platform::DeviceStorage::open(dir);
    if (!s.ok()) {
      std::fprintf(stderr, "%s\n", s.error().format().c_str());
      return 1;
    }
    storage.emplace(std::move(*s));
  }
  // Problems reported through this callback are printed as warnings and do not change the exit
  // code.
  component::Dialogs dialogs({scene, layouts, *frames, data, device, storage ? &*storage : nullptr, figures, items,
                              [](const Error& e) { std::fprintf(stderr, "warning: %s\n", e.format().c_str()); }});

  Status opened;
  std::shared_ptr<Node> window;
  bool window_closed = false;
  const std::string today = platform::date_text(device.local_date());
  if (kind == "confirm") {
    auto message = args->get("message");
    if (!message || args->positional.size() != 1) return usage();
    component::ConfirmSpec spec;
    spec.message = *message;
    spec.title = args->get("title");
    spec.per_day_key = args->get("key");
    // Copied now because spec is moved away below, while the callbacks still need the key. An
    // empty key stands for no --key.
    std::string key = spec.per_day_key.value_or("");
    platform::DeviceStorage* st = &*storage;
    spec.heard = [key, today](component::ConfirmOutcome o) {
      if (o == component::ConfirmOutcome::confirmed_at_once) {
        std::printf("confirmed at once: %s chosen on %s\n", key.c_str(), today.c_str());
        return;
      }
      std::printf("%s\n", o == component::ConfirmOutcome::confirmed ? "confirmed" : "declined");
    };
    // Whether the box recorded its key: the record holds it after OK, not before.
    bool before = !key.empty() && component::PerDayChoices(st).chosen(key, device.local_date());
    // Prints only when the key was absent before the box opened and is present now. If the key was
    // already chosen for that day, before is true and nothing is said. The check relies on the box
    // storing the choice before it calls on_ok.
    spec.on_ok = [key, today, st, before, &device] {
      if (!key.empty() && !before && component::PerDayChoices(st).chosen(key, device.local_date())) {
        std::printf("recorded %s for %s\n", key.c_str(), today.c_str());
      }
    };
    opened = dialogs.confirm(std::move(spec));
  } else if (kind == "items") {
    if (args->positional.size() != 2) return usage();
    auto list = common::read_item_list(args->positional[1]);
    if (!list.ok()) {
      std::fprintf(stderr, "error: items: %s\n", list.error().message.c_str());
      return 1;
    }
    opened = dialogs.items(*list);
  } else if (kind == "optsuc") {
    if (args->positional.size() != 2) return usage();
    auto op = component::parse_operation(args->positional[1]);
    if (!op) {
      std::fprintf(stderr, "error: unknown operation '%s'\n", args->positional[1].c_str());
      return 1;
    }
    component::OptSucSpec spec;
    spec.op = *op;
    spec.item_frame = args->get_or("item", "");
    spec.fashion_frame = args->get_or("fashion", "");
    if (!spec.item_frame.empty() && !spec.fashion_frame.empty()) {
      std::fprintf(stderr, "error: give --item or --fashion, not both\n");
      return 2;
    }
    // --hero wins over --name when both are given; with neither, the name is empty.
    spec.name = args->get_or("hero", args->get_or("name", ""));
    // Writes straight into spec, so without --level the spec keeps its own default level.
    if (auto lv = args->get("level"); lv && !parse_int(*lv, spec.hero_level)) {
      std::fprintf(stderr, "error: --level takes a whole number\n");
      return 2;
    }
    if (auto f = args->get("figure")) {
      int npc = 0;
      // The figure is either the role's look or an NPC's number: "npc:12" gives 12, while "npc:"
      // leaves parse_int nothing to read and is refused.
      if (*f == "role") spec.figure = common::RoleLook{};
      else if (f->rfind("npc:", 0) == 0 && parse_int(f->substr(4), npc)) spec.figure = npc;
      else {
        std::fprintf(stderr, "error: --figure takes role or npc:ID\n");
        return 2;
      }
    }
    if (auto ch = args->get("changes"); ch && !parse_changes(*ch, spec.changes)) {
      std::fprintf(stderr, "error: --changes takes {id,before,after},... with whole numbers\n");
      return 1;
    }
    opened = dialogs.operation_succeeded(std::move(spec));
  } else if (kind == "rules") {
    int id = 0;
    if (args->positional.size() != 2 || !parse_int(args->positional[1], id)) return usage();
    opened = dialogs.rules(id);
    int px = 0;
    // The scroll view is looked up in the scene, so the dialog must be open first. If opening
    // failed, the scroll is skipped and the opening error is reported further down.
    if (auto sc = args->get("scroll"); sc && opened.ok()) {
      if (!parse_int(*sc, px)) {
        std::fprintf(stderr, "error: --scroll takes whole pixels\n");
        return 2;
      }
      if (auto* area = node_at(scene.root(), "RuleTipsView/Node/sv_rules")) {
        if (auto* sv = area->as<engine::GUIScrollView>()) sv->set_offset({0, static_cast<double>(px)});
      }
    }
  } else if (kind == "frame") {
    if (args->positional.size() != 2) return usage();
    window = std::make_shared<Node>("Window");
    scene.add(window);
    // The close handler takes the window out of the scene, but the shared pointer here still holds
    // the node, so it is not destroyed by that removal. The flag tells the tap loop, which lets go
    // of the node later.
    auto built = dialogs.window_frame(*window, args->positional[1], [&] {
      window_closed = true;
      scene.remove(*window);
    });
    // Only a failure is copied; otherwise opened keeps its initial value, which counts as success.
    if (!built.ok()) opened = built.error();
  } else {
    std::fprintf(stderr, "error: unknown dialog '%s' (confirm, items, optsuc, rules, frame)\n", kind.c_str());
    return 2;
  }
  if (!opened.ok()) {
    std::fprintf(stderr, "%s\n", opened.error().format().c_str());
    return 1;
  }

  for (const auto& child : scene.root().children()) std::fputs(engine::print_tree(*child).c_str(), stdout);

  // The taps, in the order given.
  common::View* shown = dialogs.top();
  // Each --tap value may hold several steps split at white space, and the values run one after
  // another as a single sequence. A node whose name contains a space can therefore not be named in
  // a step.
  for (const std::string& taps : args->get_all("tap")) {
    std::stringstream in(taps);
    for (std::string step; in >> step;) {
      std::printf("tap %s\n", step.c_str());
      engine::Vec2 point;
      if (step[0] == '@') {
        char comma = 0;
        std::stringstream p(step.substr(1));
        // Both numbers, the comma and the end of the text are required: "@10,20" passes, while
        // "@10;20" and "@10,20,5" are refused.
        if (!(p >> point.x >> comma >> point.y) || comma != ',' || !p.eof()) {
          std::fprintf(stderr, "error: a canvas point is @X,Y, not '%s'\n", step.c_str());
          return 2;
        }
      } else {
        // Looked up when its turn comes, so a step can name a node that an earlier tap brought up,
        // and fails for one that an earlier tap removed.
        Node* target = node_at(scene.root(), step);
        if (!target) {
          std::fprintf(stderr, "error: no node %s on the screen\n", step.c_str());
          return 1;
        }
        engine::Rect box = target->world_box();
        // The tap goes to the middle of the node's box, not to the node itself: a box at 0,0 of
        // 100 by 40 is tapped at 50,20. Another node may be hit there, which is why the landing
        // node is worked out separately.
        point = {box.x + box.width / 2, box.y + box.height / 2};
      }
      // Where the finger lands is named before the tap can remove it.
      Node* landed = engine::hit_test(scene.root(), point);
      std::string landed_path = landed ? path_of(*landed, scene.root()) : "nothing";
      std::printf("  the tap landed on %s\n", landed_path.c_str());
      scene.tap(point);
      // Dialogs opened as views are followed through shown, the bare frame through window and its
      // flag.
      if ((shown && !shown->is_open()) || (window && window_closed)) {
        // The confirm box says how it closed: confirmed or declined.
        if (kind != "confirm") std::printf("closed\n");
        // Cleared so that later taps neither report the same closing again nor ask the closed
        // view.
        shown = nullptr;
        window_closed = false;
        window.reset();
      }
    }
  }

  // With --png, the result of the drawing becomes the exit code; it runs after the last tap, and a
  // tap step that fails returns before it.
  if (auto png = args->get("png")) return write_scene_png(scene.root(), *png, *region, base);
  return 0;
}

}  // namespace court::cli
