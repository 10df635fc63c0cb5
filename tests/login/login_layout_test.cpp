// The two login layouts as built: controls, frames, visibility, keys and their words.
#include <gtest/gtest.h>

#include <functional>

#include "base/utf8.h"
#include "login/login_texts.h"
#include "login_fixture.h"

namespace court::login {
namespace {

using engine::NodeKind;
using testing::LoginResources;

struct Control {
  std::vector<std::string> path;
  NodeKind kind;
  const char* frame;  // image or bar frame, button normal frame, check-box box; "" for none
};

std::string frame_of(const engine::Node& n) {
  if (auto* i = n.as<engine::GUIImage>()) return i->frame();
  if (auto* b = n.as<engine::GUIButton>()) return b->normal_frame();
  if (auto* c = n.as<engine::GUICheckBox>()) return c->frames().box;
  if (auto* l = n.as<engine::GUILoadingBar>()) return l->frame();
  return "";
}

void expect_controls(const common::LayoutResult& tree, const std::vector<Control>& controls) {
  for (const Control& c : controls) {
    std::string where;
    for (const auto& p : c.path) where += "/" + p;
    engine::Node* n = common::LayoutExtend::find_path(*tree.root, c.path);
    ASSERT_NE(n, nullptr) << where;
    EXPECT_EQ(n->kind(), c.kind) << where;
    EXPECT_EQ(frame_of(*n), c.frame) << where;
  }
}

void walk(const engine::Node& n, const std::function<void(const engine::Node&)>& fn) {
  fn(n);
  for (const auto& c : n.children()) walk(*c, fn);
}

TEST(LoginLayout, TheSceneHoldsEveryControlAndHidesOnlyTheRealNameButton) {
  LoginResources res(Region::zh_cn);
  ASSERT_NE(res.login, nullptr);
  auto tree = res.login->create();
  std::vector<std::string> top;
  for (const auto& c : tree.root->children()) top.push_back(c->name());
  EXPECT_EQ(top, (std::vector<std::string>{"node_not_login", "node_login", "node_acct_login", "node_acct_reg",
                                           "node_update", "node_tips", "auto_rescue_btn"}));
  const std::vector<Control> controls = {
      {{"node_not_login", "btn_quick_login"}, NodeKind::GUIButton, "anniu_jinruyouxi1"},
      {{"node_not_login", "btn_quick_login", "Image_5_0"}, NodeKind::GUIImage, "i18n_login_jinruyouxi4"},
      {{"node_not_login", "btn_user_login"}, NodeKind::GUIButton, "anniu_jinruyouxi1"},
      {{"node_not_login", "btn_user_login", "Image_5_0_0"}, NodeKind::GUIImage, "i18n_login_jinruyouxi3"},
      {{"node_login", "mid_node", "img_select_zone"}, NodeKind::GUIImage, "fuwuqi1"},
      {{"node_login", "mid_node", "img_new_flag"}, NodeKind::GUIImage, "i18n_login_new_flag"},
      {{"node_login", "mid_node", "img_zone_status"}, NodeKind::GUIImage, "login_zone_status_1"},
      {{"node_login", "mid_node", "txt_zone_name"}, NodeKind::GUIText, ""},
      {{"node_login", "mid_node", "img_lab_1"}, NodeKind::GUIImage, "i18n_login_select_server"},
      {{"node_login", "mid_node", "btn_login"}, NodeKind::GUIButton, "anniu_jinruyouxi1"},
      {{"node_login", "mid_node", "btn_login", "Image_5"}, NodeKind::GUIImage, "i18n_login_jinruyouxi2"},
      {{"node_login", "right_top_node", "btn_user_center"}, NodeKind::GUIButton, "i18n_login_yonghuzhongxin"},
      {{"node_login", "right_top_node", "btn_notice"}, NodeKind::GUIButton, "i18n_login_gonggao"},
      {{"node_login", "right_top_node", "btn_connect_qq"}, NodeKind::GUIButton, "login_connect_qq"},
      {{"node_login", "right_top_node", "btn_identity_cfm"}, NodeKind::GUIButton, "i18n_login_identity_cfm"},
      {{"node_acct_login", "lab_error"}, NodeKind::GUIText, ""},
      {{"node_acct_login", "btn_reg_acct"}, NodeKind::GUIButton, "login_btn_1_up"},
      {{"node_acct_login", "btn_acct_login"}, NodeKind::GUIButton, "login_btn_1_up"},
      {{"node_acct_login", "lab_count"}, NodeKind::GUIText, ""},
      {{"node_acct_login", "lab_pwd"}, NodeKind::GUIText, ""},
      {{"node_acct_login", "img_acct_login_name_bg"}, NodeKind::GUIImage, "juesemingzi_di"},
      {{"node_acct_login", "img_acct_login_psw_bg"}, NodeKind::GUIImage, "juesemingzi_di"},
      {{"node_acct_login", "act_name_list_img"}, NodeKind::GUIImage, "login_act_listview_arrow"},
      {{"node_acct_reg", "cb_show_pwd"}, NodeKind::GUICheckBox, "ck_box_bg_1"},
      {{"node_acct_reg", "lab_reg_error"}, NodeKind::GUIText, ""},
      {{"node_acct_reg", "btn_reg_acct_cfm"}, NodeKind::GUIButton, "login_btn_1_up"},
      {{"node_acct_reg", "btn_reg_acct_retun"}, NodeKind::GUIButton, "login_btn_1_up"},
      {{"node_acct_reg", "lab_reg_count"}, NodeKind::GUIText, ""},
      {{"node_acct_reg", "lab_reg_pwd"}, NodeKind::GUIText, ""},
      {{"node_acct_reg", "img_reg_acct_name_bg"}, NodeKind::GUIImage, "juesemingzi_di"},
      {{"node_acct_reg", "img_reg_acct_psw_bg"}, NodeKind::GUIImage, "juesemingzi_di"},
      {{"node_acct_reg", "lab_show_pwd"}, NodeKind::GUIText, ""},
      {{"node_update", "lb_process"}, NodeKind::GUIText, ""},
      {{"node_update", "Image_3"}, NodeKind::GUIImage, "loading1"},
      {{"node_tips", "img_tips_bg"}, NodeKind::GUIImage, "heidi50"},
      {{"node_tips", "img_tips"}, NodeKind::GUIImage, "login_health_tips"},
      {{"auto_rescue_btn"}, NodeKind::GUIButton, "i18n_login_xiufu"},
  };
  expect_controls(tree, controls);

  std::vector<std::string> hidden;
  walk(*tree.root, [&](const engine::Node& n) {
    if (!n.visible()) hidden.push_back(n.name());
  });
  EXPECT_EQ(hidden, std::vector<std::string>{"btn_identity_cfm"});
  for (const char* big : {"btn_quick_login", "btn_user_login"}) {
    auto* b = tree.find_path({"node_not_login", big});
    EXPECT_EQ(b->size(), (engine::Size{270, 70}));
    EXPECT_EQ(b->position().x, 667) << "on the vertical centre line";
  }
  auto* bg = tree.find_path_as<engine::GUIImage>({"node_tips", "img_tips_bg"});
  EXPECT_TRUE(bg->slice9().enabled);
  EXPECT_EQ(bg->size(), (engine::Size{1334, 50}));
}

TEST(LoginLayout, TheUpdateScreenLiesOnTheSceneUpdateGroup) {
  LoginResources res(Region::zh_cn);
  ASSERT_NE(res.login, nullptr);
  auto scene = res.login->create();
  auto upd = res.update->create();
  expect_controls(upd, {
                           {{"Image_2"}, NodeKind::GUIImage, "heidi50"},
                           {{"Text_1"}, NodeKind::GUIText, ""},
                           {{"Text_1_0"}, NodeKind::GUIText, ""},
                           {{"Image_3"}, NodeKind::GUIImage, "loading1"},
                           {{"bar_process"}, NodeKind::GUILoadingBar, "loading2"},
                           {{"img_process_flag"}, NodeKind::GUIImage, "loading3"},
                           {{"lb_process"}, NodeKind::GUIText, ""},
                           {{"lb_version_cur"}, NodeKind::GUIText, ""},
                           {{"lb_version_new"}, NodeKind::GUIText, ""},
                       });
  EXPECT_EQ(upd.root->children().size(), 9u);
  auto* bar = upd.find_path_as<engine::GUILoadingBar>({"bar_process"});
  EXPECT_EQ(bar->percent(), 14);
  EXPECT_EQ(bar->size(), (engine::Size{696, 16}));
  // Same places (and for the trough and the strip, sizes) as the scene's twins,
  // each found through its own parent.
  auto twin = [&](std::initializer_list<std::string_view> scene_path, std::string_view upd_name, bool same_size) {
    engine::Node* a = scene.find_path(scene_path);
    engine::Node* b = upd.root->child_by_name(upd_name);
    ASSERT_TRUE(a && b) << upd_name;
    EXPECT_EQ(a->world_box().x + a->world_box().width / 2, b->world_box().x + b->world_box().width / 2) << upd_name;
    EXPECT_EQ(a->position(), b->position()) << upd_name;
    if (same_size) {
      EXPECT_EQ(a->size(), b->size()) << upd_name;
    }
  };
  twin({"node_update", "Image_3"}, "Image_3", true);
  twin({"node_update", "lb_process"}, "lb_process", false);
  twin({"node_tips", "img_tips_bg"}, "Image_2", true);
  EXPECT_FALSE(upd.find_path_as<engine::GUIImage>({"Image_2"})->slice9().enabled);
  // The versions grow to the right from their left ends.
  EXPECT_EQ(upd.find_path({"lb_version_cur"})->anchor().x, 0);
  EXPECT_EQ(upd.find_path({"lb_version_new"})->anchor().x, 0);
  walk(*upd.root, [](const engine::Node& n) { EXPECT_FALSE(n.touchable()) << n.name(); });
}

// The keyed texts: (control, font size, design width in characters).
struct Key {
  const char* control;
  int font;
  double width_chars;
};

TEST(LoginLayout, KeyedWordsFitTheirDesignWidthInBothRegions) {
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
  ASSERT_TRUE(cn.login && tw.login);
  struct Check {
    const common::Layout* cn;
    const common::Layout* tw;
    const Key* keys;
    size_t count;
  };
  for (const Check& c : {Check{cn.login, tw.login, scene_keys, std::size(scene_keys)},
                         Check{cn.update, tw.update, update_keys, std::size(update_keys)}}) {
    ASSERT_EQ(c.cn->key_count(), static_cast<int>(c.count)) << c.cn->module();
    for (const common::NodeRecord& r : c.cn->records()) {
      if (r.key == 0) continue;
      const Key& k = c.keys[r.key - 1];
      const std::string where = c.cn->module() + " key " + std::to_string(r.key);
      EXPECT_EQ(c.cn->str(r.name), k.control) << where;
      EXPECT_EQ(r.font_size, k.font) << where;
      if (r.kind == NodeKind::GUIText) {
        EXPECT_DOUBLE_EQ(common::design_width_chars(r), k.width_chars) << where;
      }
      const std::string words_cn = c.cn->words(r);
      const std::string words_tw = c.tw->words(c.tw->records()[&r - c.cn->records().data()]);
      EXPECT_FALSE(words_cn.empty()) << where;
      EXPECT_EQ(utf8::length(words_cn), utf8::length(words_tw)) << where << ": " << words_cn << " / " << words_tw;
      for (const std::string& w : {words_cn, words_tw}) {
        EXPECT_LE(common::design_size(w, k.font).width / k.font, k.width_chars) << where << ": " << w;
      }
    }
  }
}

TEST(LoginTexts, RefusalsFitTheErrorLineInBothRegions) {
  for (int i = 0; i <= static_cast<int>(service::Reason::timeout); ++i) {
    auto reason = static_cast<service::Reason>(i);
    std::string_view cn = reason_text(Region::zh_cn, reason);
    std::string_view tw = reason_text(Region::zh_tw, reason);
    EXPECT_FALSE(cn.empty()) << service::reason_name(reason);
    EXPECT_EQ(utf8::length(cn), utf8::length(tw)) << cn << " / " << tw;
    EXPECT_LE(common::design_size(cn, 20).width / 20, 7) << cn;
  }
  for (LoginText t : {LoginText::empty_name, LoginText::empty_password, LoginText::no_zone}) {
    EXPECT_EQ(utf8::length(login_text(Region::zh_cn, t)), utf8::length(login_text(Region::zh_tw, t)));
    EXPECT_LE(common::design_size(login_text(Region::zh_cn, t), 20).width / 20, 7);
  }
}

}  // namespace
}  // namespace court::login
