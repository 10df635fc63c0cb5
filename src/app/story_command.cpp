// The story command's run: the story runtime built alone (no road, no service), the
// screen driven by taps as a player would, frame by frame.
#include "app/story_command.h"

#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/features.h"
#include "app/shots.h"
#include "base/clock.h"
#include "common/data_manager.h"
#include "common/feature_registry.h"
#include "common/layout.h"
#include "common/layout_frames.h"
#include "component/story/script.h"
#include "component/story/story_view.h"
#include "engine/scene.h"
#include "modules/figure/figure_composition.h"
#include "modules/figure/npc_names.h"
#include "platform/sound.h"

namespace court::app {

namespace story = component::story;

namespace {

// Plays a story without a player. It loads sprite frames, a layout and NPC names, chooses one
// script or a linked list of sections, and opens a view on a scene driven by a manual clock. Each
// frame advances the clock, ticks the scheduler, carries out the requested node taps, then answers
// the view's state with a tap. The view reports back through callbacks that set `closed` and fill
// `started`, which the loop reads between steps. Bad arguments return 2; failed loads and a story
// still open at the time limit return 1.
constexpr int64_t kFrameMs = 16;
// A story that has not closed after this long is stuck (a walk that never arrives).
constexpr int64_t kMaxMs = 30 * 60 * 1000;

// Binary mode keeps the bytes as they are on disk. An empty file gives an empty string, while
// nullopt means that it could not be opened.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

engine::Node* node_at(engine::Node& root, const std::string& path) {
  engine::Node* n = &root;
  size_t start = 0;
  // Each pass resolves one step between slashes, so "a/b" looks up "a" under the root and then "b"
  // under that. A missing step makes `n` null, which ends the walk and is the result.
  while (n && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    n = n->child_by_name(step);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return n;
}

}  // namespace

int run_story_command(const StoryCommandOptions& o, const std::function<void(const std::string&)>& out,
                      const std::function<void(const std::string&)>& err) {
  const std::string data_dir = o.data_dir.empty() ? (o.base_dir / "src" / "data").string() : o.data_dir;
  common::DataManager data(data_dir, o.region);
  auto frames = common::load_sprite_frames(o.base_dir);
  if (!frames.ok()) {
    err(frames.error().format());
    return 1;
  }
  common::LayoutLibrary layouts(o.base_dir, *frames, nullptr);
  auto layout = layouts.load(story::StoryView::kModule);
  if (!layout.ok()) {
    err(layout.error().format());
    return 1;
  }
  auto names = modules::figure::NpcNameTable::load(data);
  if (!names.ok()) {
    err(names.error().format());
    return 1;
  }

  // What to play: a dialogue of a source, a script file, or sections.
  std::string script;
  SourcePos origin;
  std::shared_ptr<story::StorySection> first;
  // When several inputs are given, a dialogue wins over a file, and a file over sections.
  if (o.talk) {
    common::FeatureRegistry features;
    register_features(features);
    auto catalogue = story::DialogueCatalogue::load(story::dialogue_sources(features), data);
    if (!catalogue.ok()) {
      err(catalogue.error().format());
      return 1;
    }
    std::optional<std::string> source;
    std::string id_text = *o.talk;
    // Splitting at the last colon lets a source name contain colons itself: "a:b:12" gives source
    // "a:b" and id 12.
    if (auto colon = id_text.rfind(':'); colon != std::string::npos) {
      source = id_text.substr(0, colon);
      id_text = id_text.substr(colon + 1);
    }
    int32_t id = 0;
    auto [end, ec] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
    // from_chars stops at the first character it cannot use, so the end pointer must be checked
    // too; otherwise "12x" would pass as 12.
    if (id_text.empty() || ec != std::errc() || end != id_text.data() + id_text.size()) {
      err("error: --talk needs [SOURCE:]ID, not '" + *o.talk + "'");
      return 2;
    }
    auto d = catalogue->find(source, id);
    if (!d.ok()) {
      err(d.error().format());
      return 2;
    }
    script = (*d)->script;
    origin = (*d)->cell;
  } else if (o.file) {
    auto text = read_file(*o.file);
    if (!text) {
      err("error: cannot read " + *o.file);
      return 1;
    }
    script = *text;
    origin = SourcePos{*o.file, 0, 0};
  } else if (o.sections) {
    auto table = common::load_table_file("sections", *o.sections);
    if (!table.ok()) {
      err(table.error().format());
      return 1;
    }
    common::TableSchema schema{"sections", {{"name", common::CellForm::text, {}, {}}, {"script", common::CellForm::text, {}, {}}}};
    auto cols = common::resolve_columns(*table, schema.fields);
    if (!cols.ok()) {
      err(cols.error().format());
      return 1;
    }
    std::shared_ptr<story::StorySection> next;
    const auto& rows = table->rows();
    // Rows are read last to first so that each section can point to one already built. For rows A,
    // B, C the links become C, B->C, A->B->C, and `next` finishes on A, the section to open. A
    // table without rows leaves it null.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      auto s = std::make_shared<story::StorySection>();
      s->name = std::string(it->str_at((*cols)[0]));
      s->script = std::string(it->str_at((*cols)[1]));
      s->origin = table->position(*it, (*cols)[1]);
      s->next = next;
      next = s;
    }
    if (!next) {
      err("error: " + *o.sections + " holds no section");
      return 1;
    }
    first = next;
  }

  ManualClock clock;
  engine::Scene scene(clock);
  modules::figure::EmptyFigureComposition figures;
  figures.set_scheduler(&scene.scheduler());
  figures.set_log(err);
  platform::StandInSound sound;
  std::unique_ptr<ShotWriter> shots;
  if (!o.shots_dir.empty()) {
    auto w = ShotWriter::create(o.shots_dir, scene.screen(), o.region, o.base_dir);
    if (!w.ok()) {
      err(w.error().format());
      return 1;
    }
    shots = std::move(w).value();
  }
  // Does nothing when no folder was given. A picture that fails is reported, but the story plays
  // on and the exit code stays the same.
  auto shoot = [&](const std::string& what) {
    if (!shots) return;
    auto r = shots->shoot(scene.root(), what);
    if (!r.ok()) err(r.error().format());
  };

  // The callbacks hold references to this flag and to `started`. Both are declared before the
  // view, so they are destroyed after it.
  bool closed = false;
  std::vector<size_t> started;  // statements (from 1) started since the last frame
  story::StoryCallbacks cb;
  cb.event = out;
  cb.statement_started = [&](size_t k) { started.push_back(k); };
  story::StoryDeps deps{**layout, figures, sound, *names, err};
  story::StoryRole role{o.role, {}};
  // The view logs a malformed script through `err` and reports it again as the
  // outcome; print it once.
  deps.log = [&](const std::string& line) {
    if (!closed) err(line);
  };
  cb.closed = [&](const story::StoryOutcome&) { closed = true; };
  // `first` is set only for the sections input; a dialogue or file goes through `script` and
  // `origin`.
  std::unique_ptr<story::StoryView> view =
      first ? story::open_story_sections(scene, deps, role, *first, cb)
            : story::open_story(scene, deps, role, script, origin, cb);
  if (!view) return 1;

  auto tap = [&](engine::Node& n) {
    // Written before the tap is delivered, so it precedes any event line the tap causes.
    out("tap");
    scene.tap_node(n);
  };
  auto tap_screen = [&] {
    engine::Node* panel = node_at(scene.root(), "StoryView/Node/node_scene/panel_tap");
    if (panel) tap(*panel);
  };
  size_t next_pick = 0;
  bool hurried = false;
  bool shot_this = false;
  story::StoryView::State last = story::StoryView::State::starting;
  // The limit allows 1,800,000 / 16 = 112,500 frames. A story that closed while being opened skips
  // the loop.
  for (int64_t t = 0; !closed && t < kMaxMs; t += kFrameMs) {
    // Time must move before the tick, so that the scheduler runs against the new frame's time.
    clock.advance_ms(kFrameMs);
    scene.scheduler().tick();
    if (closed) break;
    // The list is taken out before any tap, because a tap may start further statements. Those land
    // in the emptied `started` and are handled next frame, instead of growing the vector being
    // iterated.
    const std::vector<size_t> begun = std::move(started);
    started.clear();
    for (size_t k : begun) {
      for (const auto& [at, path] : o.tap_at) {
        // `closed` is tested for each entry, since an earlier tap in the same frame may have ended
        // the story.
        if (at != k || closed) continue;
        engine::Node* n = node_at(scene.root(), path);
        if (!n) {
          err("error: --tap-at " + std::to_string(at) + ": no node " + path);
          view->close();
          return 2;
        }
        tap(*n);
      }
    }
    if (closed) break;
    const auto state = view->state();
    // A change of state re-arms the one picture and the one hurrying tap allowed per state.
    if (state != last) {
      shot_this = false;
      hurried = false;
      last = state;
    }
    switch (state) {
      case story::StoryView::State::line:
        // The hurrying tap is sent once per line. Later frames wait for line_complete(), so the
        // picture shows the full text before a second tap moves on.
        if (o.hurry && !hurried) {
          hurried = true;
          tap_screen();  // completes the line at once
        } else if (view->line_complete()) {
          if (!shot_this) shoot("line");
          shot_this = true;
          tap_screen();
          // Nothing is tapped in `starting`, so storing it here makes the next frame count as a
          // change even if the state is still `line`, and the new line gets its own picture and
          // hurrying tap.
          last = story::StoryView::State::starting;  // a new line may follow in the same state
        }
        break;
      case story::StoryView::State::choice: {
        if (!shot_this) shoot("choice");
        shot_this = true;
        // Choices past the end of the list take button 1. With picks {2}, the first choice taps
        // btn_sel_2 and later ones btn_sel_1.
        int n = next_pick < o.picks.size() ? o.picks[next_pick++] : 1;
        engine::Node* b = node_at(scene.root(), "StoryView/Node/node_sel/btn_sel_" + std::to_string(n));
        // A hidden button counts as absent, so a pick beyond the options on show is refused.
        if (!b || !b->visible()) {
          err("error: --pick " + std::to_string(n) + ": no such choice");
          view->close();
          return 2;
        }
        tap(*b);
        break;
      }
      case story::StoryView::State::section_end: {
        if (!shot_this) shoot("section_end");
        shot_this = true;
        // `leave` ends the story even when another section follows.
        const bool next = view->has_next_section() && !o.leave;
        engine::Node* b =
            node_at(scene.root(), std::string("StoryView/Node/node_section/node_end/") + (next ? "btn_next" : "btn_end"));
        if (b) tap(*b);
        last = story::StoryView::State::starting;
        break;
      }
      // Other states need no input; the loop keeps ticking until they pass.
      default: break;
    }
  }
  if (!closed) {
    err("error: the story did not close");
    return 1;
  }
  return 0;
}

}  // namespace court::app
