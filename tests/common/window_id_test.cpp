// Window ids: every written form and its text, and the malformed ones `court check` must catch.
#include "common/window_id.h"

#include <gtest/gtest.h>

namespace court::common {
namespace {

struct ParseCase {
  const char* id;
  WindowIdKind kind;
  const char* view_class;
  std::vector<std::string> args;
  const char* text;
  bool bare;
};

TEST(WindowId, ParsesEveryForm) {
  const ParseCase cases[] = {
      {"", WindowIdKind::none, "", {}, "", false},
      {"alert_快去挑战师徒副本吧", WindowIdKind::alert, "", {}, "快去挑战师徒副本吧", false},
      // The message runs to the end, underscores and all.
      {"alert_a_b__c_", WindowIdKind::alert, "", {}, "a_b__c_", false},
      {"fashionContests", WindowIdKind::fashion_contests, "", {}, "", false},
      {"win_HeroView_skill", WindowIdKind::view, "HeroView", {"skill"}, "", false},
      {"win_ShopView_9_2_91006", WindowIdKind::view, "ShopView", {"9", "2", "91006"}, "", false},
      {"win_SocialView_friend_2", WindowIdKind::view, "SocialView", {"friend", "2"}, "", false},
      {"win_TrickeryView", WindowIdKind::view, "TrickeryView", {}, "", false},
      {"win_GuildWarScene", WindowIdKind::view, "GuildWarScene", {}, "", false},
      {"win_ActivateOperateView_LuckyCat", WindowIdKind::view, "ActivateOperateView", {"LuckyCat"}, "", false},
      {"ActivityLimitView", WindowIdKind::view, "ActivityLimitView", {}, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto r = parse_window_id(c.id);
    ASSERT_TRUE(r.ok()) << r.error().format();
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(r->view_class, c.view_class);
    EXPECT_EQ(r->args, c.args);
    EXPECT_EQ(r->text, c.text);
    EXPECT_EQ(r->bare, c.bare);
    // Written back, every form reads as it was written (the views and the service
    // hand ids on as text).
    EXPECT_EQ(window_id_text(*r), c.id);
  }
}

TEST(WindowId, RejectsMalformedIds) {
  const char* bad[] = {
      "win_",             // no class
      "win__HeroView",    // empty class
      "win_ShopView__2",  // empty argument
      "win_ShopView_",    // trailing separator
      "win_heroView",     // not a class name
      "win_Hero View",    // space
      "alert_",           // no message
      "HeroView_skill",   // arguments without win_
      "shop",             // stray word
      "fashioncontests",  // wrong case of the special value
      " win_HeroView",
  };
  for (const char* id : bad) {
    SCOPED_TRACE(id);
    auto r = parse_window_id(id);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find(id), std::string::npos) << r.error().message;
  }
}

}  // namespace
}  // namespace court::common
