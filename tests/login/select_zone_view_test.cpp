// The zone board: groups, zone entries in both areas, picking, closing, the frame
// that keeps taps from the scene beneath.
#include <gtest/gtest.h>

#include "login/select_zone_view.h"
#include "login/zone_role_fixture.h"

namespace court::login::testing {
namespace {

using common::LayoutExtend;
using engine::GUIImage;
using engine::GUIText;
using engine::Node;

// Opens the zone board over a local service and checks what its two areas show, which taps it
// takes and what it reports. open() builds the board with exits that append to picked_ and
// refused_, then moves the clock, because the entries appear only once the service has answered.
// Tests find entries by area and zone number, since one zone can stand in both areas. A test that
// needs a recent zone calls enter() before open(), and the recorded picks add up over several
// openings.
class SelectZoneTest : public ZoneRoleFixture {
 protected:
  void open(std::optional<int64_t> start_group = std::nullopt) {
    SelectZoneDeps deps{layout("res/ui/login/select_zone_view"), layout("res/ui/login/select_zone_item"), *service_,
                        session_, start_group};
    SelectZoneExits exits;
    exits.picked = [this](const service::ZoneRecord& z) { picked_.push_back(z.id); };
    exits.refused = [this](service::Reason r) { refused_.push_back(r); };
    board_ = std::make_unique<SelectZoneView>(deps, exits);
    auto st = board_->open(scene_);
    ASSERT_TRUE(st.ok()) << st.error().format();
    // The service answers after 20 ms, so 100 ms leaves time for requests that follow one another.
    run_for(100);
  }
  Node* area(std::string_view name) { return board_->layout().find_path({name}); }
  // Gives null for a missing area or entry, so callers assert on it before use.
  Node* entry(std::string_view area_name, int64_t zone) {
    Node* a = area(area_name);
    return a ? a->child_by_name(SelectZoneView::zone_entry_name(zone)) : nullptr;
  }
  // Keeps the order of the children and skips those the layout itself put there, such as the title
  // plate and the heading.
  std::vector<std::string> entry_names(std::string_view area_name) {
    std::vector<std::string> out;
    for (const auto& c : area(area_name)->children()) {
      if (c->name().starts_with("zone_")) out.push_back(c->name());
    }
    return out;
  }

  std::unique_ptr<SelectZoneView> board_;
  std::vector<int64_t> picked_;
  std::vector<service::Reason> refused_;
};

TEST_F(SelectZoneTest, OpensOnTheStartGroupWithItsZonesAndMarksIt) {
  open(2);
  EXPECT_EQ(board_->picked_group(), 2);
  EXPECT_EQ(LayoutExtend::find_path_as<GUIText>(*area("node_zone_list"), {"lb_menu_name"})->text(), "5-8区");
  EXPECT_EQ(entry_names("node_zone_list"), (std::vector<std::string>{"zone_5"}));
  auto* g1 = LayoutExtend::find_child_as<GUIImage>(*area("node_menu"), SelectZoneView::group_entry_name(1));
  auto* g2 = LayoutExtend::find_child_as<GUIImage>(*area("node_menu"), SelectZoneView::group_entry_name(2));
  ASSERT_TRUE(g1 && g2);
  // The picked group is marked by its down frame and the other keeps the up frame, so both are
  // checked.
  EXPECT_EQ(g1->frame(), "login_btn_8_up");
  EXPECT_EQ(g2->frame(), "login_btn_8_down");
  // The recent heading keeps its built words; the group heading was replaced.
  EXPECT_EQ(LayoutExtend::find_path_as<GUIText>(*area("node_recent"), {"Text_1"})->text(), "最近登录");
}

TEST_F(SelectZoneTest, EntriesShowNameLampAndLabelAndTheirBackgroundTakesTaps) {
  open(1);
  ASSERT_EQ(entry_names("node_zone_list").size(), 4u);
  struct Case {
    int64_t zone;
    const char* lamp;
    const char* name;
    const char* desc;
  };
  const Case cases[] = {{1, "login_zone_status_1", "1区 琼华宫", "人气"},
                        {2, "login_zone_status_2", "2区 长春宫", "繁忙"},
                        {4, "login_zone_status_4", "4区 储秀宫", "维护中"}};
  for (const Case& c : cases) {
    Node* e = entry("node_zone_list", c.zone);
    ASSERT_NE(e, nullptr) << c.zone;
    EXPECT_EQ(LayoutExtend::find_child_as<GUIImage>(*e, "img_status")->frame(), c.lamp);
    EXPECT_EQ(LayoutExtend::find_child_as<GUIText>(*e, "lb_name")->text(), c.name);
    EXPECT_EQ(LayoutExtend::find_child_as<GUIText>(*e, "lb_desc")->text(), c.desc);
    // The layout builds this background untouchable; the view has to switch it on or the entry
    // could not be picked.
    EXPECT_TRUE(LayoutExtend::find_child(*e, "img_bg")->touchable());
  }
  // Two entries per row, side by side inside the 818-px area.
  EXPECT_EQ(entry("node_zone_list", 1)->position().y, entry("node_zone_list", 2)->position().y);
  // Zone 3 is the third entry and starts the second row, which lies lower and so has the smaller
  // y.
  EXPECT_GT(entry("node_zone_list", 1)->position().y, entry("node_zone_list", 3)->position().y);
  // Two entries of 394 take 788 of the 818 px, which leaves 30 for margins and the gap.
  EXPECT_LE(entry("node_zone_list", 2)->world_box().x + 394, area("node_zone_list")->world_box().x + 818);
}

TEST_F(SelectZoneTest, AZoneInBothAreasIsPickedFromEither) {
  // Entering zone 2 makes it recent, and it is also in group 1, so the board shows it twice.
  enter(2);
  for (const char* which : {"node_recent", "node_zone_list"}) {
    // The pick in the round before closed the board, so each round opens a new one.
    open(1);
    Node* e = entry(which, 2);
    ASSERT_NE(e, nullptr) << which;
    tap(LayoutExtend::find_child(*e, "img_bg"));
    EXPECT_FALSE(board_->is_open()) << "a pick closes the board";
  }
  EXPECT_EQ(picked_, (std::vector<int64_t>{2, 2}));
}

TEST_F(SelectZoneTest, PickingAnotherGroupRebuildsOnlyTheZoneList) {
  enter(2);
  open(1);
  // The address is kept so that the last check can tell an entry left alone from one rebuilt under
  // the same name.
  Node* recent_before = entry("node_recent", 2);
  ASSERT_NE(recent_before, nullptr);
  tap(LayoutExtend::find_child(*area("node_menu"), SelectZoneView::group_entry_name(2)));
  // The zones of the new group come with another answer from the service.
  run_for(100);
  EXPECT_EQ(entry_names("node_zone_list"), (std::vector<std::string>{"zone_5"}));
  EXPECT_EQ(entry("node_recent", 2), recent_before) << "recent entries stay";
}

// Looking through a group is not a choice: only a tap on a zone may report one, so closing after
// it leaves picked_ empty.
TEST_F(SelectZoneTest, CloseLeavesTheChosenZoneAsItWasAfterAnotherGroupWasPicked) {
  open(1);
  board_->pick_group(2);
  run_for(100);
  tap(board_->layout().find_path({"node_bg", "btn_close"}));
  EXPECT_FALSE(board_->is_open());
  EXPECT_TRUE(picked_.empty());
}

TEST_F(SelectZoneTest, ATapOnAnEmptyPartOfTheBoardLandsOnItsFrame) {
  // A touchable panel beneath stands for the login scene.
  auto beneath = std::make_shared<GUIImage>("scene_beneath");
  beneath->set_size(engine::kCanvasSize);
  beneath->set_position({667, 375});
  beneath->set_touchable(true);
  // Added before the board opens, so the board lies above it and gets the taps first.
  scene_.add(beneath);
  open(1);
  Node* took = scene_.tap({250, 120});  // the menu's empty lower part
  ASSERT_NE(took, nullptr);
  EXPECT_EQ(took->name(), "Image_2");
  took = scene_.tap({1000, 690});  // the frame's upper border, beside the title
  ASSERT_NE(took, nullptr);
  // Which piece of the border takes this tap is left open; it must only not reach the panel.
  EXPECT_NE(took->name(), "scene_beneath");
  // Outside the board, on the canvas or beyond it on a wider screen: the board takes it.
  for (engine::Vec2 at : {engine::Vec2{3, 3}, engine::Vec2{1330, 745}, engine::Vec2{-140, 375}}) {
    took = scene_.tap(at);
    ASSERT_NE(took, nullptr) << at.x << "," << at.y;
    // No child lies at these points, so the board's own node takes the tap, even at x -140, left
    // of the canvas.
    EXPECT_EQ(took->name(), "SelectZoneView") << at.x << "," << at.y;
  }
  board_->close();
  // The same point as in the loop now reaches the panel, so a closed board no longer blocks the
  // scene.
  EXPECT_EQ(scene_.tap({3, 3}), beneath.get());
}

TEST_F(SelectZoneTest, ARefusedRequestIsReportedAndLeavesTheBoardEmpty) {
  // Set before open(), which passes the session on to the board.
  session_ = "unknown";
  open(1);
  EXPECT_TRUE(entry_names("node_zone_list").empty());
  ASSERT_FALSE(refused_.empty());
  // Only the first refusal is read, as more than one request may be refused.
  EXPECT_EQ(refused_.front(), service::Reason::unknown_session);
}

}  // namespace
}  // namespace court::login::testing
