// StoryView: the story screen (`res/ui/story/story_view`) playing a dialogue script, or
// the sections of a story one after another, on the scene's clock.
//
// Paths from the scene's root: StoryView/Node/... (the layout's tree; a section after
// the first plays on a fresh tree), StoryView/Node/node_scene/panel_tap (our
// full-screen panel taking the taps that no control takes), the spoken line in
// StoryView/Node/node_text/txt_line, the figures in StoryView/Node/node_role/holder_npc
// and holder_role.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/figure_composition.h"
#include "common/layout.h"
#include "common/npc_names.h"
#include "common/view.h"
#include "component/story/script.h"
#include "engine/scheduler.h"
#include "engine/widgets.h"
#include "platform/sound.h"

namespace court::component::story {

// How the screen closed: the dialogue (or the last section) came to its end, the
// player skipped it, or left the story before its last section.
enum class StoryClose : uint8_t { ended, skipped, left };
// "ended", "skipped", "left".
std::string_view close_name(StoryClose how);

struct StoryOutcome {
  StoryClose how = StoryClose::ended;
  std::vector<int> picks;      // the choices picked, 1 to 3, in order
  std::optional<Error> error;  // a malformed script: the screen never opened
};

// What the caller hears.
struct StoryCallbacks {
  // Each section's end: played to its "end", or skipped.
  std::function<void(const std::string& section, bool played)> section_end;
  // Once, when the screen closes (or does not open).
  std::function<void(const StoryOutcome& outcome)> closed;
  // One line per thing that happens ("bg 10033", "line 司仪女官: ...").
  std::function<void(const std::string& line)> event;
  // Statement k (from 1, within the section) starts.
  std::function<void(size_t k)> statement_started;
};

// The player's own role as the screen shows it.
struct StoryRole {
  std::string name;
  common::RoleLook look;
};

// What the screen runs on.
struct StoryDeps {
  const common::Layout& layout;
  common::FigureComposition& figures;
  platform::Sound& sound;
  const common::NpcNames& names;
  // Where the view notes what it cannot show (an NPC without a name).
  std::function<void(const std::string&)> log;
};

// One section read and ready to play.
struct ReadySection {
  std::string name;
  Script script;
};

class StoryView : public common::View {
 public:
  static constexpr std::string_view kClass = "StoryView";
  static constexpr std::string_view kModule = "res/ui/story/story_view";
  static constexpr int kCharsPerSecond = 30;
  static constexpr int64_t kBlackMs = 500;
  static constexpr int kLineFont = 28;
  // The scale of the role and NPC figures: a whole figure (about 1,170 pixels at
  // scale 1) in the 750 of the screen.
  static constexpr double kFigureScale = 0.62;

  enum class State : uint8_t { starting, walk_in, line, choice, running, section_end, closed };

  // A dialogue outside the story dungeon (btn_skip), or the sections of a story
  // (node_section_rt and node_section_t).
  StoryView(StoryDeps deps, StoryRole role, Script script, StoryCallbacks callbacks);
  StoryView(StoryDeps deps, StoryRole role, std::vector<ReadySection> sections, StoryCallbacks callbacks);

  State state() const { return state_; }
  // A line is on show and written out whole.
  bool line_complete() const { return state_ == State::line && shown_chars_ >= line_chars_; }
  // The section playing (from 0) and whether another follows it.
  size_t section_index() const { return section_; }
  bool has_next_section() const { return sectioned_ && section_ + 1 < sections_.size(); }
  // The group for effects over the figures (callers play effects into it).
  engine::Node* node_effect() const { return effect_; }
  // The picks so far.
  const std::vector<int>& picks() const { return picks_; }

 protected:
  Result<engine::Node*> build(engine::Scene& scene) override;
  void before_close() override;

 private:
  Status build_tree();
  void run();
  // Starts a statement; true when it holds the script.
  bool start(const Statement& st);
  void start_walk(bool npc, const Statement& st);
  void start_line(bool npc, const Statement& st);
  void start_choice(const Statement& st);
  void write_step();
  void complete_line();
  void on_screen_tap();
  void pick(int n);
  void reach_end();
  void show_section_end(bool played);
  void play_section(size_t index);
  void finish(StoryClose how);
  void stop_all();
  void emit(const std::string& line) const;
  engine::TimerId keep(engine::TimerId id);

  StoryDeps deps_;
  StoryRole role_;
  std::vector<ReadySection> sections_;
  bool sectioned_ = false;
  StoryCallbacks callbacks_;

  engine::Scene* scene_ = nullptr;
  engine::Node* top_ = nullptr;
  common::LayoutResult tree_;
  engine::GUIImage* bg_ = nullptr;
  engine::Node* layer_ = nullptr;
  engine::Node* grey_ = nullptr;
  engine::Node* role_group_ = nullptr;
  engine::Node* effect_ = nullptr;
  engine::Node* talk_ = nullptr;
  engine::GUIText* name_ = nullptr;
  engine::Node* tips_ = nullptr;
  engine::Node* sel_ = nullptr;
  engine::GUIButton* sel_buttons_[3] = {nullptr, nullptr, nullptr};
  engine::Node* end_ = nullptr;
  engine::GUIText* line_ = nullptr;
  engine::Node* npc_holder_ = nullptr;
  engine::Node* role_holder_ = nullptr;
  engine::Node* npc_figure_ = nullptr;
  engine::Node* role_figure_ = nullptr;
  int32_t npc_id_ = 0;

  State state_ = State::starting;
  size_t section_ = 0;
  size_t pos_ = 0;  // the next statement
  bool section_over_ = false;
  std::string line_text_;
  size_t line_chars_ = 0;
  size_t shown_chars_ = 0;
  int64_t line_started_ms_ = 0;
  engine::TimerId writer_ = 0;
  std::vector<engine::TimerId> timers_;
  std::vector<int> picks_;
  // Trees of sections played before, kept while the view lives (see play_section).
  std::vector<engine::NodePtr> retired_trees_;
};

// How a feature plays a dialogue of the registered sources (by source and id) over the
// scene: the client provides one on the feature context. `play` fails with the
// reason when nothing opens (no such dialogue, a malformed script); `note` adds a line
// to what the client notes (what a feature does at a dialogue's close).
struct DialoguePlayer {
  std::function<Status(std::optional<std::string> source, int32_t id, StoryCallbacks callbacks)> play;
  std::function<void(const std::string& line)> note;
  // The sections of a story from `first` on (each section's script read before
  // anything opens); fails like `play`.
  std::function<Status(const StorySection& first, StoryCallbacks callbacks)> play_sections;
  // The player's own role as the story screen shows it (its name, its outfit).
  std::function<StoryRole()> role;
};

// Reads the script and opens the story screen over the scene. A malformed script opens
// nothing: the error is logged and the caller hears "ended" with it (null returned).
std::unique_ptr<StoryView> open_story(engine::Scene& scene, StoryDeps deps, StoryRole role,
                                      std::string_view script, const SourcePos& origin, StoryCallbacks callbacks);
// The same for the sections of a story, every script read before anything opens.
std::unique_ptr<StoryView> open_story_sections(engine::Scene& scene, StoryDeps deps, StoryRole role,
                                               const StorySection& first, StoryCallbacks callbacks);

}  // namespace court::component::story
