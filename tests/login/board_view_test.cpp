// The notice board and the agreement driven over a local service: paging and its ends,
// the empty state, the area that grows with a long body and scrolls on a drag, dates
// in the device's zone, taps that reach nothing behind, and when the agreement shows.
#include <gtest/gtest.h>

#include "login/account_features_fixture.h"

namespace court::login::testing {
namespace {

using M = BoardMetrics;
constexpr std::string_view kBoard = "LoginNoticeView/Node";
constexpr std::string_view kProto = "UserProtoView/Node";

class BoardViews : public AccountFeatures {
 protected:
  // The default date is 2026-12-26 00:00 UTC. The id passed in is 0 and the one the service
  // returns is kept, since remove_all needs it. A failed assertion here leaves this helper but not
  // the calling test.
  void add(const std::string& title, const std::string& body, int64_t date = 1798243200) {
    auto id = service_->operator_add_board_notice({0, title, body, "礼部", date});
    ASSERT_TRUE(id.ok()) << id.error().format();
    ids_.push_back(*id);
  }
  // Lets one test run several cases over the same service. The list is cleared so that a later
  // call does not try to remove the same notices twice.
  void remove_all() {
    for (int64_t id : ids_) ASSERT_TRUE(service_->operator_remove_board_notice(id).ok());
    ids_.clear();
  }
  engine::Vec2 centre_of(const engine::Node& n) {
    const engine::Rect r = n.world_box();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  std::vector<int64_t> ids_;
  std::string board(std::string_view rest) { return std::string(kBoard) + "/" + std::string(rest); }
  engine::GUIScrollView* info() { return at(board("node_info"))->as<engine::GUIScrollView>(); }
  // An arrow counts as grey when its node is disabled; no colour or picture is compared.
  bool grey(std::string_view rest) { return !at(board(rest))->enabled(); }
  // The text's centre, in its scroll area's own space.
  double centre_y(std::string_view rest) { return at(board(rest))->position().y; }
};

// With no notice the text area and the page controls are both hidden, but the OK button has to
// stay, since it is what closes the window here.
TEST_F(BoardViews, NoNoticeShowsTheEmptyStateOnly) {
  open("win_LoginNoticeView");
  EXPECT_TRUE(at(board("node_empty"))->visible());
  EXPECT_FALSE(at(board("node_info"))->visible());
  EXPECT_FALSE(at(board("node_page_num"))->visible());
  EXPECT_TRUE(at(board("btn_ok"))->visible());
  EXPECT_EQ(text(board("node_empty/Text_1")), "暂无公告");
  tap(board("btn_ok"));
  EXPECT_FALSE(shows("LoginNoticeView"));
}

TEST_F(BoardViews, PagesReadKOfNAndStopAtBothEnds) {
  struct Case {
    int notices;
    std::vector<std::string> taps;  // "left" or "right", in order
    std::string page;               // what lb_page_num reads after them
    std::string title;
    bool left_grey, right_grey;
  };
  const Case cases[] = {
      {1, {}, "1/1", "公告1", true, true},
      {3, {}, "1/3", "公告3", true, false},       // the newest first
      {3, {"left"}, "1/3", "公告3", true, false},  // inert on the first page
      {3, {"right"}, "2/3", "公告2", false, false},
      {3, {"right", "right"}, "3/3", "公告1", false, true},
      {3, {"right", "right", "right"}, "3/3", "公告1", false, true},  // inert on the last
      {3, {"right", "right", "left"}, "2/3", "公告2", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page + " after " + std::to_string(c.taps.size()) + " taps");
    // Windows and notices left by the case before are cleared first; otherwise the total in "k/n"
    // would count old notices too.
    for (const auto& v : router_->open_views()) v->close();
    remove_all();
    // Each notice is dated a day after the one before, so the highest number is the newest and
    // comes first. With three, page 1 shows 公告3 and one tap to the right shows 公告2.
    for (int i = 1; i <= c.notices; ++i) add("公告" + std::to_string(i), "内容", 1798243200 + i * 86400);
    open("win_LoginNoticeView");
    for (const std::string& t : c.taps) {
      engine::Node* b = at(board(t == "left" ? "node_page_num/btn_left" : "node_page_num/btn_right"));
      // The tap's result is not checked, because some cases tap an arrow that is already disabled
      // and expect the page to stay as it was.
      scene_.tap_node(*b);
      run_for(50);
    }
    EXPECT_EQ(text(board("node_page_num/lb_page_num")), c.page);
    EXPECT_EQ(text(board("node_info/lb_title")), c.title);
    EXPECT_EQ(grey("node_page_num/btn_left"), c.left_grey);
    EXPECT_EQ(grey("node_page_num/btn_right"), c.right_grey);
    EXPECT_FALSE(at(board("node_empty"))->visible());
    // These two texts are samples that must not be left on the screen. No case has more than three
    // notices, so "2/8" cannot be a real page number.
    EXPECT_EQ(printed().find("Text Label"), std::string::npos);
    EXPECT_EQ(printed().find("2/8"), std::string::npos);
  }
}

TEST_F(BoardViews, ALongBodyGrowsTheAreaKeepsTheBandsAndScrolls) {
  std::string long_body;
  for (int i = 0; i < 20; ++i) long_body += "第" + std::to_string(i + 1) + "条：请各位小主按时参加宫中活动。\n";
  // Drops the last line break, so the body ends with its twentieth line and not with an empty one.
  long_body.pop_back();
  add("短", "一行而已", 1798243200);
  // One minute later than the short notice is enough to make this the newest, and so the first
  // page.
  add("长", long_body, 1798243200 + 60);
  open("win_LoginNoticeView");
  // The long one (newest) first.
  ASSERT_EQ(text(board("node_info/lb_title")), "长");
  const double body_h = body_height(long_body);
  // Makes sure the body is long enough to outgrow the view; with a shorter one the growth checks
  // below would prove nothing.
  ASSERT_GT(M::kBodyTop + M::kBodyBottom + body_h, M::kNoticeHeight);
  const double inner = M::kBodyTop + M::kBodyBottom + body_h;
  EXPECT_DOUBLE_EQ(info()->inner_size().height, inner);
  EXPECT_DOUBLE_EQ(centre_y("node_info/lb_title"), inner - M::kTitleFromTop);
  EXPECT_DOUBLE_EQ(centre_y("node_info/lb_name"), M::kNameFromBottom);
  EXPECT_DOUBLE_EQ(centre_y("node_info/lb_date"), M::kDateFromBottom);
  EXPECT_DOUBLE_EQ(at(board("node_info/lb_name"))->position().x, M::kInnerWidth);
  EXPECT_DOUBLE_EQ(centre_y("node_info/lb_body"), inner - M::kBodyTop);
  EXPECT_EQ(info()->offset().y, 0);  // the top shows first
  const engine::Vec2 mid = centre_of(*info());
  // The drag has to be taken by the scroll area itself, even though it starts over the text.
  // Moving the finger up by 100 raises the offset by the same 100.
  ASSERT_EQ(scene_.drag(mid, {mid.x, mid.y + 100}), info());
  EXPECT_DOUBLE_EQ(info()->offset().y, 100);
  // The next page is short: the area is the view's height again, at its top, and a
  // drag moves nothing.
  tap(board("node_page_num/btn_right"));
  EXPECT_EQ(text(board("node_info/lb_title")), "短");
  EXPECT_DOUBLE_EQ(info()->inner_size().height, M::kNoticeHeight);
  EXPECT_EQ(info()->offset().y, 0);
  scene_.drag(mid, {mid.x, mid.y + 100});
  EXPECT_EQ(info()->offset().y, 0);
  EXPECT_DOUBLE_EQ(centre_y("node_info/lb_title"), M::kNoticeHeight - M::kTitleFromTop);
}

// The same moment is shown under three offsets. At +8 hours 23:30 becomes 07:30 on the 27th, while
// at -5 hours it is 18:30, still on the 26th.
TEST_F(BoardViews, DatesShowInTheDevicesZone) {
  // 2026-12-26 23:30 UTC: the 26th in London, already the 27th at +8.
  add("午夜", "内容", 1798327800);
  struct Case {
    int offset;
    const char* date;
  };
  for (const Case& c : {Case{0, "2026-12-26"}, Case{8 * 60, "2026-12-27"}, Case{-5 * 60, "2026-12-26"}}) {
    // The offset is in minutes, so +8 hours is 480. It is set and provided again before the window
    // opens, so that each case formats the date with its own zone.
    board_.utc_offset_minutes = c.offset;
    context_->provide(board_);
    open("win_LoginNoticeView");
    EXPECT_EQ(text(board("node_info/lb_date")), c.date) << c.offset;
    tap(board("btn_ok"));
  }
}

TEST_F(BoardViews, TapsOnAndBesideTheFrameReachNothingBehind) {
  put_panel_behind();
  for (const char* window : {"win_LoginNoticeView", "win_UserProtoView"}) {
    open(window);
    // Dropping the four characters of "win_" turns the window's name into the view's, which begins
    // the node's path. The tap has to land on the frame's own picture, which shows that the frame
    // takes it and does not let it through.
    EXPECT_EQ(scene_.tap({667, 600}), at(std::string(window).substr(4) + "/Node/node_bg/Image_2")) << window;
    scene_.tap({30, 30});  // beside the frame
    EXPECT_EQ(taps_behind_, 0) << window;
    for (const auto& v : router_->open_views()) v->close();
  }
}

TEST_F(BoardViews, TheAgreementFillsItsAreaAndOkAcceptsTheVersionShown) {
  std::string text_body;
  for (int i = 0; i < 30; ++i) text_body += "第" + std::to_string(i + 1) + "条 本协议由双方共同遵守。\n";
  ASSERT_TRUE(service_->operator_set_agreement(2, "zh_cn", text_body).ok());
  EXPECT_TRUE(agreement_due(dev().storage->get(kAcceptedAgreementKey), 2));
  open("win_UserProtoView");
  auto* area = at(std::string(kProto) + "/node_info")->as<engine::GUIScrollView>();
  // The inner area takes the larger of the view's height and the text's. The next check proves
  // that this text is the larger, so the scrolling case is the one tested.
  EXPECT_DOUBLE_EQ(area->inner_size().height, std::max(M::kAgreementHeight, body_height(text_body)));
  EXPECT_GT(area->inner_size().height, M::kAgreementHeight);
  EXPECT_EQ(at(std::string(kProto) + "/node_page_num")->children().size(), 0u);
  EXPECT_EQ(at(std::string(kProto) + "/node_empty")->children().size(), 0u);
  tap(std::string(kProto) + "/btn_ok");
  EXPECT_FALSE(shows("UserProtoView"));
  EXPECT_EQ(dev().storage->get(kAcceptedAgreementKey), "2");
  // Accepting stores the number of the version shown. With "2" stored, version 2 is no longer due
  // but version 3 is, so a new text asks for consent again.
  EXPECT_FALSE(agreement_due(dev().storage->get(kAcceptedAgreementKey), 2));
  EXPECT_TRUE(agreement_due(dev().storage->get(kAcceptedAgreementKey), 3));
}

// Agreement is due when the mark is missing, is not a whole number or is below the current
// version; a higher mark, such as 3 against 2, is not due. "1x" shows that the entire mark must be
// a number: reading just its leading 1 would make it pass for version 1.
TEST(AgreementDue, TableOfMarks) {
  struct Case {
    std::optional<std::string> accepted;
    int64_t current;
    bool due;
  };
  const Case cases[] = {
      {std::nullopt, 1, true}, {"1", 1, false}, {"1", 2, true}, {"3", 2, false}, {"x", 1, true}, {"1x", 1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(agreement_due(c.accepted, c.current), c.due) << c.accepted.value_or("none");
}

}  // namespace
}  // namespace court::login::testing
