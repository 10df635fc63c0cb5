// The two login layouts as built: controls, frames, sizes, 9-slice, places, visibility,
// touch, keys and their words.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "base/utf8.h"
#include "i18n/words.h"
#include "login/login_texts.h"
#include "login_fixture.h"

namespace court::login {
namespace {

using court::testing::child_names;
using court::testing::Control;
using court::testing::expect_controls;
using court::testing::names_where;
using engine::NodeKind;
using engine::Rect;
using testing::LoginResources;

// Boxes have their origin at the bottom left and y grows upwards. That is why top adds the height,
// and why "a below b" reads as top(a) < b.y in the tests.
double mid_x(const Rect& r) { return r.x + r.width / 2; }
double mid_y(const Rect& r) { return r.y + r.height / 2; }
double right(const Rect& r) { return r.x + r.width; }
double top(const Rect& r) { return r.y + r.height; }

// Builds both layouts without a LoginView, so the tests see the nodes as the layout files describe
// them, before a view hides, fills or enables anything.
class LoginLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on both
    // layouts being built.
    ASSERT_NE(res_.login, nullptr);
    ASSERT_NE(res_.update, nullptr);
    scene_ = res_.login->create();
    upd_ = res_.update->create();
  }
  // Gives the box in scene coordinates, which makes nodes of different groups comparable. A
  // missing node fails the test and yields an empty box, so the comparisons after it may report
  // failures of their own.
  Rect box(std::initializer_list<std::string_view> path) {
    engine::Node* n = scene_.find_path(path);
    EXPECT_NE(n, nullptr);
    return n ? n->world_box() : Rect{};
  }
  // The update layout has its controls directly under the root, so one name is enough where box
  // needs a path.
  Rect upd_box(std::string_view name) {
    engine::Node* n = upd_.root->child_by_name(name);
    EXPECT_NE(n, nullptr) << name;
    return n ? n->world_box() : Rect{};
  }

  LoginResources res_{Region::zh_cn};
  common::LayoutResult scene_;
  common::LayoutResult upd_;
};

// Compares the built scene with a full table of paths, kinds, frames and sizes, then checks what
// the table cannot hold: pressed frames, button titles, the check box frames and the alignment of
// the captions.
TEST_F(LoginLayout, TheSceneHoldsEveryControlWithItsFrameAndSize) {
  // The vectors are compared element by element, so the order of the groups is part of the
  // expectation as well as their names.
  EXPECT_EQ(child_names(*scene_.root), (std::vector<std::string>{"node_not_login", "node_login", "node_acct_login",
                                                                 "node_acct_reg", "node_update", "node_tips",
                                                                 "auto_rescue_btn"}));
  // A row names the whole path from the root, so a control that moved to another group fails even
  // if its name, frame and size are unchanged.
  expect_controls(scene_, {
      {{"node_not_login"}, NodeKind::GUINode, "", {0, 0}},
      {{"node_not_login", "btn_quick_login"}, NodeKind::GUIButton, "anniu_jinruyouxi1", {270, 70}},
      {{"node_not_login", "btn_quick_login", "Image_5_0"}, NodeKind::GUIImage, "i18n_login_jinruyouxi4", {172, 44}},
      {{"node_not_login", "btn_user_login"}, NodeKind::GUIButton, "anniu_jinruyouxi1", {270, 70}},
      {{"node_not_login", "btn_user_login", "Image_5_0_0"}, NodeKind::GUIImage, "i18n_login_jinruyouxi3", {172, 44}},
      {{"node_login"}, NodeKind::GUINode, "", {0, 0}},
      {{"node_login", "mid_node"}, NodeKind::GUINode, "", {0, 0}},
      {{"node_login", "mid_node", "img_select_zone"}, NodeKind::GUIImage, "fuwuqi1", {494, 68}},
      {{"node_login", "mid_node", "img_new_flag"}, NodeKind::GUIImage, "i18n_login_new_flag", {52, 52}},
      {{"node_login", "mid_node", "img_zone_status"}, NodeKind::GUIImage, "login_zone_status_1", {28, 28}},
      {{"node_login", "mid_node", "txt_zone_name"}, NodeKind::GUIText, "", {}},
      {{"node_login", "mid_node", "img_lab_1"}, NodeKind::GUIImage, "i18n_login_select_server", {120, 36}},
      {{"node_login", "mid_node", "btn_login"}, NodeKind::GUIButton, "anniu_jinruyouxi1", {270, 70}},
      {{"node_login", "mid_node", "btn_login", "Image_5"}, NodeKind::GUIImage, "i18n_login_jinruyouxi2", {172, 44}},
      {{"node_login", "right_top_node"}, NodeKind::GUINode, "", {0, 0}},
      {{"node_login", "right_top_node", "btn_user_center"}, NodeKind::GUIButton, "i18n_login_yonghuzhongxin",
       {110, 110}},
      {{"node_login", "right_top_node", "btn_notice"}, NodeKind::GUIButton, "i18n_login_gonggao", {110, 110}},
      {{"node_login", "right_top_node", "btn_connect_qq"}, NodeKind::GUIButton, "login_connect_qq", {110, 110}},
      {{"node_login", "right_top_node", "btn_identity_cfm"}, NodeKind::GUIButton, "i18n_login_identity_cfm",
       {110, 110}},
      {{"node_acct_login"}, NodeKind::GUINode, "", {0, 0}},
      {{"node_acct_login", "lab_error"}, NodeKind::GUIText, "", {}},
      {{"node_acct_login", "btn_reg_acct"}, NodeKind::GUIButton, "login_btn_1_up", {138, 58}},
      {{"node_acct_login", "btn_acct_login"}, NodeKind::GUIButton, "login_btn_1_up", {138, 58}},
      {{"node_acct_login", "lab_count"}, NodeKind::GUIText, "", {}},
      {{"node_acct_login", "lab_pwd"}, NodeKind::GUIText, "", {}},
      {{"node_acct_login", "img_acct_login_name_bg"}, NodeKind::GUIImage, "juesemingzi_di", {256, 49}},
      {{"node_acct_login", "img_acct_login_psw_bg"}, NodeKind::GUIImage, "juesemingzi_di", {256, 49}},
      {{"node_acct_login", "act_name_list_img"}, NodeKind::GUIImage, "login_act_listview_arrow", {30, 30}},
      {{"node_acct_reg"}, NodeKind::GUINode, "", {0, 0}},
      {{"node_acct_reg", "cb_show_pwd"}, NodeKind::GUICheckBox, "", {40, 40}},
      {{"node_acct_reg", "lab_reg_error"}, NodeKind::GUIText, "", {}},
      {{"node_acct_reg", "btn_reg_acct_cfm"}, NodeKind::GUIButton, "login_btn_1_up", {138, 58}},
      {{"node_acct_reg", "btn_reg_acct_retun"}, NodeKind::GUIButton, "login_btn_1_up", {138, 58}},
      {{"node_acct_reg", "lab_reg_count"}, NodeKind::GUIText, "", {}},
      {{"node_acct_reg", "lab_reg_pwd"}, NodeKind::GUIText, "", {}},
      {{"node_acct_reg", "img_reg_acct_name_bg"}, NodeKind::GUIImage, "juesemingzi_di", {256, 49}},
      {{"node_acct_reg", "img_reg_acct_psw_bg"}, NodeKind::GUIImage, "juesemingzi_di", {256, 49}},
      {{"node_acct_reg", "lab_show_pwd"}, NodeKind::GUIText, "", {}},
      {{"node_update"}, NodeKind::GUINode, "", {0, 0}},
      {{"node_update", "lb_process"}, NodeKind::GUIText, "", {}},
      {{"node_update", "Image_3"}, NodeKind::GUIImage, "loading1", {956, 47}},
      {{"node_tips"}, NodeKind::GUINode, "", {0, 0}},
      {{"node_tips", "img_tips_bg"}, NodeKind::GUIImage, "heidi50", {1334, 50}},
      {{"node_tips", "img_tips"}, NodeKind::GUIImage, "login_health_tips", {834, 50}},
      {{"auto_rescue_btn"}, NodeKind::GUIButton, "i18n_login_xiufu", {110, 110}},
  });
  // Pressed frames: the form buttons press to login_btn_1_down, the others keep their frame.
  struct Pressed {
    std::initializer_list<std::string_view> path;
    const char* frame;
  };
  // An expected frame equal to the normal one in the table above means that the button shows no
  // change of picture when pressed. This holds for the large buttons, the side column and the
  // repair button.
  for (const Pressed& p : {
           Pressed{{"node_not_login", "btn_quick_login"}, "anniu_jinruyouxi1"},
           Pressed{{"node_not_login", "btn_user_login"}, "anniu_jinruyouxi1"},
           Pressed{{"node_login", "mid_node", "btn_login"}, "anniu_jinruyouxi1"},
           Pressed{{"node_login", "right_top_node", "btn_user_center"}, "i18n_login_yonghuzhongxin"},
           Pressed{{"node_login", "right_top_node", "btn_notice"}, "i18n_login_gonggao"},
           Pressed{{"node_login", "right_top_node", "btn_connect_qq"}, "login_connect_qq"},
           Pressed{{"node_login", "right_top_node", "btn_identity_cfm"}, "i18n_login_identity_cfm"},
           Pressed{{"node_acct_login", "btn_reg_acct"}, "login_btn_1_down"},
           Pressed{{"node_acct_login", "btn_acct_login"}, "login_btn_1_down"},
           Pressed{{"node_acct_reg", "btn_reg_acct_cfm"}, "login_btn_1_down"},
           Pressed{{"node_acct_reg", "btn_reg_acct_retun"}, "login_btn_1_down"},
           Pressed{{"auto_rescue_btn"}, "i18n_login_xiufu"},
       }) {
    auto* b = scene_.find_path_as<engine::GUIButton>(p.path);
    // The assertion ends the whole test, because the lines after it dereference the button.
    ASSERT_NE(b, nullptr) << p.frame;
    EXPECT_EQ(b->pressed_frame(), p.frame) << b->name();
    // Only the form buttons have titles; the others carry their words as images.
    EXPECT_EQ(b->title().empty(), std::string_view(p.frame) != "login_btn_1_down") << b->name();
  }
  auto* cb = scene_.find_path_as<engine::GUICheckBox>({"node_acct_reg", "cb_show_pwd"});
  ASSERT_NE(cb, nullptr);
  // The box uses one frame in its normal, ticked and disabled states, so the tick image alone
  // tells a ticked box from an empty one.
  EXPECT_EQ(cb->frames().box, "ck_box_bg_1");
  EXPECT_EQ(cb->frames().box_ticked, "ck_box_bg_1");
  EXPECT_EQ(cb->frames().box_disabled, "ck_box_bg_1");
  EXPECT_EQ(cb->frames().tick, "ck_box_1");
  EXPECT_EQ(cb->frames().tick_disabled, "ck_box_1");
  EXPECT_FALSE(cb->ticked());
  // Right alignment keeps the end of a caption next to its field when the words change in length.
  // The arrangement test relies on it when it compares the right edges of the two captions.
  for (const char* caption : {"lab_count", "lab_pwd"}) {
    EXPECT_EQ(scene_.find_path_as<engine::GUIText>({"node_acct_login", caption})->h_align(), engine::HAlign::right);
  }
  for (const char* caption : {"lab_reg_count", "lab_reg_pwd"}) {
    EXPECT_EQ(scene_.find_path_as<engine::GUIText>({"node_acct_reg", caption})->h_align(), engine::HAlign::right);
  }
}

// Walks the whole tree with names_where and compares the names found, so a node that newly becomes
// hidden, touchable or 9-slice fails the test without having a row of its own.
TEST_F(LoginLayout, OnlyTheRealNameButtonIsHiddenAndOnlyControlsTakeTaps) {
  const engine::Node& root = *scene_.root;
  // btn_identity_cfm is hidden but still appears in the touchable list below: the two flags are
  // read independently.
  EXPECT_EQ(names_where(root, [](const engine::Node& n) { return !n.visible(); }),
            std::vector<std::string>{"btn_identity_cfm"});
  // The view makes img_select_zone and act_name_list_img touchable; caption images stay
  // untouchable so that a tap on the words reaches the button.
  EXPECT_EQ(names_where(root, [](const engine::Node& n) { return n.touchable(); }),
            (std::vector<std::string>{"btn_quick_login", "btn_user_login", "btn_login", "btn_user_center",
                                      "btn_notice", "btn_connect_qq", "btn_identity_cfm", "btn_reg_acct",
                                      "btn_acct_login", "cb_show_pwd", "btn_reg_acct_cfm", "btn_reg_acct_retun",
                                      "auto_rescue_btn"}));
  EXPECT_EQ(names_where(root,
                        [](const engine::Node& n) {
                          // Both images and buttons can be 9-slice, so the node is tried as each
                          // kind. For any other kind both pointers are null and the node is not
                          // counted.
                          auto* i = n.as<engine::GUIImage>();
                          auto* b = n.as<engine::GUIButton>();
                          return (i && i->slice9().enabled) || (b && b->slice9().enabled);
                        }),
            (std::vector<std::string>{"btn_identity_cfm", "img_acct_login_name_bg", "img_acct_login_psw_bg",
                                      "img_reg_acct_name_bg", "img_reg_acct_psw_bg", "Image_3", "img_tips_bg"}));
  // Every group stands at 0, 0 without a size; right_top_node is a corner group.
  EXPECT_EQ(names_where(root,
                        [](const engine::Node& n) {
                          // A group at 0, 0 adds no offset, so the position of a child can be
                          // compared directly with that of a node under another root, as the
                          // update screen test does. The expected list is empty; a group that
                          // breaks the rule is named in the failure.
                          return n.kind() == NodeKind::GUINode &&
                                 (n.position() != engine::Vec2{0, 0} || n.size() != engine::Size{0, 0});
                        }),
            std::vector<std::string>{});
}

// Checks mostly relations between boxes instead of fixed places, so a control may be moved as long
// as order, alignment and limits hold. The fixed numbers come from the design size of 1334 by 750.
TEST_F(LoginLayout, TheSceneIsArrangedAsItsScreenReads) {
  // The three large buttons on the vertical centre line.
  for (Rect b : {box({"node_not_login", "btn_quick_login"}), box({"node_not_login", "btn_user_login"}),
                 box({"node_login", "mid_node", "btn_login"})}) {
    // 667 is half of the design width of 1334.
    EXPECT_DOUBLE_EQ(mid_x(b), 667);
  }
  // The zone strip from left to right: new flag, lamp, name, words image, inside the
  // strip and on its line; btn_login below it.
  const Rect strip = box({"node_login", "mid_node", "img_select_zone"});
  const Rect flag = box({"node_login", "mid_node", "img_new_flag"});
  const Rect lamp = box({"node_login", "mid_node", "img_zone_status"});
  const Rect name = box({"node_login", "mid_node", "txt_zone_name"});
  const Rect words = box({"node_login", "mid_node", "img_lab_1"});
  // The comparisons form a chain from the left edge of the strip to its right edge. Together they
  // prove that the parts neither overlap nor leave the strip sideways.
  EXPECT_GE(flag.x, strip.x);
  EXPECT_LE(right(flag), lamp.x);
  EXPECT_LE(right(lamp), name.x);
  // 234 is 9 times 26. The width of the name's own box is not used, since it follows the words the
  // text holds now and a longer zone name can be set later.
  EXPECT_LE(name.x + 234, words.x) << "room for 9 characters at 26 px";
  EXPECT_LE(right(words), right(strip));
  // The parts differ in height, 52, 28 and 36 px in a strip of 68, so their centres are compared
  // and not their lower edges.
  for (Rect r : {flag, lamp, name, words}) EXPECT_DOUBLE_EQ(mid_y(r), mid_y(strip));
  // With the anchor at the left end, name.x stays where it is when the text changes. The room
  // measured above depends on this.
  EXPECT_EQ(scene_.find_path({"node_login", "mid_node", "txt_zone_name"})->anchor().x, 0) << "grows to the right";
  EXPECT_LT(top(box({"node_login", "mid_node", "btn_login"})), strip.y);

  // The side column down the right edge, top to bottom, the repair button above it.
  std::vector<Rect> column = {box({"auto_rescue_btn"}), box({"node_login", "right_top_node", "btn_user_center"}),
                              box({"node_login", "right_top_node", "btn_notice"}),
                              box({"node_login", "right_top_node", "btn_connect_qq"}),
                              box({"node_login", "right_top_node", "btn_identity_cfm"})};
  // The hidden btn_identity_cfm is measured too, so its place is kept free for when it is shown.
  // Five buttons of 110 px take 550 of the 750 px height, which leaves room for gaps.
  for (size_t i = 0; i < column.size(); ++i) {
    EXPECT_DOUBLE_EQ(mid_x(column[i]), mid_x(column[0])) << i;
    // The first button has no neighbour above it; the corner checks after the loop place it.
    if (i > 0) {
      EXPECT_LE(top(column[i]), column[i - 1].y) << i;
    }
  }
  // The right edge must lie above 1314 and at most at 1334, the upper edge above 730 and at most
  // at 750: inside the screen, with less than 20 px of margin on both sides.
  EXPECT_LE(right(column[0]), 1334);
  EXPECT_GT(right(column[0]), 1334 - 20) << "in the top-right corner";
  EXPECT_LE(top(column[0]), 750);
  EXPECT_GT(top(column[0]), 750 - 20);

  // The two forms share one arrangement: captions right-aligned left of the fields and
  // on their lines, the error line above the fields, two buttons below them.
  struct Form {
    // Holds node names. left and right are the places of the two buttons, not their meaning: the
    // right one submits in both forms, while the left one leads to registration in the first and
    // back in the second.
    const char* group;
    const char* count;
    const char* pwd;
    const char* name_bg;
    const char* psw_bg;
    const char* error;
    const char* left;
    const char* right;
  };
  const Form forms[] = {
      {"node_acct_login", "lab_count", "lab_pwd", "img_acct_login_name_bg", "img_acct_login_psw_bg", "lab_error",
       "btn_reg_acct", "btn_acct_login"},
      {"node_acct_reg", "lab_reg_count", "lab_reg_pwd", "img_reg_acct_name_bg", "img_reg_acct_psw_bg",
       "lab_reg_error", "btn_reg_acct_retun", "btn_reg_acct_cfm"},
  };
  // Collects the boxes of both forms in the same order for the comparison after the loop.
  std::vector<std::vector<Rect>> shapes;
  for (const Form& f : forms) {
    // Adds the group name to failures inside the loop, which would otherwise look the same for
    // both forms.
    SCOPED_TRACE(f.group);
    const Rect count = box({f.group, f.count}), pwd = box({f.group, f.pwd});
    const Rect name_bg = box({f.group, f.name_bg}), psw_bg = box({f.group, f.psw_bg});
    const Rect error = box({f.group, f.error});
    // Named right_btn because a variable called right would hide the helper function that the
    // checks below call.
    const Rect left = box({f.group, f.left}), right_btn = box({f.group, f.right});
    EXPECT_LE(right(count), name_bg.x);
    EXPECT_LE(right(pwd), psw_bg.x);
    EXPECT_DOUBLE_EQ(right(count), right(pwd)) << "right-aligned";
    EXPECT_DOUBLE_EQ(mid_y(count), mid_y(name_bg));
    EXPECT_DOUBLE_EQ(mid_y(pwd), mid_y(psw_bg));
    EXPECT_LT(top(psw_bg), name_bg.y) << "password field below the account field";
    // Strictly above: the lower edge of the error line clears the upper edge of the account field,
    // so a message does not cover what was typed.
    EXPECT_GT(error.y, top(name_bg));
    EXPECT_LT(top(left), psw_bg.y);
    EXPECT_DOUBLE_EQ(left.y, right_btn.y);
    EXPECT_LT(right(left), right_btn.x);
    // Captions and error lines are left out, as their boxes depend on their words. Fields and
    // buttons have fixed sizes and can be compared exactly.
    shapes.push_back({name_bg, psw_bg, left, right_btn});
  }
  // Fields and buttons stand in the same places in both forms, so they do not jump when the view
  // changes from one form to the other.
  EXPECT_EQ(shapes[0], shapes[1]);
  // The saved-accounts arrow lies inside the right end of the account field.
  const Rect field = box({"node_acct_login", "img_acct_login_name_bg"});
  const Rect arrow = box({"node_acct_login", "act_name_list_img"});
  // The left edge of the arrow must be past the middle of the field and its right edge within it.
  // The 30 px arrow also has to fit into the 49 px height of the field.
  EXPECT_GT(arrow.x, mid_x(field));
  EXPECT_LE(right(arrow), right(field));
  EXPECT_GE(arrow.y, field.y);
  EXPECT_LE(top(arrow), top(field));
  // The show-password box right of the password field, its caption right of the box.
  const Rect reg_psw = box({"node_acct_reg", "img_reg_acct_psw_bg"});
  const Rect check = box({"node_acct_reg", "cb_show_pwd"});
  const Rect caption = box({"node_acct_reg", "lab_show_pwd"});
  // The 40 px box starts at or after the end of the field and the caption at or after the end of
  // the box, so the three do not overlap on their common line.
  EXPECT_GE(check.x, right(reg_psw));
  EXPECT_GE(caption.x, right(check));
  EXPECT_DOUBLE_EQ(mid_y(check), mid_y(reg_psw));
  EXPECT_DOUBLE_EQ(mid_y(caption), mid_y(reg_psw));

  // The health-advice strip: the dark ground over the whole bottom edge, the tips over it.
  EXPECT_EQ(child_names(*scene_.find_path({"node_tips"})), (std::vector<std::string>{"img_tips_bg", "img_tips"}));
  EXPECT_EQ(box({"node_tips", "img_tips_bg"}), (Rect{0, 0, 1334, 50}));
  // The tips are 834 px wide, so centred on 667 they run from 250 to 1084. They are as high as the
  // ground, 50 px, and y 0 makes them cover its full height.
  EXPECT_DOUBLE_EQ(mid_x(box({"node_tips", "img_tips"})), 667);
  EXPECT_DOUBLE_EQ(box({"node_tips", "img_tips"}).y, 0);
}

// Checks the update layout by itself first, then against its counterparts in the scene. Equal
// places keep the picture steady when one is shown over the other.
TEST_F(LoginLayout, TheUpdateScreenLiesOnTheSceneUpdateGroup) {
  EXPECT_EQ(child_names(*upd_.root),
            (std::vector<std::string>{"Image_2", "Text_1", "Text_1_0", "Image_3", "bar_process", "img_process_flag",
                                      "lb_process", "lb_version_cur", "lb_version_new"}));
  expect_controls(upd_, {
      {{"Image_2"}, NodeKind::GUIImage, "heidi50", {1334, 50}},
      {{"Text_1"}, NodeKind::GUIText, "", {}},
      {{"Text_1_0"}, NodeKind::GUIText, "", {}},
      {{"Image_3"}, NodeKind::GUIImage, "loading1", {956, 47}},
      {{"bar_process"}, NodeKind::GUILoadingBar, "", {696, 16}},
      {{"img_process_flag"}, NodeKind::GUIImage, "loading3", {55, 42}},
      {{"lb_process"}, NodeKind::GUIText, "", {}},
      {{"lb_version_cur"}, NodeKind::GUIText, "", {}},
      {{"lb_version_new"}, NodeKind::GUIText, "", {}},
  });
  auto* bar = upd_.find_path_as<engine::GUILoadingBar>({"bar_process"});
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->frame(), "loading2");
  // The percentage stored in the layout. The marker check below uses the same 14 percent, so the
  // two must be changed together.
  EXPECT_EQ(bar->percent(), 14);
  // The box of the bar is its full 696 px width, whatever its percentage, so fill.x is the point
  // where 0 percent lies.
  const Rect trough = upd_box("Image_3"), fill = upd_box("bar_process"), marker = upd_box("img_process_flag");
  // The trough is 956 px wide and the bar 696, so equal centres leave 130 px on either side.
  EXPECT_DOUBLE_EQ(mid_x(fill), mid_x(trough)) << "centred in the trough";
  EXPECT_DOUBLE_EQ(mid_y(fill), mid_y(trough));
  EXPECT_DOUBLE_EQ(mid_y(marker), mid_y(fill)) << "on the bar's line";
  // 14 percent of 696 is 97.44, so the centre of the marker lies that far to the right of the
  // bar's left end.
  EXPECT_DOUBLE_EQ(mid_x(marker), fill.x + 696 * 0.14) << "at the end of the built 14 percent";
  EXPECT_GT(upd_box("lb_process").y, top(trough)) << "the progress text above the bar";
  // The two tip lines lie on the dark strip, the second below the first.
  const Rect strip = upd_box("Image_2"), tip1 = upd_box("Text_1"), tip2 = upd_box("Text_1_0");
  EXPECT_EQ(strip, (Rect{0, 0, 1334, 50}));
  EXPECT_LT(mid_y(tip2), mid_y(tip1));
  // The second tip lies lower, yet both must stay fully within the 50 px strip, so neither line
  // may stick out above it or below the screen.
  for (Rect t : {tip1, tip2}) {
    EXPECT_GE(t.y, strip.y);
    EXPECT_LE(top(t), top(strip));
  }
  // The versions near the top-left corner, growing to the right from one left end.
  const Rect cur = upd_box("lb_version_cur"), next = upd_box("lb_version_new");
  // Anchors at the left end keep both starts in place when a longer version text is set. Without
  // them the equal x values below would hold for the built words alone.
  EXPECT_EQ(upd_.find_path({"lb_version_cur"})->anchor().x, 0);
  EXPECT_EQ(upd_.find_path({"lb_version_new"})->anchor().x, 0);
  EXPECT_DOUBLE_EQ(cur.x, next.x);
  EXPECT_LT(cur.x, 100);
  // The upper edge must lie above 690, within 60 px of the upper screen edge.
  EXPECT_GT(top(cur), 750 - 60);
  EXPECT_LT(top(next), cur.y) << "the newest version below the current one";

  // The trough, the progress text and the strip on the places of the scene's twins,
  // each found through its own parent; the trough and the strip of the same sizes.
  auto twin = [&](std::initializer_list<std::string_view> scene_path, std::string_view upd_name, bool same_size) {
    engine::Node* a = scene_.find_path(scene_path);
    engine::Node* b = upd_.root->child_by_name(upd_name);
    // A failed assertion inside the lambda leaves only the lambda, so the remaining pairs are
    // still compared.
    ASSERT_TRUE(a && b) << upd_name;
    EXPECT_DOUBLE_EQ(mid_x(a->world_box()), mid_x(b->world_box())) << upd_name;
    // Positions are relative to the parent. They mean the same place here because the scene's
    // groups stand at 0, 0; the comparison of world centres above would catch a shifted parent.
    EXPECT_EQ(a->position(), b->position()) << upd_name;
    // lb_process is excused: a text takes its size from its words, and the two layouts allow it
    // different widths, 7 and 8 characters.
    if (same_size) {
      EXPECT_EQ(a->size(), b->size()) << upd_name;
    }
  };
  twin({"node_update", "Image_3"}, "Image_3", true);
  twin({"node_update", "lb_process"}, "lb_process", false);
  twin({"node_tips", "img_tips_bg"}, "Image_2", true);

  // No background, no touch panel, nothing hidden; only the trough is 9-slice.
  const engine::Node& root = *upd_.root;
  // One walk covers both flags. The screen lies over the scene, so a touchable node in it could
  // catch taps meant for the controls beneath.
  EXPECT_TRUE(names_where(root, [](const engine::Node& n) { return n.touchable() || !n.visible(); }).empty());
  EXPECT_EQ(names_where(root,
                        [](const engine::Node& n) {
                          // This layout holds no button, so asking the images is enough, unlike in
                          // the scene's test.
                          auto* i = n.as<engine::GUIImage>();
                          return i && i->slice9().enabled;
                        }),
            std::vector<std::string>{"Image_3"});
}

// The keyed texts: (control, font size, design width in characters).
struct Key {
  // An entry is found by its place in the table: entry 0 belongs to key 1, entry 1 to key 2.
  // Inserting or moving a row shifts the expectations of the rows after it.
  const char* control;
  int font;
  double width_chars;
};

// Goes through the keyed records of both layouts and checks the control, font size and width, then
// compares the words of the two regions for equal length and fit.
TEST(LoginLayoutWords, KeyedWordsFitTheirDesignWidthInBothRegions) {
  const Key scene_keys[] = {
      {"txt_zone_name", 26, 9},   {"lab_error", 20, 7},     {"btn_reg_acct", 24, 5},
      {"btn_acct_login", 24, 5},  {"lab_count", 22, 3},     {"lab_pwd", 22, 3},
      {"lab_reg_error", 20, 7},   {"btn_reg_acct_cfm", 24, 5}, {"btn_reg_acct_retun", 24, 5},
      {"lab_reg_count", 22, 3},   {"lab_reg_pwd", 22, 3},   {"lab_show_pwd", 22, 4},
      {"lb_process", 24, 7},
  };
  const Key update_keys[] = {
      {"Text_1", 18, 28}, {"Text_1_0", 18, 28}, {"lb_process", 24, 8}, {"lb_version_cur", 24, 8.5},
      {"lb_version_new", 24, 8.5},
  };
  LoginResources cn(Region::zh_cn);
  LoginResources tw(Region::zh_tw);
  // All four pointers are dereferenced below, so one missing layout ends the test here.
  ASSERT_TRUE(cn.login && tw.login && cn.update && tw.update);
  struct Check {
    // Pairs the two regions of one layout with its table. The count travels along because the
    // tables differ in length, 13 and 5, and a pointer does not carry it.
    const common::Layout* cn;
    const common::Layout* tw;
    const Key* keys;
    size_t count;
  };
  for (const Check& c : {Check{cn.login, tw.login, scene_keys, std::size(scene_keys)},
                         Check{cn.update, tw.update, update_keys, std::size(update_keys)}}) {
    // Fatal because it guards the indexing below: with more keys than rows, keys[r.key - 1] would
    // read past the end of the table.
    ASSERT_EQ(c.cn->key_count(), static_cast<int>(c.count)) << c.cn->module();
    for (const common::NodeRecord& r : c.cn->records()) {
      // Key 0 marks a record without keyed words; the numbering starts at 1, hence the minus one
      // in the next line.
      if (r.key == 0) continue;
      const Key& k = c.keys[r.key - 1];
      const std::string where = c.cn->module() + " key " + std::to_string(r.key);
      EXPECT_EQ(c.cn->str(r.name), k.control) << where;
      EXPECT_EQ(r.font_size, k.font) << where;
      // The stored design width is compared for texts alone. The titles of buttons are still held
      // to the width in the table by the last check of the loop.
      if (r.kind == NodeKind::GUIText) {
        EXPECT_DOUBLE_EQ(common::design_width_chars(r), k.width_chars) << where;
      }
      const std::string words_cn = c.cn->words(r);
      // Subtracting the start of the array from the address of r gives its index, which picks the
      // same record in the other region. This needs r to be a reference into records(), not a
      // copy, and both layouts to list their records in the same order.
      const std::string words_tw = c.tw->words(c.tw->records()[&r - c.cn->records().data()]);
      EXPECT_FALSE(words_cn.empty()) << where;
      // Counts characters, not bytes: a common Chinese character takes three bytes in UTF-8, while
      // digits and Latin letters take one.
      EXPECT_EQ(utf8::length(words_cn), utf8::length(words_tw)) << where << ": " << words_cn << " / " << words_tw;
      for (const std::string& w : {words_cn, words_tw}) {
        // Dividing the width by the font size gives the width in full-size characters. A zone name
        // at 26 px with 9 characters may thus be 234 px wide; narrow signs such as digits and dots
        // take less, which is how a limit of 8.5 can arise.
        EXPECT_LE(common::design_size(w, k.font).width / k.font, k.width_chars) << where << ": " << w;
      }
    }
  }
}

// The shipped words of both regions, zh_cn first.
std::array<i18n::Words, 2> shipped_words() {
  auto cn = i18n::Words::load(COURT_SOURCE_DIR, Region::zh_cn);
  auto tw = i18n::Words::load(COURT_SOURCE_DIR, Region::zh_tw);
  EXPECT_TRUE(cn.ok()) << cn.error().format();
  EXPECT_TRUE(tw.ok()) << tw.error().format();
  // A function that returns a value cannot use ASSERT, so a failed load is reported above and two
  // default word tables are returned. The calling test runs on and may report missing words as
  // well.
  if (!cn.ok() || !tw.ok()) return {};
  return {std::move(cn).value(), std::move(tw).value()};
}

TEST(LoginTexts, EveryReasonAndEveryLoginKeyHasWordsInBothRegions) {
  const auto words = shipped_words();
  for (const i18n::Words& w : words) {
    // Runs up to and including kLastReason and depends on the reasons being numbered from 0
    // without gaps. A reason added at the end is covered once kLastReason names it.
    for (int i = 0; i <= static_cast<int>(service::kLastReason); ++i) {
      auto reason = static_cast<service::Reason>(i);
      // The key is built from the name of the reason, so renaming a reason also needs its key
      // renamed in both word tables.
      EXPECT_TRUE(w.has("reason." + std::string(service::reason_name(reason))))
          << w.path() << ": " << service::reason_name(reason);
    }
    for (const std::string& key : login_word_keys()) EXPECT_TRUE(w.has(key)) << w.path() << ": " << key;
  }
}

// Covers the words that code puts into controls while running. The keyed words test cannot see
// these, since it reads what the layouts hold when built.
TEST(LoginTexts, RunTimeWordsFitTheirLinesInBothRegions) {
  const auto words = shipped_words();
  const i18n::Words &cn_words = words[0], &tw_words = words[1];
  // Role creation's refusals are shown outside any layout; every other reason may
  // reach a login form's 7-character error line.
  const std::set<service::Reason> outside_layouts = {service::Reason::bad_role_name, service::Reason::role_name_taken,
                                                     service::Reason::bad_role_choice, service::Reason::role_exists};
  for (int i = 0; i <= static_cast<int>(service::kLastReason); ++i) {
    auto reason = static_cast<service::Reason>(i);
    std::string cn = reason_text(cn_words, reason);
    std::string tw = reason_text(tw_words, reason);
    EXPECT_FALSE(cn.empty()) << service::reason_name(reason);
    EXPECT_EQ(utf8::length(cn), utf8::length(tw)) << cn << " / " << tw;
    // Skips just the width. The four reasons above still need words, and the same number of
    // characters in both regions.
    if (outside_layouts.count(reason)) continue;
    // At 20 px the limit of 7 characters is 140 px.
    for (const std::string& w : {cn, tw}) EXPECT_LE(common::design_size(w, 20).width / 20, 7) << w;
  }
  // Form checks go into the 7-character error lines, the zone strip holds 9 characters.
  struct Line {
    LoginText text;
    int font;
    double chars;
  };
  // The missing-zone text is measured at 26 px because it takes the place of a zone name in the
  // strip, where 9 characters make 234 px. The two form checks share the 20 px error line.
  for (const Line& l : {Line{LoginText::empty_name, 20, 7}, Line{LoginText::empty_password, 20, 7},
                        Line{LoginText::no_zone, 26, 9}}) {
    std::string cn = login_text(cn_words, l.text);
    std::string tw = login_text(tw_words, l.text);
    EXPECT_EQ(utf8::length(cn), utf8::length(tw)) << cn << " / " << tw;
    for (const std::string& w : {cn, tw}) EXPECT_LE(common::design_size(w, l.font).width / l.font, l.chars) << w;
  }
  // node_update's stage words (7 characters at 24 px) and the update screen's progress
  // text (8 characters at 24 px) at its longest.
  platform::UpdateProgress p;
  // The downloading stage is the one measured with a number, and 100 has the most digits a
  // percentage can have, so smaller values need no more room.
  p.stage = platform::UpdateStage::downloading;
  p.percent = 100;
  for (const i18n::Words* w : {&cn_words, &tw_words}) {
    // A stage added to UpdateStage must be added to this list as well, as the loop does not find
    // it by itself.
    for (auto stage : {platform::UpdateStage::checking, platform::UpdateStage::downloading,
                       platform::UpdateStage::done, platform::UpdateStage::failed}) {
      std::string text = update_stage_text(*w, stage);
      EXPECT_LE(common::design_size(text, 24).width / 24, 7) << text;
    }
    // The limit is 8 characters at 24 px, 192 px, and includes the number and the percent sign.
    std::string progress = update_progress_text(*w, p);
    EXPECT_LE(common::design_size(progress, 24).width / 24, 8) << progress;
  }
}

// Words that name the key they were asked for.
class KeyEcho final : public common::WordSource {
 public:
  // Makes the requested key visible in the result: asked for update.done it answers <update.done>.
  // A test can so tell which key a function chose without relying on the shipped words.
  std::string word(std::string_view key) const override { return "<" + std::string(key) + ">"; }
};

// Uses the shipped words to check that the number is put in, and KeyEcho to check the choice of
// key and the handling of words without a place for the number.
TEST(LoginTexts, TheProgressNumberFillsItsPlaceInTheWords) {
  const auto words = shipped_words();
  platform::UpdateProgress p;
  p.stage = platform::UpdateStage::downloading;
  p.percent = 45;
  // words[0] is zh_cn and words[1] is zh_tw, as shipped_words orders them. Percent 45 must appear
  // as plain digits followed by one percent sign.
  EXPECT_EQ(update_progress_text(words[0], p), "正在下载 45%");
  EXPECT_EQ(update_progress_text(words[1], p), "正在下載 45%");
  // Words without the placeholder show as they are: nothing in them is a format.
  EXPECT_EQ(update_progress_text(KeyEcho(), p), "<update.progress>");
  // The percentage is still 45 here; once the stage is done, the result must come from the stage's
  // own key and show no number.
  p.stage = platform::UpdateStage::done;
  EXPECT_EQ(update_progress_text(KeyEcho(), p), "<update.done>");
}

}  // namespace
}  // namespace court::login
