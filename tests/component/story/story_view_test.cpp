// The story screen on a stepped clock: statements in turn, taps, choices, skips and
// sections, and nothing running once it has closed.
#include "component/story/story_view.h"

#include <gtest/gtest.h>

#include <map>

#include "base/clock.h"
#include "common/layout_frames.h"
#include "engine/scene.h"

namespace court::component::story {
namespace {

using engine::Node;

// Figures that arrive 600 ms after their walk starts, on the scene's scheduler.
class SteppedFigures final : public common::FigureComposition {
 public:
  // Keeps a reference to the scheduler, which therefore has to outlive these figures.
  explicit SteppedFigures(engine::Scheduler& s) : scheduler_(s) {}
  // The node names given here and in `compose_npc` are the keys under which `talking` is later
  // read.
  Node& compose_role(Node& holder, const common::RoleLook&) override {
    return holder.add_child(std::make_shared<Node>("figure_role"));
  }
  Node& compose_npc(Node& holder, int npc_id) override {
    return holder.add_child(std::make_shared<Node>("figure_npc_" + std::to_string(npc_id)));
  }
  // Ignores the direction and keeps the timer's id by figure, so that `stop` can cancel an arrival
  // that is still pending.
  void walk_in(Node& figure, int, std::function<void()> arrived) override {
    walks_[&figure] = scheduler_.after(600, std::move(arrived));
  }
  // Keyed by name rather than by node, so a test can ask about a figure without holding its
  // pointer.
  void set_talking(Node& figure, bool on) override { talking[figure.name()] = on; }
  // A figure that never walked has no entry, and stopping it does nothing.
  void stop(Node& figure) override {
    auto it = walks_.find(&figure);
    if (it != walks_.end()) scheduler_.cancel(it->second);
  }
  std::map<std::string, bool> talking;

 private:
  engine::Scheduler& scheduler_;
  std::map<Node*, engine::TimerId> walks_;
};

class Names final : public common::NpcNames {
 public:
  // 10005 is the one id with a name; any other, such as 10006 in the last test, takes the nameless
  // path.
  std::optional<std::string> npc_name(int32_t id) const override {
    if (id == 10005) return std::string("司仪");
    return std::nullopt;
  }
};

// The shortest script with both a timed wait and a tap: a 600 ms walk, then a line of seven
// characters. The waits in the tests below are chosen around those 600 ms.
constexpr const char* kOneLine = "npc_{npcid=10005,anim=\"movein\",dir=2};\nnpc_{talk=\"请选一位评委。\"};\nend";

// Runs a real scene on a manual clock and records what the view reports. Declaration order
// matters: `figures` needs the scene's scheduler, the scene needs the clock, and `view` comes last
// so that it is destroyed first, while the objects handed to it still exist.
struct StoryFixture : ::testing::Test {
  ManualClock clock;
  engine::Scene scene{clock};
  engine::SpriteFrameRegistry frames;
  std::unique_ptr<common::LayoutLibrary> layouts;
  SteppedFigures figures{scene.scheduler()};
  platform::StandInSound sound;
  Names names;
  std::vector<std::string> events, logs, section_ends;
  std::vector<StoryOutcome> outcomes;
  std::unique_ptr<StoryView> view;

  // The frames are filled before the library is built on them, which is why `layouts` is a pointer
  // created here. A fatal failure in SetUp keeps the test body from running.
  void SetUp() override {
    auto f = common::load_sprite_frames(COURT_SOURCE_DIR);
    ASSERT_TRUE(f.ok()) << f.error().format();
    frames = std::move(*f);
    layouts = std::make_unique<common::LayoutLibrary>(COURT_SOURCE_DIR, frames, nullptr);
  }
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  StoryDeps deps() {
    auto layout = layouts->load(StoryView::kModule);
    EXPECT_TRUE(layout.ok()) << layout.error().format();
    return StoryDeps{**layout, figures, sound, names, [this](const std::string& l) { logs.push_back(l); }};
  }
  StoryCallbacks callbacks() {
    StoryCallbacks cb;
    cb.event = [this](const std::string& e) { events.push_back(e); };
    cb.closed = [this](const StoryOutcome& o) { outcomes.push_back(o); };
    // Folds name and flag into one string, such as "一 played", so order and result can be compared
    // in a single list.
    cb.section_end = [this](const std::string& n, bool played) {
      section_ends.push_back(n + (played ? " played" : " skipped"));
    };
    return cb;
  }
  // Callbacks may run before `view` is assigned: a malformed script has already reported its
  // outcome when this returns with a null view.
  void play(const char* script) {
    view = open_story(scene, deps(), StoryRole{"小主", {}}, script, {}, callbacks());
  }
  // Builds the chain from the back, since each section needs its successor first. For 一, 二 it
  // makes 二 with no next, then 一 pointing to it, and `next` ends on 一. The list must not be empty,
  // as `*next` is read at the end.
  void play_sections(std::vector<std::pair<std::string, std::string>> list) {
    std::shared_ptr<StorySection> next;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      auto s = std::make_shared<StorySection>();
      s->name = it->first;
      s->script = it->second;
      s->next = next;
      next = s;
    }
    view = open_story_sections(scene, deps(), StoryRole{"小主", {}}, *next, callbacks());
  }
  // Runs `ms` of 16 ms frames.
  void step(int64_t ms) {
    // Runs whole frames, so the time is rounded up: step(100) is 7 frames or 112 ms, step(600) is
    // 38 frames or 608 ms. The clock moves before each tick, so timers see the new time.
    for (int64_t t = 0; t < ms; t += 16) {
      clock.advance_ms(16);
      scene.scheduler().tick();
    }
  }
  // A missing name turns the result null and the rest of the path is passed over, so callers can
  // also use this to check that a node is gone.
  Node* at(std::initializer_list<std::string_view> path) {
    Node* n = &scene.root();
    for (std::string_view s : path) n = n ? n->child_by_name(s) : nullptr;
    return n;
  }
  Node* story(std::initializer_list<std::string_view> path) {
    Node* n = at({"StoryView", "Node"});
    for (std::string_view s : path) n = n ? n->child_by_name(s) : nullptr;
    return n;
  }
  std::string text_at(std::initializer_list<std::string_view> path) {
    Node* n = story(path);
    return n && n->as<engine::GUIText>() ? n->as<engine::GUIText>()->text() : "<none>";
  }
  // Goes through the scene by position and requires that something takes the tap. A failed ASSERT
  // in this helper leaves only the helper; the test goes on.
  void tap_screen() { ASSERT_NE(scene.tap({300, 500}), nullptr); }
  void tap(std::initializer_list<std::string_view> path) {
    Node* n = story(path);
    ASSERT_NE(n, nullptr);
    scene.tap_node(*n);
  }
};

TEST_F(StoryFixture, AWalkInAndOneLineEndsAtTheFirstTap) {
  play(kOneLine);
  ASSERT_NE(view, nullptr);
  step(100);
  EXPECT_EQ(view->state(), StoryView::State::walk_in);
  EXPECT_FALSE(story({"node_talk"})->visible());
  step(600);
  EXPECT_EQ(view->state(), StoryView::State::line);
  EXPECT_EQ(text_at({"node_talk", "img_name", "txt_name"}), "司仪");
  EXPECT_FALSE(story({"node_grey"})->visible());
  step(400);
  // Asserted before the tap, because a tap on an unfinished line would complete it instead of
  // ending the story.
  ASSERT_TRUE(view->line_complete());
  EXPECT_TRUE(story({"node_talk", "img_tips"})->visible());
  EXPECT_EQ(text_at({"node_text", "txt_line"}), "请选一位评委。");
  tap_screen();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].how, StoryClose::ended);
  EXPECT_EQ(at({"StoryView"}), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"walk-in npc 10005 from 2", "arrived npc 10005",
                                              "line 司仪: 请选一位评委。", "closed ended"}));
}

// After 704 ms the walk is over, and 48 ms more leave the line partly written. The first tap only
// fills in the text; the second one moves on and closes.
TEST_F(StoryFixture, ATapWhileWritingCompletesTheLine) {
  play(kOneLine);
  step(700);
  step(48);  // about one character
  ASSERT_EQ(view->state(), StoryView::State::line);
  EXPECT_FALSE(view->line_complete());
  EXPECT_FALSE(story({"node_talk", "img_tips"})->visible());
  tap_screen();
  EXPECT_TRUE(view->line_complete());
  EXPECT_EQ(text_at({"node_text", "txt_line"}), "请选一位评委。");
  EXPECT_TRUE(outcomes.empty());
  tap_screen();
  EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(StoryFixture, ASametimeShutupLeavesNoExtraTap) {
  play("npc_{npcid=10005,anim=\"movein\",dir=2};\nrole_{anim=\"movein\",dir=3};\nnpc_{talk=\"a\"};\n"
       "npc_{anim=\"shutup\"}_sametime;\nrole_{talk=\"b\"};\nend");
  // Leaves room for two 600 ms walks one after the other, and for the single character of the
  // first line.
  step(1400);
  ASSERT_TRUE(view->line_complete());
  // This true gives the later false its meaning: `operator[]` on the map would also yield false
  // for a name that was never set.
  EXPECT_TRUE(figures.talking["figure_npc_10005"]);
  tap_screen();
  // One tap has run the shutup and started the role's line. Had the shutup waited for a tap of its
  // own, the name would not yet be 小主.
  EXPECT_EQ(view->state(), StoryView::State::line);
  EXPECT_EQ(text_at({"node_talk", "img_name", "txt_name"}), "小主");
  EXPECT_FALSE(figures.talking["figure_npc_10005"]);
  EXPECT_TRUE(figures.talking["figure_role"]);
}

TEST_F(StoryFixture, TwoNpcLinesInARowKeepTheName) {
  play("npc_{npcid=10005,anim=\"movein\",dir=2};\nnpc_{talk=\"一\"};\nnpc_{talk=\"二\"};\nend");
  // The walk takes about 600 ms of this, and the rest is enough for one character, so the tap
  // moves to the second line instead of completing the first.
  step(800);
  tap_screen();
  EXPECT_EQ(text_at({"node_talk", "img_name", "txt_name"}), "司仪");
  step(100);
  EXPECT_EQ(text_at({"node_text", "txt_line"}), "二");
  EXPECT_TRUE(outcomes.empty());
}

TEST_F(StoryFixture, ADialogueShowsSkipAndASectionItsControls) {
  play(kOneLine);
  EXPECT_TRUE(story({"btn_skip"})->visible());
  EXPECT_FALSE(story({"node_section", "node_section_rt"})->visible());
  EXPECT_FALSE(story({"node_section", "node_section_t"})->visible());
  EXPECT_FALSE(story({"node_section", "node_end"})->visible());
  EXPECT_FALSE(story({"node_sel"})->visible());
  // Both views put a node named StoryView under the root, so the first has to go before `story`
  // looks up the second one's nodes.
  view->close();
  play_sections({{"第一节", kOneLine}});
  EXPECT_FALSE(story({"btn_skip"})->visible());
  EXPECT_TRUE(story({"node_section", "node_section_rt"})->visible());
  EXPECT_EQ(text_at({"node_section", "node_section_t", "txt_section_name"}), "第一节");
  Node* rt_next = story({"node_section", "node_section_rt", "btn_next"});
  Node* end_next = story({"node_section", "node_end", "btn_next"});
  Node* rt_end = story({"node_section", "node_section_rt", "btn_end"});
  Node* end_end = story({"node_section", "node_end", "btn_end"});
  // The two parents have children of the same names. They must be distinct nodes, or enabling or
  // tapping one could not be told from the other.
  ASSERT_TRUE(rt_next && end_next && rt_end && end_end);
  EXPECT_NE(rt_next, end_next);
  EXPECT_NE(rt_end, end_end);
  EXPECT_EQ(end_next->as<engine::GUIButton>()->title(), "下一小节");
  // No next section: both btn_next are greyed and do nothing.
  EXPECT_FALSE(rt_next->enabled());
  EXPECT_FALSE(end_next->enabled());
}

TEST_F(StoryFixture, TwoChoicesShowTwoButtonsAndThePickGoesToTheCaller) {
  play("select_{sel1=\"去\",sel2=\"不去\"};\nend");
  step(32);
  ASSERT_EQ(view->state(), StoryView::State::choice);
  EXPECT_TRUE(story({"node_sel"})->visible());
  EXPECT_EQ(story({"node_sel", "btn_sel_1"})->as<engine::GUIButton>()->title(), "去");
  EXPECT_EQ(story({"node_sel", "btn_sel_2"})->as<engine::GUIButton>()->title(), "不去");
  EXPECT_FALSE(story({"node_sel", "btn_sel_3"})->visible());
  tap_screen();  // a tap beside the buttons picks nothing
  EXPECT_EQ(view->state(), StoryView::State::choice);
  tap({"node_sel", "btn_sel_2"});
  ASSERT_EQ(outcomes.size(), 1u);
  // Picks count from 1, like the button names: btn_sel_2 gives 2. With no statement after the
  // choice, the pick also closes the story.
  EXPECT_EQ(outcomes[0].picks, std::vector<int>{2});
}

TEST_F(StoryFixture, SkipClosesFromAnyStateAndNothingFiresAfter) {
  const struct {
    const char* name;
    const char* script;
    // How long to run so that the skip lands in the named state: 100 ms is inside the 600 ms walk,
    // while 800 ms is past it.
    int64_t wait_ms;
  } cases[] = {
      {"walk-in", kOneLine, 100},
      {"line", kOneLine, 800},
      {"choice", "select_{sel1=\"去\"};\nend", 32},
      {"black", "black_{res=1};\nnpc_{npcid=10005,anim=\"movein\",dir=2};\nend", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is shared by all rows, so the records of the previous row are dropped before the
    // counts below are taken.
    events.clear();
    outcomes.clear();
    play(c.script);
    step(c.wait_ms);
    tap({"btn_skip"});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].how, StoryClose::skipped);
    EXPECT_EQ(events.back(), "closed skipped");
    const size_t seen = events.size();
    // Longer than the 600 ms walk, so an arrival timer left running by the skip would fire here
    // and add an event.
    step(2000);
    EXPECT_EQ(events.size(), seen);
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(at({"StoryView"}), nullptr);
  }
}

TEST_F(StoryFixture, SectionsPlayOnFreshTreesAndEndByNodeEnd) {
  play_sections({{"一", kOneLine}, {"二", kOneLine}});
  // Kept for comparing addresses only; it is not read through once the next section has replaced
  // the tree.
  Node* first_tree = at({"StoryView", "Node"});
  EXPECT_TRUE(story({"node_section", "node_section_rt", "btn_next"})->enabled());
  step(1200);
  tap_screen();  // the first section plays to its end
  EXPECT_EQ(view->state(), StoryView::State::section_end);
  EXPECT_TRUE(story({"node_section", "node_end"})->visible());
  tap({"node_section", "node_end", "btn_next"});
  EXPECT_NE(at({"StoryView", "Node"}), first_tree);
  EXPECT_EQ(text_at({"node_section", "node_section_t", "txt_section_name"}), "二");
  // Still within the second section's walk, which is why 二 is reported as skipped below.
  step(200);
  // btn_end of node_section_rt shows node_end at once; its btn_end closes.
  tap({"node_section", "node_section_rt", "btn_end"});
  EXPECT_TRUE(story({"node_section", "node_end"})->visible());
  tap({"node_section", "node_end", "btn_end"});
  EXPECT_EQ(section_ends, (std::vector<std::string>{"一 played", "二 skipped"}));
  ASSERT_EQ(outcomes.size(), 1u);
  // Cutting the last section short still counts as ended, since no section was left to play.
  EXPECT_EQ(outcomes[0].how, StoryClose::ended);
}

TEST_F(StoryFixture, LeavingBeforeTheLastSectionAndTheCornerNext) {
  play_sections({{"一", kOneLine}, {"二", kOneLine}, {"三", kOneLine}});
  step(100);
  tap({"node_section", "node_section_rt", "btn_next"});  // ends 一, plays 二
  EXPECT_EQ(text_at({"node_section", "node_section_t", "txt_section_name"}), "二");
  step(1200);
  tap_screen();
  tap({"node_section", "node_end", "btn_end"});
  // The corner button goes straight to 二 and reports 一 as skipped. 三 never starts, so it has no
  // entry.
  EXPECT_EQ(section_ends, (std::vector<std::string>{"一 skipped", "二 played"}));
  ASSERT_EQ(outcomes.size(), 1u);
  // Unlike the test above, a section remained when btn_end was tapped, and that makes the outcome
  // `left`.
  EXPECT_EQ(outcomes[0].how, StoryClose::left);
}

// The caller gets no view but still hears `closed` once, with the error inside the outcome, so a
// flow waiting on that callback is not stuck.
TEST_F(StoryFixture, AMalformedScriptOpensNothing) {
  play("npc_{talk=\"a\"};\nend");
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(at({"StoryView"}), nullptr);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].how, StoryClose::ended);
  ASSERT_TRUE(outcomes[0].error.has_value());
  EXPECT_NE(outcomes[0].error->message.find("before any 'npcid'"), std::string::npos);
  ASSERT_EQ(logs.size(), 1u);
}

TEST_F(StoryFixture, SoundBackgroundAndBlackRunAtOnce) {
  play("sound_{res=10003};\nbg_{res=10033};\nblack_{res=1};\nnpc_{npcid=10006,anim=\"movein\",dir=2};\n"
       "npc_{talk=\"x\"};\nend");
  // Two frames are enough to get through sound, background and black to the walk, which shows that
  // none of the three waits for a tap or a timer.
  step(32);
  EXPECT_EQ(sound.played(), std::vector<int32_t>{10003});
  auto* bg = story({"bg_scene"})->as<engine::GUIImage>();
  EXPECT_EQ(bg->frame(), "story_bg_10033");
  EXPECT_EQ(bg->size().width, 1334);
  EXPECT_NE(story({"node_layer", "img_black"}), nullptr);
  EXPECT_EQ(view->state(), StoryView::State::walk_in);
  // Brings the total to 640 ms, past the walk's 600, so the black image is gone and the line has
  // begun.
  step(600);
  EXPECT_EQ(story({"node_layer", "img_black"}), nullptr);
  // An NPC without a name: an empty plate and a log line.
  EXPECT_EQ(text_at({"node_talk", "img_name", "txt_name"}), "");
  EXPECT_EQ(logs.size(), 1u);
}

}  // namespace
}  // namespace court::component::story
