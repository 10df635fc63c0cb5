// The attribute popup: rows filled through their groups, close removes the tree.
#include "component/attr_info_show_view.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/clock.h"
#include "common/layout_frames.h"
#include "engine/scene.h"
#include "i18n/words.h"

namespace court::component {
namespace {

using common::LayoutExtend;

// Opens the attribute popup on a scene with the project's own layout, sprite frames and words,
// then reads texts and icons back from the node tree and taps it. SetUp loads the words and the
// frames, then the layout through a library built on those frames, and a failed load stops the
// test before its body. The tests share the loaded layout, while each builds its own view with its
// own values or words.
struct AttrPopup : ::testing::Test {
  ManualClock clock;
  engine::Scene scene{clock};
  engine::SpriteFrameRegistry frames;
  std::unique_ptr<common::LayoutLibrary> library;
  const common::Layout* layout = nullptr;
  std::optional<i18n::Words> words;

  void SetUp() override {
    auto w = i18n::Words::load(COURT_SOURCE_DIR, Region::zh_cn);
    ASSERT_TRUE(w.ok()) << w.error().format();
    words.emplace(std::move(w).value());
    auto f = common::load_sprite_frames(COURT_SOURCE_DIR);
    ASSERT_TRUE(f.ok()) << f.error().format();
    frames = std::move(*f);
    library = std::make_unique<common::LayoutLibrary>(COURT_SOURCE_DIR, frames, nullptr);
    auto l = library->load(AttrInfoShowView::kModule);
    ASSERT_TRUE(l.ok()) << l.error().format();
    layout = *l;
  }
};

TEST_F(AttrPopup, FillsEveryRowThroughItsGroup) {
  // Eight different values, so that two swapped rows would show. Row n takes values[n - 1].
  const std::array<int64_t, 8> values{12345, 678, 90, 7, 1000, 20, 3, 44};
  AttrInfoShowView view(*layout, *words, values);
  ASSERT_TRUE(view.open(scene).ok());
  engine::Node* mid = LayoutExtend::find_path(*view.root(), {"Node", "node_mid"});
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(LayoutExtend::find_child_as<engine::GUIText>(*mid, "txt_title")->text(), "属性查看");

  const char* names[] = {"气血", "攻击", "防御", "速度", "命中", "闪避", "暴击", "韧性"};
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    // Names such as txt_name and txt_val repeat in every row, so they are searched for inside the
    // row and not from the top.
    engine::Node* row = LayoutExtend::find_child(*mid, "img_attr_" + std::to_string(n));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(LayoutExtend::find_child_as<engine::GUIImage>(*row, "img_attr")->frame(),
              "attr_icon_" + std::to_string(n));
    EXPECT_EQ(LayoutExtend::find_child_as<engine::GUIText>(*row, "txt_name")->text(), names[n - 1]);
    auto* val = LayoutExtend::find_child_as<engine::GUIText>(*row, "txt_val");
    EXPECT_EQ(val->text(), std::to_string(values[n - 1]));
    EXPECT_NE(val->text(), "999");
  }
  // A longer value keeps its right end and grows toward the name.
  auto* first = LayoutExtend::find_path_as<engine::GUIText>(*mid, {"img_attr_1", "txt_val"});
  // With the anchor at the right end, the position fixes the right edge and a wider text extends
  // to the left.
  EXPECT_DOUBLE_EQ(first->anchor().x, 1.0);
  EXPECT_GT(first->size().width, 33);
}

TEST_F(AttrPopup, TheNamesAreTheWordsOfTheRegion) {
  // Layout and code path are those of the first test and just the words differ. Six of the eight
  // names are written differently in the two regions; 速度 and 命中 are the same in both.
  auto tw = i18n::Words::load(COURT_SOURCE_DIR, Region::zh_tw);
  ASSERT_TRUE(tw.ok()) << tw.error().format();
  AttrInfoShowView view(*layout, *tw, {});
  ASSERT_TRUE(view.open(scene).ok());
  const char* names[] = {"氣血", "攻擊", "防禦", "速度", "命中", "閃避", "暴擊", "韌性"};
  for (int n = 1; n <= 8; ++n) {
    auto* name = LayoutExtend::find_path_as<engine::GUIText>(*view.root()->child_by_name("Node"),
                                                             {"node_mid", "img_attr_" + std::to_string(n), "txt_name"});
    ASSERT_NE(name, nullptr) << n;
    EXPECT_EQ(name->text(), names[n - 1]) << n;
  }
}

TEST_F(AttrPopup, CloseButtonRemovesTheTree) {
  AttrInfoShowView view(*layout, *words, {});
  int closed = 0;
  view.on_closed([&](common::View&) { ++closed; });
  ASSERT_TRUE(view.open(scene).ok());
  auto* btn = LayoutExtend::find_path(*view.root(), {"Node", "node_mid", "btn_close"});
  ASSERT_NE(btn, nullptr);
  // tap_node returns the node that took the tap, so equality shows that nothing lies over the
  // button. The tap also removes the tree btn belongs to, so btn is not used after this line.
  EXPECT_EQ(scene.tap_node(*btn), btn);
  EXPECT_FALSE(view.is_open());
  EXPECT_TRUE(scene.root().children().empty());
  EXPECT_EQ(closed, 1);
}

TEST_F(AttrPopup, NoTapReachesTheScreenBehindWhileItShows) {
  auto behind = std::make_shared<engine::GUIButton>("behind");
  // Covers the whole canvas, so a tap on the canvas that the popup lets through would be counted.
  behind->set_size({1334, 750});
  behind->set_position({667, 375});
  int taps = 0;
  behind->set_on_tap([&](engine::Node&) { ++taps; });
  scene.add(behind);
  AttrInfoShowView view(*layout, *words, {});
  ASSERT_TRUE(view.open(scene).ok());
  // Inside the frame below the rows, outside the popup, beyond the canvas on a wider screen.
  for (engine::Vec2 at : {engine::Vec2{667, 160}, engine::Vec2{5, 5}, engine::Vec2{1400, 375}}) {
    engine::Node* took = scene.tap(at);
    EXPECT_NE(took, behind.get()) << at.x << "," << at.y;
  }
  EXPECT_EQ(taps, 0);
  // The point that was blocked before now reaches the button, which shows that the popup was what
  // held the tap back.
  view.close();
  scene.tap({667, 160});
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace court::component
