// The four widget layouts as built: every node in build order with its kind and frame,
// the literal tab titles, the regional frames, the scaled and 9-slice images and the
// touch flags the views rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shipped_layouts.h"

namespace court::testing {
namespace {

using engine::NodeKind;

// Checks the small widget layouts in two forms. The flat records are turned into one text line per
// node by rows(), and the expected Row entries into lines of the same format by want(), so a plain
// vector comparison shows which node differs. Titles, scales, slices and touch flags are not in
// those lines; they are read from trees built with create() and searched by path. The two
// functions have to change together, since any difference in format would make every comparison
// fail.
struct Row {
  const char* name;
  NodeKind kind;
  const char* frame;  // image or normal frame (flat name); "" for none
};

class WidgetLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shipped_.load();
    // Stops here after a failed load, because a fatal failure inside load() returns only from
    // load().
    ASSERT_FALSE(HasFatalFailure());
  }
  // Name, kind and frame of every record after the root, in build order.
  std::vector<std::string> rows(const common::Layout& l) {
    std::vector<std::string> out;
    // Record 0 is the root, which the expected lists leave out.
    for (size_t i = 1; i < l.records().size(); ++i) {
      const auto& r = l.records()[i];
      // An image keeps its picture in frame and a button in frame_normal. The first one that is
      // set is used; a node with neither ends up with an empty name.
      const auto f = r.frame != common::kNoString ? r.frame : r.frame_normal;
      // The kind is printed as its enum number, so a wrong kind shows up in the failure text as
      // two different numbers. A node without a frame gives a line that ends in a space, and
      // want() does the same.
      out.push_back(l.str(r.name) + " " + std::to_string(static_cast<int>(r.kind)) + " " +
                    (f != common::kNoString ? l.str(f) : std::string()));
    }
    return out;
  }
  std::vector<std::string> want(std::initializer_list<Row> list) {
    std::vector<std::string> out;
    for (const Row& r : list) {
      out.push_back(std::string(r.name) + " " + std::to_string(static_cast<int>(r.kind)) + " " +
                    std::string(r.frame));
    }
    return out;
  }
  ShippedLayouts shipped_;
};

// The vectors must agree in length and order, so a missing, extra or swapped node fails. The lines
// do not name parents: a node moved under another parent without a change in build order would
// still match, and only the path lookups in the later tests notice that.
TEST_F(WidgetLayoutTest, EveryNodeInBuildOrderWithItsKindAndFrame) {
  using K = NodeKind;
  EXPECT_EQ(rows(shipped_.layout("res/ui/mainui/mini_chat")),
            want({{"node_info", K::GUINode, ""},
                  {"btn_chat", K::GUIButton, "xiaotubiao_liaotian"},
                  {"btn_voice_world", K::GUIButton, "i18n_xiaotubiao_shijieyuyin"},
                  {"btn_setup", K::GUIButton, "i18n_xiaotubiao_shezhi"},
                  {"btn_daily_word", K::GUIButton, "i18n_xiaotubiao_kuaijie"},
                  {"img_chat_bg", K::GUIImage, "liaotiandi2"},
                  {"node_operation", K::GUINode, ""},
                  {"node_open", K::GUIImage, "liaotiandi1"},
                  {"btn_operation", K::GUIButton, "arrow_1"},
                  {"node_close", K::GUIImage, "liaotiandi3"},
                  {"node_voice_tip", K::GUINode, ""},
                  {"Image_3", K::GUIImage, "microphone_bg"},
                  {"voice_tip", K::GUIText, ""}}));
  // btn_memory and btn_go are images in spite of their names, while the three tabs are real
  // buttons. The tabs also share one frame, so the list alone tells them apart only by node name.
  EXPECT_EQ(rows(shipped_.layout("res/ui/mainui/mini_task")),
            want({{"node_out", K::GUINode, ""},
                  {"Image_26_0", K::GUIImage, "task_mini_img_1"},
                  {"Image_28", K::GUIImage, "task_mini_img_4"},
                  {"btn_operation", K::GUIButton, "task_mini_btn_2_up"},
                  {"node_in", K::GUINode, ""},
                  {"Image_27", K::GUIImage, "task_mini_img_2"},
                  {"node_bg", K::GUINode, ""},
                  {"btn_main", K::GUIButton, "task_mini_btn_1_up"},
                  {"btn_daily", K::GUIButton, "task_mini_btn_1_up"},
                  {"btn_achievement", K::GUIButton, "task_mini_btn_1_up"},
                  {"btn_memory", K::GUIImage, "task_mini_img_3"},
                  {"img_memory", K::GUIImage, "i18n_task_mini_memory"},
                  {"btn_go", K::GUIImage, "task_mini_img_3"},
                  {"txt_tab_name", K::GUIText, ""},
                  {"txt_sub_desc", K::GUIText, ""},
                  {"img_status", K::GUIImage, "task_mini_status_3"}}));
  EXPECT_EQ(rows(shipped_.layout("res/ui/mainui/role_exp")),
            want({{"node_bar", K::GUINode, ""},
                  {"Image_24", K::GUIImage, "i18n_mainui_jingyanzhi"},
                  {"lb_exp", K::GUIText, ""}}));
  EXPECT_EQ(rows(shipped_.layout("res/ui/mainui/role_head")),
            want({{"Image_2", K::GUIImage, "touxiangkuang"},
                  {"node_role_icon", K::GUINode, ""},
                  {"Image_8", K::GUIImage, "touxiangkuang3"},
                  {"Image_9", K::GUIImage, "touxiangkuang4"},
                  {"Image_10", K::GUIImage, "touxiangkuang2"},
                  {"btn_vip_show", K::GUIButton, "mainui_vip_btn"},
                  {"Image_11", K::GUIImage, "i18n_mainui_zhanli"},
                  {"Image_12", K::GUIImage, "mainui_role_head_vip"},
                  {"lb_name", K::GUIText, ""},
                  {"lb_level", K::GUIText, ""}}));
}

TEST_F(WidgetLayoutTest, NoKeyedTextTheTabTitlesAreLiteral) {
  for (const char* m : {"res/ui/mainui/mini_chat", "res/ui/mainui/mini_task", "res/ui/mainui/role_exp",
                        "res/ui/mainui/role_head"}) {
    // Goes through all records, the root included. A key of 0 means that the record has no text
    // key, so texts such as the tab titles come from the layout itself.
    for (const auto& r : shipped_.layout(m).records()) EXPECT_EQ(r.key, 0) << m;
  }
  auto tree = shipped_.layout("res/ui/mainui/mini_task").create();
  struct Tab {
    const char* name;
    const char* title;
  };
  // As the three tabs have the same picture, the title is what sets them apart for the player.
  for (const Tab& t : {Tab{"btn_main", "剧情"}, Tab{"btn_daily", "活跃"}, Tab{"btn_achievement", "成就"}}) {
    auto* b = tree.find_path({"node_in", t.name})->as<engine::GUIButton>();
    ASSERT_NE(b, nullptr) << t.name;
    EXPECT_EQ(b->title(), t.title) << t.name;
    EXPECT_EQ(b->title_font_size(), 24) << t.name;
  }
}

TEST_F(WidgetLayoutTest, ScaleSliceAndTouchAsTheViewsNeedThem) {
  auto chat = shipped_.layout("res/ui/mainui/mini_chat").create();
  // Only the width is scaled on these two buttons; the height stays at 1.
  for (const char* b : {"btn_setup", "btn_daily_word"}) {
    EXPECT_DOUBLE_EQ(chat.find_path({"node_info", b})->scale_x(), 0.9335) << b;
    EXPECT_DOUBLE_EQ(chat.find_path({"node_info", b})->scale_y(), 1) << b;
  }
  EXPECT_FALSE(chat.find_path({"node_operation", "node_open", "btn_operation"})->touchable())
      << "the arrow is a mark, not a control";
  EXPECT_TRUE(chat.find_path({"node_info", "btn_chat"})->touchable());
  auto task = shipped_.layout("res/ui/mainui/mini_task").create();
  for (const char* img : {"btn_go", "btn_memory"}) {
    // The cast gives null for any other kind, so this also confirms that the two are images before
    // their slices are read.
    auto* i = task.find_path({"node_in", img})->as<engine::GUIImage>();
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(i->slice9().enabled) << img;
    // Compared as a whole, so all four numbers have to match.
    EXPECT_EQ(i->slice9().insets, (engine::Rect{12, 12, 14, 14})) << img;
    EXPECT_FALSE(i->touchable()) << img << ": the view makes it touchable";
  }
  // A plain node that takes taps. It has no frame, so its size is stated in the layout and checked
  // next.
  EXPECT_TRUE(task.find_path({"node_in", "node_bg"})->touchable());
  EXPECT_EQ(task.find_path({"node_in", "node_bg"})->size(), (engine::Size{293, 28}));
  // The frames with words are regional ones (i18n_, one picture per region), all registered.
  for (const char* f : {"i18n_xiaotubiao_shijieyuyin", "i18n_xiaotubiao_shezhi", "i18n_xiaotubiao_kuaijie",
                        "i18n_task_mini_memory", "i18n_mainui_jingyanzhi", "i18n_mainui_zhanli"}) {
    // Looks the name up among the registered frames, without going through a layout that uses it.
    EXPECT_TRUE(shipped_.frames.contains(f)) << f;
  }
}

}  // namespace
}  // namespace court::testing
