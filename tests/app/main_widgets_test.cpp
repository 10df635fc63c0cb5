// The main screen's four widgets over the whole client and the local service: the mini
// chat's strips, lines and voice recording, the tracker's tabs, go box and head stop,
// the experience label and the head plate, each refreshed from the service's notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main_screen_fixture.h"
#include "common/layout.h"
#include "engine/text_metrics.h"
#include "engine/widgets.h"
#include "localservice/role_exp.h"

namespace court::app {
namespace {

// Exercises the chat, tracker, experience and head widgets by tapping the real scene and by
// changing the role or the chat on the local service. A tap or a service change is followed by a
// step of the runner, and the tests then read node texts, frames and visibility, or the transcript
// lines collected in out. These four prefixes end in a slash so that a node's name can be appended
// directly.
const std::string kChat = "MainUIView/Node/node_left_bottom/Node/";
const std::string kTask = "MainUIView/Node/node_task/Node/";
const std::string kExp = "MainUIView/Node/node_bottom/Node/";
const std::string kHead = "MainUIView/Node/node_left_top/Node/";

// A microphone that hears a steady tone.
class ToneSource final : public platform::PcmSource {
 public:
  // Fills the whole request with one nonzero sample value, so a recording needs no real microphone
  // and is the same on each run.
  void read(int16_t* out, size_t count) override { std::fill(out, out + count, int16_t{1234}); }
};

struct MainWidgetsTest : testing::MainScreenTest {
  void SetUp() override { boot_to_main(1'767'225'600); }  // 2026-01-01 08:00 in the service's zone
  // A missing node, or one that is not an image, gives a text naming the path, so a comparison
  // fails with a readable message instead of a null dereference.
  std::string frame(const std::string& path) {
    auto* i = node(path) ? node(path)->as<engine::GUIImage>() : nullptr;
    return i ? i->frame() : "<no image " + path + ">";
  }
  static engine::Vec2 centre(const engine::Node& n) {
    engine::Rect r = n.world_box();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // The node that takes a tap at the centre of `path` (or at `at`), after the tap.
  engine::Node* tap_at(engine::Vec2 at) {
    // The scene decides which node takes the tap, and it may be none; callers compare the returned
    // node with the one they expect.
    engine::Node* took = client->scene().tap(at);
    runner->step(50);
    return took;
  }
  // Taps the place where the node stands, not the node itself: whatever takes taps there is
  // returned, which can be another node. A missing path is recorded as a failure and gives null.
  engine::Node* tap(const std::string& path) {
    engine::Node* n = node(path);
    EXPECT_NE(n, nullptr) << path;
    return n ? tap_at(centre(*n)) : nullptr;
  }
  // Matches inside a line, where said() needs the whole line to be equal.
  bool said_part(std::string_view part) const {
    return std::any_of(out.begin(), out.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  void service_step(Status st) {
    // A failed assertion here leaves just this helper; the calling test goes on with its next
    // line.
    ASSERT_TRUE(st.ok()) << st.error().format();
    runner->step(600);  // past a chat poll
  }
  std::vector<std::string> chat_lines() {
    std::vector<std::string> lines;
    // Counts up from 1 and stops at the first missing number, so the lines must be numbered
    // without gaps. The last one returned is the newest.
    for (int i = 1; node(kChat + "node_info/img_chat_bg/chat_line_" + std::to_string(i)); ++i) {
      lines.push_back(text(kChat + "node_info/img_chat_bg/chat_line_" + std::to_string(i)));
    }
    return lines;
  }
};

TEST_F(MainWidgetsTest, EachWidgetStandsInItsHolderAndNoSampleShows) {
  // Drops the trailing slash, since the holder itself is looked up here and not a child of it.
  for (const std::string& root : {kChat, kTask, kExp, kHead}) EXPECT_TRUE(shown(root.substr(0, root.size() - 1))) << root;
  EXPECT_NE(node(kTask + "node_in/btn_go"), nullptr);
  EXPECT_EQ(text(kHead + "lb_name"), client->entered_role()->name);
  EXPECT_EQ(text(kHead + "lb_level"), "1");
  EXPECT_EQ(text(kExp + "lb_exp"), "0/" + std::to_string(localservice::level_need(1)));
  EXPECT_EQ(text(kHead + "btn_vip_show/lb_vip"), "0");
  // The icon's frame is put together from the role's career and sex: career 1 and sex 2 would give
  // role_head_icon_1_2.
  EXPECT_EQ(frame(kHead + "node_role_icon/img_head_icon"),
            "role_head_icon_" + std::to_string(client->entered_role()->career) + "_" +
                std::to_string(client->entered_role()->sex));
  EXPECT_FALSE(shown(kChat + "node_voice_tip")) << "the tip never shows outside a recording";
  for (const char* sample : {"tiptiptiptip", "Text Label", "1111111/2222222", "玩家名字", "00"}) {
    for (const std::string& p : {kChat + "node_voice_tip/voice_tip", kTask + "node_in/btn_go/txt_tab_name",
                                 kTask + "node_in/btn_go/txt_sub_desc", kExp + "lb_exp", kHead + "lb_name",
                                 kHead + "lb_level"}) {
      // A hidden node may still hold its sample text; what counts is that none is visible.
      if (shown(p)) {
        EXPECT_NE(text(p), sample) << p;
      }
    }
  }
}

TEST_F(MainWidgetsTest, TheStripSwitchesTheChatAndTheClosedChatTakesNoTaps) {
  // Both centres are taken while the chat is open, because the taps below must land where its
  // controls stood before it closed.
  const engine::Vec2 chat_button = centre(*node(kChat + "node_info/btn_chat"));
  const engine::Vec2 area = centre(*node(kChat + "node_info/img_chat_bg"));
  // The arrow is a mark: a tap on it reaches the open strip and closes the chat.
  EXPECT_EQ(tap(kChat + "node_operation/node_open/btn_operation"), node(kChat + "node_operation/node_open"));
  EXPECT_FALSE(shown(kChat + "node_info"));
  EXPECT_FALSE(shown(kChat + "node_operation/node_open"));
  EXPECT_TRUE(shown(kChat + "node_operation/node_close"));
  for (engine::Vec2 at : {chat_button, area}) {
    engine::Node* took = tap_at(at);
    // A tap may hit nothing, a node that is not a button, or the strip's own arrow. Any other btn_
    // node would mean that a hidden control still reacts.
    EXPECT_TRUE(took == nullptr || took->name().rfind("btn_", 0) != 0 || took->name() == "btn_operation")
        << "a hidden chat control took a tap: " << (took ? took->name() : "");
  }
  EXPECT_FALSE(said_part("tap btn_chat"));
  EXPECT_EQ(tap(kChat + "node_operation/node_close"), node(kChat + "node_operation/node_close"));
  EXPECT_TRUE(shown(kChat + "node_info"));
  // The same button opens the chat view once the strip is open again, so the silence above came
  // from the closed state.
  EXPECT_EQ(tap(kChat + "node_info/btn_chat"), node(kChat + "node_info/btn_chat"));
  EXPECT_TRUE(said_part("tap btn_chat: opened ChatView"));
}

TEST_F(MainWidgetsTest, LinesShowPlainNewestAtTheBottomAsManyAsFit) {
  service_step(client->service().operator_chat("张三丰", "{newline}你好"));
  service_step(client->service().operator_chat("张三丰", "%s%d"));
  // Braces and percent signs must come through as typed, neither replaced nor read as a format.
  EXPECT_EQ(chat_lines(), (std::vector<std::string>{"张三丰：{newline}你好", "张三丰：%s%d"}));
  EXPECT_TRUE(said("chat: 张三丰: %s%d"));
  // Long lines wrap; older ones give way to the newest that fit 320 x 137.
  for (int i = 0; i < 6; ++i) {
    // Each message starts with 30 copies of its own letter, a to f, so the newest can be
    // recognised by its f. They are sent without a step between them and read together afterwards.
    ASSERT_TRUE(client->service().operator_chat("张三丰", std::string(30, 'a' + i) + "的话说得很长很长").ok());
  }
  runner->step(600);
  auto lines = chat_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "张三丰：" + std::string(30, 'f') + "的话说得很长很长");
  double rows = 0;
  // Counts the wrapped rows of each line at text size 20 and width 320. Rows of 20 within a height
  // of 137 allow six at most: 6 x 20 is 120, while 7 x 20 is 140.
  for (const auto& l : lines) rows += engine::wrap_lines(l, 20, 320).size();
  EXPECT_LE(rows * 20, 137);
  // Two short and six long messages make eight, so fewer than eight lines proves that older ones
  // gave way.
  EXPECT_LT(lines.size(), 8u);
  engine::Node* newest = node(kChat + "node_info/img_chat_bg/chat_line_" + std::to_string(lines.size()));
  // The box's y is its lower edge, so equal values put the newest line at the very bottom of the
  // background.
  EXPECT_NEAR(newest->world_box().y, node(kChat + "node_info/img_chat_bg")->world_box().y, 0.01);
}

TEST_F(MainWidgetsTest, RecordingsSendDropOrCancelAndTheTipShowsOnlyWhileRecording) {
  ToneSource tone;
  // The source is a local object and the client outlives this test body, which is why the source
  // is set back to null at the end.
  client->context().find<platform::VoiceManager>()->set_source(&tone);
  const std::string voice = kChat + "node_info/btn_voice_world";
  struct Case {
    const char* name;
    int64_t hold_ms;    // before the second tap (or the close); past 15 s nobody taps
    bool close_chat;    // closes the chat instead of the second tap
    int64_t sent_secs;  // the line that comes back; 0: none
  };
  const Case cases[] = {
      {"under 1 s is dropped", 600, false, 0},
      {"3 s is sent", 3000, false, 3},
      {"closing the chat cancels", 2000, true, 0},
      {"at 15 s it stops and sends", 16000, false, 15},
  };
  for (const Case& c : cases) {
    // Lines from earlier cases stay on screen, so each case compares with the count it started
    // from.
    const size_t before = chat_lines().size();
    tap(voice);
    EXPECT_TRUE(shown(kChat + "node_voice_tip")) << c.name;
    EXPECT_EQ(text(kChat + "node_voice_tip/voice_tip"), "再点一次发送") << c.name;
    // The starting tap has already stepped 50 ms, so the cases run a little longer than hold_ms:
    // 650 ms is still under a second, and 3050 ms is sent as 3 seconds.
    runner->step(c.hold_ms);
    if (c.close_chat) {
      // Tapping the open strip closes the chat and cancels the recording; tapping the closed strip
      // opens it again, so the next case can reach the voice button.
      tap(kChat + "node_operation/node_open");
      tap(kChat + "node_operation/node_close");
    } else if (c.hold_ms < 15000) {
      // Skipped for the 16 s case: the recording has ended by itself at 15 s, and a tap on the
      // idle button would start a new one.
      tap(voice);
    }
    EXPECT_FALSE(shown(kChat + "node_voice_tip")) << c.name;
    runner->step(600);
    auto lines = chat_lines();
    if (c.sent_secs == 0) {
      EXPECT_EQ(lines.size(), before) << c.name;
    } else {
      ASSERT_EQ(lines.size(), before + 1) << c.name;
      EXPECT_EQ(lines.back(), client->entered_role()->name + "：[语音]" + std::to_string(c.sent_secs) + "秒") << c.name;
    }
  }
  EXPECT_TRUE(said_part("recording dropped"));
  EXPECT_TRUE(said("voice: recording cancelled"));
  EXPECT_TRUE(said("voice: recording stopped at 15 s"));
  client->context().find<platform::VoiceManager>()->set_source(nullptr);
}

TEST_F(MainWidgetsTest, TheTrackerShowsEachTabsEntryAndItsState) {
  // Level 7 is set first because the goals below print it, as in 7/10 and 7/15.
  service_step(client->service().operator_set_level(role_id(), 7));
  const std::string go = kTask + "node_in/btn_go";
  struct Case {
    const char* tab;
    const char* name;
    const char* goal;
    const char* status;
  };
  const Case cases[] = {
      {"btn_main", "崭露头角", "等级达到7/10", "task_mini_status_1"},
      // 10008 opens the official battle, locked below level 47.
      {"btn_daily", "领取官品俸禄1次", "0/1", "task_mini_status_3"},
      {"btn_achievement", "成长之路1", "等级达到7/15", "task_mini_status_1"},
  };
  for (const Case& c : cases) {
    tap(kTask + "node_in/" + c.tab);
    EXPECT_TRUE(shown(go)) << c.tab;
    EXPECT_EQ(text(go + "/txt_tab_name"), c.name) << c.tab;
    EXPECT_EQ(text(go + "/txt_sub_desc"), c.goal) << c.tab;
    EXPECT_EQ(frame(go + "/img_status"), c.status) << c.tab;
  }
  // The locked go box shows the feature's forbid text.
  tap(kTask + "node_in/btn_daily");
  // Cleared so that the message found next must come from this tap.
  out.clear();
  EXPECT_EQ(tap(kTask + "node_in/btn_go"), node(kTask + "node_in/btn_go"));
  EXPECT_TRUE(said("message: 到达47级可开启官品挑战")) << ::testing::PrintToString(out);
  // The story goal moves with the level; the chain's end leaves btn_go inert.
  tap(kTask + "node_in/btn_main");
  // The grant is large enough to carry the level to the chain's last goal, 40.
  service_step(client->service().operator_grant_exp(role_id(), 1'000'000'000));
  EXPECT_EQ(text(go + "/txt_tab_name"), "宠冠六宫");
  EXPECT_EQ(text(go + "/txt_sub_desc"), "等级达到40/40");
  EXPECT_EQ(frame(go + "/img_status"), "task_mini_status_2");
  out.clear();
  tap(kTask + "node_in/btn_go");
  EXPECT_TRUE(said("tap btn_go: nothing to open"));
}

TEST_F(MainWidgetsTest, TheHeadStopsTapsBetweenTabsAndTheSideTabCollapsesTheTracker) {
  const engine::Node* main = node(kTask + "node_in/btn_main");
  const engine::Node* daily = node(kTask + "node_in/btn_daily");
  const engine::Rect a = main->world_box(), b = daily->world_box();
  // The middle of the gap between the two tabs: with one ending at x 100 and the next starting at
  // 120, the tap lands at 110. The head's background has to take it, so that it does not reach
  // what lies behind.
  const engine::Vec2 between{(a.x + a.width + b.x) / 2, centre(*main).y};
  EXPECT_EQ(tap_at(between), node(kTask + "node_in/node_bg"));
  EXPECT_EQ(tap(kTask + "node_out/Image_28/btn_operation"), node(kTask + "node_out/Image_28/btn_operation"));
  EXPECT_FALSE(shown(kTask + "node_in"));
  EXPECT_TRUE(shown(kTask + "node_out"));
  // The same button works both ways. The tracker must be open again before btn_memory, which lies
  // inside node_in, can be tapped.
  tap(kTask + "node_out/Image_28/btn_operation");
  EXPECT_TRUE(shown(kTask + "node_in"));
  EXPECT_EQ(tap(kTask + "node_in/btn_memory"), node(kTask + "node_in/btn_memory"));
  EXPECT_TRUE(said_part("tap btn_memory: opened MemoryView"));
}

TEST_F(MainWidgetsTest, TheLabelAndThePlateFollowTheRole) {
  // The first level's need is used up by the rise to level 2, and the remaining 250 is counted
  // against the second level's need.
  service_step(client->service().operator_grant_exp(role_id(), localservice::level_need(1) + 250));
  EXPECT_EQ(text(kExp + "lb_exp"), "250/" + std::to_string(localservice::level_need(2)));
  EXPECT_EQ(text(kHead + "lb_level"), "2");
  auto* bar = node(kExp + "node_bar/bar_exp")->as<engine::GUILoadingBar>();
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->percent(), 100.0 * 250 / localservice::level_need(2), 1e-9);
  // The top level: "b/b", a full bar, and "100" whole around the badge's centre.
  service_step(client->service().operator_grant_exp(role_id(), 2'000'000'000));
  const std::string need = std::to_string(localservice::level_need(100));
  EXPECT_EQ(text(kExp + "lb_exp"), need + "/" + need);
  // Two seven-digit numbers within the label's design width of 150.
  EXPECT_EQ(need.size(), 7u);
  // Two numbers of seven digits and a slash make 15 characters, which must fit the design width;
  // the 0.01 allows for rounding.
  EXPECT_LE(node(kExp + "lb_exp")->size().width, 150 + 0.01);
  EXPECT_DOUBLE_EQ(bar->percent(), 100);
  EXPECT_EQ(text(kHead + "lb_level"), "100");
  const engine::Vec2 badge = centre(*node(kHead + "Image_10")), level = centre(*node(kHead + "lb_level"));
  EXPECT_NEAR(level.x, badge.x, 0.01);
  EXPECT_NEAR(level.y, badge.y, 0.01);
  // The label has to be at least as wide as "100" at size 20, or the third digit would be cut.
  EXPECT_GE(node(kHead + "lb_level")->size().width, common::design_size("100", 20).width - 0.01);
  // VIP and combat power.
  service_step(client->service().operator_set_vip(role_id(), 5));
  EXPECT_EQ(text(kHead + "btn_vip_show/lb_vip"), "5");
  service_step(client->service().operator_set_attributes(role_id(), {{1, 1000}, {2, 300}}));
  // The power's exact value is left open; the plate just has to show something other than empty or
  // zero.
  EXPECT_NE(text(kHead + "lb_power"), "");
  EXPECT_NE(text(kHead + "lb_power"), "0");
}

TEST_F(MainWidgetsTest, TheVipMarkPassesItsTapsToTheButton) {
  // The tap is aimed at the image's centre but must be taken by the button, so the image may not
  // take taps itself.
  EXPECT_EQ(tap(kHead + "Image_12"), node(kHead + "btn_vip_show"));
  EXPECT_TRUE(said_part("tap btn_vip_show: opened VipView"));
  EXPECT_NE(node("VipView"), nullptr);
}

TEST_F(MainWidgetsTest, TheSmallButtonsOpenTheirScreens) {
  struct Case {
    const char* button;
    const char* view;
  };
  for (const Case& c : {Case{"node_info/btn_setup", "SetupView"}, Case{"node_info/btn_daily_word", "DailyWordView"}}) {
    tap(kChat + c.button);
    EXPECT_TRUE(shown(std::string(c.view) + "/panel")) << c.view;
    tap(std::string(c.view) + "/panel/btn_close");
    // Closing has to remove the view from the scene, not merely hide it: the lookup must give
    // null.
    EXPECT_EQ(node(c.view), nullptr) << c.view << " closes";
  }
}

}  // namespace
}  // namespace court::app
