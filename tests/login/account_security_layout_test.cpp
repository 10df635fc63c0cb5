// The account-platform panel and the account-security popups as built: every key at
// its node, in both regions; the nodes that take taps; the panel's edge cases.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/shipped_layouts.h"
#include "base/utf8.h"
#include "login/kesta_sdk_view.h"
#include "login/security_popup.h"

namespace court::login {
namespace {

using court::testing::names_where;
using court::testing::ShippedLayouts;

// The path of a record from the root (without "Node").
std::string record_path(const common::Layout& l, size_t i) {
  std::string p;
  // Climbs by parent index and stops at record 0, the root, whose name is therefore left out; a
  // negative index ends the walk as well.
  for (int32_t at = static_cast<int32_t>(i); at > 0; at = l.records()[at].parent) {
    // Puts each ancestor in front of what is already there: "btn_ok" becomes "reg_node/btn_ok" one
    // step later. The slash is left out for the first name, when `p` is still empty.
    p = l.str(l.records()[at].name) + (p.empty() ? "" : "/" + p);
  }
  return p;
}

// One expected pairing of a key number with a node. Numbers start again at 1 in each layout, so
// only layout and number together identify a row.
struct Key {
  std::string_view layout;
  int n;
  std::string_view path;
};

// The keys as the screens number them: build order, not screen order.
const Key kKeys[] = {
    {"kesta_sdk_view", 1, "def_node/Text_3"},
    {"kesta_sdk_view", 2, "def_node/Text_4"},
    {"kesta_sdk_view", 3, "def_node/Text_2"},
    {"kesta_sdk_view", 4, "reg_node/reg_title_label"},
    {"kesta_sdk_view", 5, "reg_node/btn_cancel"},
    {"kesta_sdk_view", 6, "reg_node/btn_ok"},
    {"kesta_sdk_view", 7, "reg_node/psw_label"},
    {"kesta_sdk_view", 8, "reg_node/cfm_psw_label"},
    {"kesta_sdk_view", 9, "reg_node/user_name_label"},
    {"kesta_sdk_view", 10, "login_node/login_title_label"},
    {"kesta_sdk_view", 11, "login_node/btn_cancel"},
    {"kesta_sdk_view", 12, "login_node/btn_ok"},
    {"kesta_sdk_view", 13, "login_node/psw_label"},
    {"kesta_sdk_view", 14, "login_node/user_name_label"},
    {"kesta_sdk_view", 15, "guess_node/guess_title_label"},
    {"kesta_sdk_view", 16, "guess_node/btn_ok"},
    {"kesta_sdk_view", 17, "guess_node/psw_tips_label"},
    {"kesta_sdk_view", 18, "guess_node/user_name_tips_label"},
    {"kesta_sdk_view", 19, "auto_login_node/auto_title_label"},
    {"kesta_sdk_view", 20, "auto_login_node/auto_tips_label"},
    {"kesta_sdk_view", 21, "auto_login_node/btn_cancel"},
    {"kesta_sdk_view", 22, "find_psw_node/find_psw_title"},
    {"kesta_sdk_view", 23, "find_psw_node/auto_tips_label_0"},
    {"kesta_sdk_view", 24, "find_psw_node/find_psw_return_btn"},
    {"user_center", 1, "Text_1"},
    {"user_center", 2, "Text_2"},
    {"user_center", 3, "Text_2_1"},
    {"user_center", 4, "btn_bind_phone"},
    {"user_center", 5, "btn_change_pwd"},
    {"user_center", 6, "btn_change_acct"},
    {"psw_change_view", 1, "Text_1"},
    {"psw_change_view", 2, "btn_cancel"},
    {"psw_change_view", 3, "btn_ok"},
    {"psw_change_view", 4, "Text_2_1_0"},
    {"psw_change_view", 5, "Text_2_1_0_0"},
    {"psw_change_view", 6, "Text_2_1_0_1"},
    {"reset_pwd_view", 1, "Text_1"},
    {"reset_pwd_view", 2, "btn_cancel"},
    {"reset_pwd_view", 3, "btn_ok"},
    {"reset_pwd_view", 4, "Text_2_1_0"},
    {"reset_pwd_view", 5, "Text_2_1_0_0"},
    {"reset_pwd_view", 6, "Text_2_1_0_1"},
    {"reset_pwd_view", 7, "Text_2_1_0_2"},
    {"reset_pwd_view", 8, "btn_code"},
    {"bind_phone_view", 1, "node_bg/Text_1"},
    {"bind_phone_view", 2, "node_bind/Text_2_1"},
    {"bind_phone_view", 3, "node_bind/Text_2_2"},
    {"bind_phone_view", 4, "node_bind/Text_2"},
    {"bind_phone_view", 5, "node_bind/Text_2_1_0"},
    {"bind_phone_view", 6, "node_bind/btn_code"},
    {"bind_phone_view", 7, "node_change/Text_2_1_0_0"},
    {"bind_phone_view", 8, "node_func/btn_cancel"},
    {"bind_phone_view", 9, "node_func/btn_bind"},
    {"bind_email_view", 1, "Text_1"},
    {"bind_email_view", 2, "btn_cancel"},
    {"bind_email_view", 3, "btn_bind"},
    {"bind_email_view", 4, "Text_2_1"},
    {"bind_email_view", 5, "Text_2_2"},
    {"bind_email_view", 6, "Text_2_1_0"},
    {"bind_email_view", 7, "btn_code"},
    {"find_pwd_view", 1, "Text_1"},
    {"find_pwd_view", 2, "Text_2"},
    {"find_pwd_view", 3, "Text_2_1"},
    {"find_pwd_view", 4, "btn_cancel"},
    {"find_pwd_view", 5, "btn_ok"},
    {"forget_pwd_view", 1, "Text_1"},
    {"forget_pwd_view", 2, "btn_cancel"},
    {"forget_pwd_view", 3, "btn_ok"},
    {"forget_pwd_view", 4, "Text_2_1_0"},
    {"forget_pwd_view", 5, "Text_2_1_0_0"},
    {"forget_pwd_view", 6, "Text_2_1_0_2"},
    {"forget_pwd_view", 7, "btn_code"},
    {"forget_pwd_view", 8, "Text_2_1_0_3"},
    {"forget_pwd_view", 9, "Text_2_1_0_3_0"},
};

// Runs its tests once per region, loading the shipped layouts for the region given as the
// parameter.
class AccountLayouts : public ::testing::TestWithParam<Region> {
 protected:
  void SetUp() override { shipped_.load(GetParam()); }
  const common::Layout& layout(std::string_view name) {
    return shipped_.layout("res/ui/login/" + std::string(name));
  }
  ShippedLayouts shipped_;
};

// Checks the table against the layouts in both directions: the number of keys in each layout must
// equal its rows here, and each row's key must sit on exactly one record at the stated path. Words
// are checked for presence only, because their content differs by region.
TEST_P(AccountLayouts, EveryKeyStandsAtItsNodeWithWordsOfItsRegion) {
  std::map<std::string_view, int> per_layout;
  // Counts the rows per layout, for example 24 for kesta_sdk_view and 6 for user_center; the map
  // also gives the outer loop each layout once.
  for (const Key& k : kKeys) ++per_layout[k.layout];
  // The eight layouts contribute 24 + 6 + 6 + 8 + 9 + 7 + 5 + 9 rows. A row added or dropped has
  // to be matched by a change here.
  EXPECT_EQ(std::size(kKeys), 74u);
  for (const auto& [name, count] : per_layout) {
    SCOPED_TRACE(std::string(name));
    const common::Layout& l = layout(name);
    // Catches a key that a layout has gained without a row in the table, which the search by row
    // below could not notice.
    EXPECT_EQ(l.key_count(), count);
    for (const Key& k : kKeys) {
      if (k.layout != name) continue;
      SCOPED_TRACE(k.n);
      std::vector<std::string> at;
      // Collects every match instead of stopping at the first, so a key used twice shows as size 2
      // and a missing one as size 0.
      for (size_t i = 0; i < l.records().size(); ++i) {
        if (l.records()[i].key == k.n) at.push_back(record_path(l, i));
      }
      // Fatal, because front() on an empty vector is undefined; it also ends the test for the
      // layouts that have not been reached yet.
      ASSERT_EQ(at.size(), 1u);
      EXPECT_EQ(at.front(), k.path);
      for (size_t i = 0; i < l.records().size(); ++i) {
        if (l.records()[i].key != k.n) continue;
        EXPECT_FALSE(l.words(l.records()[i]).empty());
      }
    }
  }
}

// Two values, so the test above runs twice, and a failure names the parameter's run it came from.
INSTANTIATE_TEST_SUITE_P(Regions, AccountLayouts, ::testing::Values(Region::zh_cn, Region::zh_tw));

// For checks on structure that need one region only; it loads with the default region, and a test
// that compares regions loads the second one itself.
class AccountLayout : public ::testing::Test {
 protected:
  void SetUp() override { shipped_.load(); }
  // Creates a new tree on each call, so a test can change its nodes without affecting another
  // build. The result must outlive the node pointers taken from it.
  common::LayoutResult build(std::string_view name) {
    return shipped_.layout("res/ui/login/" + std::string(name)).create();
  }
  ShippedLayouts shipped_;
};

// Compares complete lists in tree order, so a node that becomes touchable by accident fails as
// surely as one that stops being so. Only names are listed, which is why btn_ok appears three
// times for the panel: once each from the reg, login and guess groups.
TEST_F(AccountLayout, TheNodesThatTakeTaps) {
  auto taps = [](const common::LayoutResult& t) {
    return names_where(*t.root, [](const engine::Node& n) { return n.touchable(); });
  };
  using V = std::vector<std::string>;
  // The panel: only the recovery text and the buttons; no method image.
  EXPECT_EQ(taps(build("kesta_sdk_view")),
            (V{"btn_cancel", "btn_ok", "btn_cancel", "btn_ok", "btn_ok", "btn_cancel", "auto_tips_label_0",
               "find_psw_return_btn"}));
  // Image_2 is expected among the touchable nodes so that a tap on the popup's empty part stops at
  // the popup.
  EXPECT_EQ(taps(build("user_center")),
            (V{"Image_2", "btn_bind_phone", "btn_change_pwd", "btn_change_acct", "btn_close"}));
  EXPECT_EQ(taps(build("bind_email_view")), (V{"btn_cancel", "btn_bind", "btn_code"}))
      << "its panel passes taps through";
  // For these layouts only the first touchable node is pinned; the buttons that follow it may
  // change without failing here.
  for (std::string_view name : {"psw_change_view", "reset_pwd_view", "bind_phone_view", "find_pwd_view",
                                "forget_pwd_view"}) {
    SCOPED_TRACE(std::string(name));
    V got = taps(build(name));
    // Fatal, so that front() is not called on an empty list.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "Image_2");
  }
}

TEST_F(AccountLayout, ThePanelAsBuilt) {
  common::LayoutResult t = build("kesta_sdk_view");
  // Every group and the backdrop show at once until the view picks one.
  for (KestaGroup g : {KestaGroup::def, KestaGroup::reg, KestaGroup::login, KestaGroup::guess,
                       KestaGroup::auto_login, KestaGroup::find_psw}) {
    // The group's name doubles as the name of its node directly under the root, so renaming either
    // one alone fails here.
    engine::Node* n = t.find_path({kesta_group_name(g)});
    ASSERT_NE(n, nullptr) << kesta_group_name(g);
    EXPECT_TRUE(n->visible());
  }
  EXPECT_TRUE(t.find_path({"bg_node"})->visible());
  // btn_ok inside guess_node is its one centred button.
  engine::Node* ok = t.find_path({"guess_node", "btn_ok"});
  ASSERT_NE(ok, nullptr);
  // The left edge plus half the width is the centre, so the check holds for any width: a button
  // 200 wide would have to start at 567.
  EXPECT_EQ(ok->world_box().x + ok->world_box().width / 2, 667);
  // Several groups have a btn_ok, so the name alone does not identify one. Comparing pointers
  // shows that the path leads to the button of its own group.
  EXPECT_NE(ok, t.find_path({"reg_node", "btn_ok"}));
  EXPECT_NE(ok, t.find_path({"login_node", "btn_ok"}));
  // These are the texts the labels carry straight from the layout, before a view has put an
  // account into them.
  EXPECT_EQ(t.find_path({"guess_node", "user_name_bg", "user_name_label"})->as<engine::GUIText>()->text(),
            "user_name");
  EXPECT_EQ(t.find_path({"guess_node", "psw_bg", "psw_label"})->as<engine::GUIText>()->text(), "pass_word");
}

TEST_F(AccountLayout, TheFacebookCaptionIsTheSameInEveryRegionTheOthersChange) {
  // A second set of layouts beside the fixture's own, so that trees of both regions exist at the
  // same time and can be compared.
  ShippedLayouts tw;
  tw.load(Region::zh_tw);
  common::LayoutResult cn_tree = build("kesta_sdk_view");
  common::LayoutResult tw_tree = tw.layout(kKestaLayout).create();
  // Dereferences without checks, so each path passed in must exist and end at a text node.
  auto text = [](const common::LayoutResult& t, std::initializer_list<std::string_view> p) {
    return t.find_path(p)->as<engine::GUIText>()->text();
  };
  EXPECT_EQ(text(cn_tree, {"def_node", "Text_1"}), "facebook");
  EXPECT_EQ(text(tw_tree, {"def_node", "Text_1"}), "facebook");
  for (std::string_view caption : {"Text_2", "Text_3", "Text_4"}) {
    EXPECT_NE(text(cn_tree, {"def_node", caption}), text(tw_tree, {"def_node", caption})) << caption;
  }
}

// Both nodes are called Image_9_0_0 and differ only in their parent, so code that reaches for one
// has to go through node_bind or node_change.
TEST_F(AccountLayout, TheBindPhonePopupHasTwoNodesOfOneName) {
  common::LayoutResult t = build("bind_phone_view");
  engine::Node* upper = t.find_path({"node_bind", "Image_9_0_0"});
  engine::Node* box = t.find_path({"node_change", "Image_9_0_0"});
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(upper, box);
  EXPECT_TRUE(t.find_path({"node_bind"})->visible() && t.find_path({"node_change"})->visible())
      << "both states show when built; the view picks one";
  // Eleven characters is also the length of a masked number such as 138****5678, the form this
  // label shows once a phone is bound.
  EXPECT_EQ(t.find_path({"node_change", "lb_phone_num"})->as<engine::GUIText>()->text().size(), 11u);
}

// Guards the anchor of the account label: with a left anchor a longer name extends to the right,
// while a centred one would spread to both sides and run into the caption.
TEST_F(AccountLayout, TheUserCentresAccountGrowsToTheRightOfItsCaption) {
  common::LayoutResult t = build("user_center");
  auto* caption = t.find_path({"Text_2"});
  auto* name = t.find_path({"lb_account"})->as<engine::GUIText>();
  // Kept as a copy, so that the comparison after set_text is with the position before the change.
  const engine::Rect before = caption->world_box();
  const double left = name->world_box().x;
  // The label begins exactly where the caption ends, so any shift to the left would overlap it.
  EXPECT_EQ(left, before.x + before.width);
  name->set_text("a_very_long_name_16");
  EXPECT_EQ(name->world_box().x, left);
  EXPECT_EQ(caption->world_box().x, before.x);
}

}  // namespace
}  // namespace court::login
