// The story screen's driver: the statements in turn, the line written out, the taps,
// the choices and the sections.
#include "component/story/story_view.h"

#include "base/utf8.h"
#include "component/dialog_parts.h"
#include "engine/scene.h"

namespace court::component::story {

namespace {

// The spoken line's box over the talk box, and where the figures stand.
constexpr engine::Vec2 kLineTopLeft{110, 196};
// With the line's anchor at its top left, the box runs from x 110 to 1224 and from y 196 down to
// 36.
constexpr engine::Size kLineArea{1114, 160};
constexpr engine::Vec2 kNpcPlace{980, 200};
constexpr engine::Vec2 kRolePlace{354, 200};

// The first `n` characters of a text.
std::string prefix_chars(const std::string& text, size_t n) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the cut falls
  // before a lead byte. For "小主" and n = 1 the loop stops at byte 3 and returns "小" whole.
  size_t i = 0, chars = 0;
  while (i < text.size()) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == n) break;
      ++chars;
    }
    ++i;
  }
  return text.substr(0, i);
}

Result<Script> read_at(std::string_view text, const SourcePos& origin) {
  if (origin.path.empty()) return read_script(text);
  if (origin.line == 0) return read_script_file(text, origin.path);
  return read_script_cell(text, origin);
}

}  // namespace

std::string_view close_name(StoryClose how) {
  switch (how) {
    case StoryClose::ended: return "ended";
    case StoryClose::skipped: return "skipped";
    case StoryClose::left: return "left";
  }
  return "";
}

// A lone script is held as one nameless section, so run() and build_tree() can read
// sections_[section_] in both modes.
StoryView::StoryView(StoryDeps deps, StoryRole role, Script script, StoryCallbacks callbacks)
    : View(std::string(kClass), {}), deps_(std::move(deps)), role_(std::move(role)),
      callbacks_(std::move(callbacks)) {
  sections_.push_back({"", std::move(script)});
}

StoryView::StoryView(StoryDeps deps, StoryRole role, std::vector<ReadySection> sections, StoryCallbacks callbacks)
    : View(std::string(kClass), {}), deps_(std::move(deps)), role_(std::move(role)), sections_(std::move(sections)),
      sectioned_(true), callbacks_(std::move(callbacks)) {}

void StoryView::emit(const std::string& line) const {
  if (callbacks_.event) callbacks_.event(line);
}

// Every timer of the view goes through here, since stop_all() cancels just what timers_ holds. Ids
// stay listed after their timers fire, until the next stop_all().
engine::TimerId StoryView::keep(engine::TimerId id) {
  timers_.push_back(id);
  return id;
}

// The top node joins the scene after build_tree() succeeds, so a layout with a control missing
// leaves nothing on the screen.
Result<engine::Node*> StoryView::build(engine::Scene& scene) {
  if (sections_.empty()) return Error("a story needs at least one section");
  scene_ = &scene;
  auto top = std::make_shared<engine::Node>(class_name());
  top_ = top.get();
  if (Status st = build_tree(); !st.ok()) return st.error();
  engine::Node& added = scene.add(std::move(top));
  // The first statement starts on the next frame, once the screen is up.
  keep(scene.scheduler().after(0, while_open([this] { run(); })));
  return &added;
}

// Runs once for the first section and again from play_section() for each later one. It points the
// control members at the new tree, so nothing still aimed at the old tree may run afterwards.
Status StoryView::build_tree() {
  const common::Layout& layout = deps_.layout;
  common::LayoutResult tree = layout.create();
  common::Controls c(layout, tree);
  bg_ = c.require<engine::GUIImage>({"bg_scene"});
  auto* scene_group = c.require({"node_scene"});
  layer_ = c.require({"node_layer"});
  grey_ = c.require({"node_grey"});
  role_group_ = c.require({"node_role"});
  effect_ = c.require({"node_effect"});
  talk_ = c.require({"node_talk"});
  name_ = c.require<engine::GUIText>({"node_talk", "img_name", "txt_name"});
  tips_ = c.require({"node_talk", "img_tips"});
  sel_ = c.require({"node_sel"});
  for (int i = 0; i < 3; ++i) {
    std::string n = "btn_sel_" + std::to_string(i + 1);
    sel_buttons_[i] = c.require<engine::GUIButton>({"node_sel", n});
  }
  auto* section_rt = c.require({"node_section", "node_section_rt"});
  auto* rt_next = c.require<engine::GUIButton>({"node_section", "node_section_rt", "btn_next"});
  auto* rt_end = c.require<engine::GUIButton>({"node_section", "node_section_rt", "btn_end"});
  auto* section_t = c.require({"node_section", "node_section_t"});
  auto* section_name = c.require<engine::GUIText>({"node_section", "node_section_t", "txt_section_name"});
  end_ = c.require({"node_section", "node_end"});
  auto* end_next = c.require<engine::GUIButton>({"node_section", "node_end", "btn_next"});
  auto* end_end = c.require<engine::GUIButton>({"node_section", "node_end", "btn_end"});
  auto* skip = c.require<engine::GUIButton>({"btn_skip"});
  auto* text_group = c.require({"node_text"});
  // The lookups above are checked together here, and this must come before the first use of any of
  // the pointers.
  if (!c.status().ok()) return c.status();

  // Duty 2: what shows first.
  sel_->set_visible(false);
  end_->set_visible(false);
  // A lone script offers the skip button; a story in sections offers the section controls instead.
  skip->set_visible(!sectioned_);
  section_rt->set_visible(sectioned_);
  section_t->set_visible(sectioned_);
  talk_->set_visible(false);
  tips_->set_visible(false);
  if (sectioned_) section_name->set_text(sections_[section_].name);

  scene_group->add_child(screen_panel("panel_tap", while_open([this] { on_screen_tap(); })));
  auto line = std::make_shared<engine::GUIText>("txt_line");
  line->set_font_size(kLineFont);
  line->set_text_area(kLineArea);
  line->set_anchor({0, 1});
  line->set_position(kLineTopLeft);
  line->set_alignment(engine::HAlign::left, engine::VAlign::top);
  line_ = line.get();
  text_group->add_child(std::move(line));
  auto npc_holder = std::make_shared<engine::Node>("holder_npc");
  npc_holder->set_position(kNpcPlace);
  npc_holder_ = &role_group_->add_child(std::move(npc_holder));
  auto role_holder = std::make_shared<engine::Node>("holder_role");
  role_holder->set_position(kRolePlace);
  role_holder_ = &role_group_->add_child(std::move(role_holder));
  // Figures of an earlier section hang under the old tree's holders. Forgetting them makes
  // start_walk() compose new ones instead of removing them from holders they are not in.
  npc_figure_ = role_figure_ = nullptr;
  npc_id_ = 0;

  // Duty 5: the buttons.
  skip->set_on_tap(while_open([this](engine::Node&) { finish(StoryClose::skipped); }));
  for (int i = 0; i < 3; ++i) sel_buttons_[i]->set_on_tap(while_open([this, i](engine::Node&) { pick(i + 1); }));
  const bool next = has_next_section();
  rt_next->set_enabled(next);
  end_next->set_enabled(next);
  rt_next->set_on_tap(while_open([this](engine::Node&) {
    if (!has_next_section()) return;
    // Leaving a section midway reports it as skipped first. After its end has been shown,
    // section_over_ prevents a second report.
    if (!section_over_) show_section_end(false);
    play_section(section_ + 1);
  }));
  rt_end->set_on_tap(while_open([this](engine::Node&) {
    if (!section_over_) show_section_end(false);
  }));
  end_next->set_on_tap(while_open([this](engine::Node&) {
    if (has_next_section()) play_section(section_ + 1);
  }));
  end_end->set_on_tap(while_open([this](engine::Node&) {
    // Ending on the last section counts as ended; with sections still to come it counts as left.
    finish(has_next_section() ? StoryClose::left : StoryClose::ended);
  }));

  tree_ = std::move(tree);
  top_->add_child(tree_.root);
  return {};
}

// Plays statements from pos_ until one has to be waited for. It is entered again from the start
// timer, a tap on a finished line, a pick or an arrival, and running out of statements leads to
// reach_end().
void StoryView::run() {
  const auto& sts = sections_[section_].script.statements;
  while (pos_ < sts.size()) {
    // pos_ moves on before the statement starts, so the next run() resumes after it, and
    // statement_started receives a number counted from 1.
    const Statement& st = sts[pos_++];
    if (callbacks_.statement_started) callbacks_.statement_started(pos_);
    if (state_ == State::closed || section_over_) return;  // a caller's tap ended it
    state_ = State::running;
    const bool holds = start(st);
    // start() emits events, and a caller's handler may close the view or end the section during
    // one, so the state is checked again before going on.
    if (state_ == State::closed || section_over_) return;
    // A statement marked _sametime never holds the script: a walk-in so marked is still under way
    // when the next statement starts.
    if (holds && !st.sametime) return;
  }
  reach_end();
}

// Returns whether the script has to wait for this statement: true for a line, a choice and a walk
// still under way, false for what is done at once.
bool StoryView::start(const Statement& st) {
  switch (st.actor) {
    case Actor::sound:
      deps_.sound.play(st.res);
      emit("sound " + std::to_string(st.res));
      return false;
    case Actor::bg:
      bg_->set_frame("story_bg_" + std::to_string(st.res));
      bg_->set_anchor({0, 0});
      bg_->set_position({0, 0});
      bg_->set_size(engine::kCanvasSize);
      emit("bg " + std::to_string(st.res));
      return false;
    case Actor::black: {
      // Part of the scene for half a second; the script goes on at once.
      auto black = std::make_shared<engine::GUIImage>("img_black");
      black->set_frame("story_black");
      black->set_anchor({0, 0});
      black->set_size(engine::kCanvasSize);
      engine::Node* shown = &layer_->add_child(std::move(black));
      // layer_ owns the image, so a plain pointer is enough. Keeping the timer lets stop_all()
      // cancel it before play_section() puts another node in layer_.
      keep(scene_->scheduler().after(kBlackMs, while_open([this, shown] { layer_->remove_child(*shown); })));
      emit("black " + std::to_string(st.res));
      return false;
    }
    case Actor::npc:
    case Actor::role: {
      const bool npc = st.actor == Actor::npc;
      // Remembered for the "shutup" event below, which names the NPC by npc_id_.
      if (npc) npc_id_ = st.npc_id;
      if (st.talk) {
        start_line(npc, st);
        return true;
      }
      if (st.anim == Anim::movein) {
        start_walk(npc, st);
        // start_walk() sets the state back to running if the figure arrived at once, and then
        // there is nothing to wait for.
        return state_ == State::walk_in;
      }
      engine::Node* figure = npc ? npc_figure_ : role_figure_;
      // There is no figure until a "movein" has composed one; the event is emitted either way.
      if (figure) deps_.figures.set_talking(*figure, false);
      emit(npc ? "shutup npc " + std::to_string(npc_id_) : std::string("shutup role"));
      return false;
    }
    case Actor::select: start_choice(st); return true;
  }
  return false;
}

void StoryView::start_walk(bool npc, const Statement& st) {
  engine::Node& holder = npc ? *npc_holder_ : *role_holder_;
  // A reference to the member pointer, so that the assignment below replaces the view's own
  // figure.
  engine::Node*& figure = npc ? npc_figure_ : role_figure_;
  // Each side holds one figure. A second "movein" stops the old one before removing it, so no
  // motion goes on with a node that has left its holder.
  if (figure) {
    deps_.figures.stop(*figure);
    holder.remove_child(*figure);
  }
  figure = npc ? &deps_.figures.compose_npc(holder, st.npc_id) : &deps_.figures.compose_role(holder, role_.look);
  figure->set_scale(kFigureScale, kFigureScale);
  const std::string who = npc ? "npc " + std::to_string(st.npc_id) : std::string("role");
  emit("walk-in " + who + " from " + std::to_string(st.dir));
  talk_->set_visible(false);
  // Set before walk_in(), because the callback may come during that call and the state must
  // already be right.
  state_ = State::walk_in;
  // A composition that stands the figure at once calls back inside walk_in().
  auto inside = std::make_shared<bool>(true);
  auto arrived_at_once = std::make_shared<bool>(false);
  const bool holds = !st.sametime;
  deps_.figures.walk_in(*figure, st.dir, while_open([this, who, holds, inside, arrived_at_once] {
    emit("arrived " + who);
    // Calling run() from here would start a second loop inside the one that is still in start().
    // The flag is set instead, and the outer loop goes on by itself once start() returns false.
    // Both flags are shared because a later arrival outlives this function.
    if (*inside) {
      *arrived_at_once = true;
      return;
    }
    // A walk marked _sametime has not held the script, so its arrival must not move it on a second
    // time. The state check likewise ignores an arrival once the script is elsewhere.
    if (holds && state_ == State::walk_in && !section_over_) run();
  }));
  *inside = false;
  if (*arrived_at_once) state_ = State::running;
}

void StoryView::start_line(bool npc, const Statement& st) {
  std::string name;
  if (npc) {
    auto n = deps_.names.npc_name(st.npc_id);
    if (n) name = *n;
    else if (deps_.log) deps_.log("npc " + std::to_string(st.npc_id) + " has no name: its plate stays empty");
  } else {
    name = role_.name;
  }
  // A line can be spoken with no figure on the screen; then just the plate and the words appear.
  engine::Node* figure = npc ? npc_figure_ : role_figure_;
  if (figure) deps_.figures.set_talking(*figure, true);
  grey_->set_visible(false);
  talk_->set_visible(true);
  tips_->set_visible(false);
  name_->set_text(name);
  line_text_ = *st.talk;
  line_chars_ = utf8::length(line_text_);
  shown_chars_ = 0;
  line_->set_text("");
  state_ = State::line;
  // Progress is measured from this moment, not counted in frames, so a slow frame shows several
  // characters at once and the pace holds.
  line_started_ms_ = scene_->scheduler().now_ms();
  emit("line " + name + ": " + line_text_);
  // A line marked _sametime may still be writing when the next line starts, and two writers would
  // both drive line_.
  if (writer_) scene_->scheduler().cancel(writer_);
  writer_ = keep(scene_->scheduler().on_update(while_open([this](int64_t) { write_step(); })));
  // An empty talk has nothing to write, so it is complete at once and the next tap goes on.
  if (line_chars_ == 0) complete_line();
}

void StoryView::write_step() {
  if (state_ != State::line) return;
  const int64_t t = scene_->scheduler().now_ms() - line_started_ms_;
  // Elapsed milliseconds times characters per second, cut to whole characters: at a rate of 20,
  // 260 ms give 5.
  const size_t n = static_cast<size_t>(t * kCharsPerSecond / 1000);
  if (n >= line_chars_) {
    complete_line();
    return;
  }
  // Updates can come more often than characters, so the text is set again just when the count has
  // changed.
  if (n != shown_chars_) {
    shown_chars_ = n;
    line_->set_text(prefix_chars(line_text_, n));
  }
}

// Reached when the time is up or by a tap on an unfinished line. Making shown_chars_ equal
// line_chars_ is what lets the next tap go on, and a writer_ of 0 means no writer is running.
void StoryView::complete_line() {
  if (writer_) scene_->scheduler().cancel(writer_);
  writer_ = 0;
  shown_chars_ = line_chars_;
  line_->set_text(line_text_);
  tips_->set_visible(true);
}

// A line takes up to two taps: with 4 of 10 characters shown, the first writes out the rest and
// the second moves on. Taps during a walk, a choice or a section end do nothing.
void StoryView::on_screen_tap() {
  if (state_ != State::line) return;
  if (shown_chars_ < line_chars_) {
    complete_line();
    return;
  }
  tips_->set_visible(false);
  run();
}

void StoryView::start_choice(const Statement& st) {
  talk_->set_visible(true);
  tips_->set_visible(false);
  sel_->set_visible(true);
  // All three buttons are set each time, so a select with two choices hides the third button left
  // over from an earlier select with three.
  for (size_t i = 0; i < 3; ++i) {
    const bool offered = i < st.choices.size();
    sel_buttons_[i]->set_visible(offered);
    if (offered) {
      sel_buttons_[i]->set_title(st.choices[i]);
      emit("choice " + std::to_string(i + 1) + ": " + st.choices[i]);
    }
  }
  state_ = State::choice;
}

// Records the choice, counted from 1, and goes on with the next statement whichever was picked.
// The state check drops a tap that comes when no choice is open. Picks gather across sections and
// reach the caller in the outcome.
void StoryView::pick(int n) {
  if (state_ != State::choice) return;
  picks_.push_back(n);
  emit("picked " + std::to_string(n));
  sel_->set_visible(false);
  run();
}

// A story in sections stays open on its end controls until a button is tapped; a lone script
// closes by itself.
void StoryView::reach_end() {
  if (sectioned_) {
    show_section_end(true);
    return;
  }
  finish(StoryClose::ended);
}

void StoryView::show_section_end(bool played) {
  // Timers and figures stop before the state changes, so no writer or arrival can act on a section
  // that is over.
  stop_all();
  section_over_ = true;
  state_ = State::section_end;
  talk_->set_visible(false);
  sel_->set_visible(false);
  end_->set_visible(true);
  const std::string& name = sections_[section_].name;
  emit("section end " + name + (played ? " played" : " skipped"));
  // The callback comes last, when the state and controls are settled, since the caller may act on
  // the view from within it.
  if (callbacks_.section_end) callbacks_.section_end(name, played);
}

// Callers check has_next_section() first, as the index is used unchecked. picks_ is left alone,
// while the position and state start afresh.
void StoryView::play_section(size_t index) {
  // Has to come before the new tree is built: the old timers would otherwise act through members
  // that by then point at new controls.
  stop_all();
  // The old tree is kept until the view goes: this runs inside its tap handler.
  retired_trees_.push_back(tree_.root);
  top_->remove_child(*tree_.root);
  section_ = index;
  pos_ = 0;
  section_over_ = false;
  state_ = State::starting;
  // A failed build returns before the figures are reset, so finish() still stops the old ones,
  // which retired_trees_ keeps alive.
  if (Status st = build_tree(); !st.ok()) {
    if (deps_.log) deps_.log(st.error().format());
    finish(StoryClose::ended);
    return;
  }
  keep(scene_->scheduler().after(0, while_open([this] { run(); })));
}

// May be called repeatedly, as finish() and before_close() both use it, and before build() has set
// scene_. The line's writer is among timers_, so clearing writer_ is enough here.
void StoryView::stop_all() {
  if (scene_) {
    for (engine::TimerId id : timers_) scene_->scheduler().cancel(id);
  }
  timers_.clear();
  writer_ = 0;
  if (npc_figure_) deps_.figures.stop(*npc_figure_);
  if (role_figure_) deps_.figures.stop(*role_figure_);
}

void StoryView::finish(StoryClose how) {
  // Lets the closing happen once: a handler that calls back in during the event below finds the
  // state closed and returns.
  if (state_ == State::closed) return;
  stop_all();
  state_ = State::closed;
  emit("closed " + std::string(close_name(how)));
  StoryOutcome outcome{how, picks_, std::nullopt};
  // The callback is copied and the outcome built before close(), so the final call needs no member
  // and the caller may destroy the view in it.
  auto closed = callbacks_.closed;
  close();
  if (closed) closed(outcome);
}

// Emits nothing and does not call callbacks_.closed. The closed state makes a later finish()
// return at once and keeps run() from going on.
void StoryView::before_close() {
  stop_all();
  state_ = State::closed;
}

// Returns null if the script cannot be read or the view cannot open. The error then goes to the
// log and to the closed callback, so a caller waiting for the close still hears of it.
std::unique_ptr<StoryView> open_story(engine::Scene& scene, StoryDeps deps, StoryRole role, std::string_view script,
                                      const SourcePos& origin, StoryCallbacks callbacks) {
  auto read = read_at(script, origin);
  auto refuse = [&](const Error& e) -> std::unique_ptr<StoryView> {
    if (deps.log) deps.log(e.format());
    if (callbacks.closed) callbacks.closed(StoryOutcome{StoryClose::ended, {}, e});
    return nullptr;
  };
  if (!read.ok()) return refuse(read.error());
  // deps and callbacks are copied, not moved, because refuse() still needs them if open() fails.
  auto view = std::make_unique<StoryView>(deps, std::move(role), std::move(read).value(), callbacks);
  if (Status st = view->open(scene); !st.ok()) return refuse(st.error());
  return view;
}

std::unique_ptr<StoryView> open_story_sections(engine::Scene& scene, StoryDeps deps, StoryRole role,
                                               const StorySection& first, StoryCallbacks callbacks) {
  auto refuse = [&](const Error& e) -> std::unique_ptr<StoryView> {
    if (deps.log) deps.log(e.format());
    if (callbacks.closed) callbacks.closed(StoryOutcome{StoryClose::ended, {}, e});
    return nullptr;
  };
  std::vector<ReadySection> ready;
  // Every script is read before the view is made, so a fault in the third section refuses the
  // story before the first is shown. The chain has to end in a null next.
  for (const StorySection* s = &first; s; s = s->next.get()) {
    auto read = read_at(s->script, s->origin);
    if (!read.ok()) return refuse(read.error());
    ready.push_back({s->name, std::move(read).value()});
  }
  auto view = std::make_unique<StoryView>(deps, std::move(role), std::move(ready), callbacks);
  if (Status st = view->open(scene); !st.ok()) return refuse(st.error());
  return view;
}

}  // namespace court::component::story
