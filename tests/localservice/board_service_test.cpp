// The notice board and the agreement of the local service: order, the seeded text,
// versions, and the staff's checks.
#include <gtest/gtest.h>

#include "localservice/service_fixture.h"

namespace court::localservice::testing {
namespace {

// Staff changes go in through the operator calls on service_ and are read back through client
// requests, so each test judges what a client would receive. Both helpers record a failure without
// stopping the test and return an empty value when a request is refused.
class BoardTest : public ServiceFixture {
 protected:
  void SetUp() override { start(); }
  std::vector<service::BoardNotice> notices() {
    auto got = ask(&service::GameService::board_notices, service::BoardNoticesRequest{});
    EXPECT_TRUE(got.ok());
    return got.ok() ? got.value() : std::vector<service::BoardNotice>{};
  }
  service::Agreement agreement(const std::string& region) {
    auto got = ask(&service::GameService::agreement, service::AgreementRequest{region});
    EXPECT_TRUE(got.ok());
    return got.ok() ? got.value() : service::Agreement{};
  }
};

TEST_F(BoardTest, NoticesComeNewestFirstAndCanBeRemoved) {
  EXPECT_TRUE(notices().empty());
  // The dates 1000, 3000, 2000 are added in an order that matches the expected 3000, 2000, 1000
  // neither forwards nor backwards, so only sorting by date can pass.
  auto a = service_->operator_add_board_notice({0, "维护公告", "今晚维护。", "运营团队", 1000});
  auto b = service_->operator_add_board_notice({0, "新区开启", "5区开启。", "运营团队", 3000});
  auto c = service_->operator_add_board_notice({0, "活动预告", "下周活动。", "运营团队", 2000});
  ASSERT_TRUE(a.ok() && b.ok() && c.ok());
  auto list = notices();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].title, "新区开启");
  EXPECT_EQ(list[1].title, "活动预告");
  EXPECT_EQ(list[2].title, "维护公告");
  EXPECT_EQ(list[2].body, "今晚维护。");
  EXPECT_EQ(list[2].unix_date, 1000);
  ASSERT_TRUE(service_->operator_remove_board_notice(*b).ok());
  EXPECT_FALSE(service_->operator_remove_board_notice(*b).ok());
  EXPECT_EQ(notices().size(), 2u);
  // Both the two additions and the removal have to survive the restart for the count to stay at
  // two.
  restart();
  EXPECT_EQ(notices().size(), 2u);
}

TEST_F(BoardTest, TheStaffsTextsAreChecked) {
  struct Case {
    service::BoardNotice notice;
    const char* why;
  };
  // Each case spoils one field and keeps the others acceptable, so a refusal points at that field.
  // C2 85 is well-formed UTF-8 for a control character, while a lone E5 opens a three-byte
  // sequence that never finishes.
  const Case cases[] = {
      {{0, "", "正文", "运营", 1}, "empty title"},
      {{0, "标题", "正文", " ", 1}, "blank signer"},
      {{0, "标题", "", "运营", 1}, "empty body"},
      {{0, "标\n题", "正文", "运营", 1}, "a line feed in the title"},
      {{0, "标题", "正\t文", "运营", 1}, "a tab in the body"},
      {{0, "标题", "正文\xC2\x85", "运营", 1}, "a C1 control in the body"},
      {{0, "标题\xE5", "正文", "运营", 1}, "invalid UTF-8"},
      {{0, "标标标标标标标标标标标标标标标标标标标标标标标标标标标", "正文", "运营", 1},
       "27 full-width characters in the title"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(service_->operator_add_board_notice(c.notice).ok()) << c.why;
  }
  EXPECT_TRUE(notices().empty());
  // A title of 52 narrow characters passes, and a line feed is accepted in the body though the
  // title case above refuses it.
  EXPECT_TRUE(service_->operator_add_board_notice({0, std::string(52, 'a'), "第一行\n第二行", "运营", 1}).ok());
}

TEST_F(BoardTest, TheAgreementIsSeededAndVersioned) {
  auto first = agreement("zh_cn");
  EXPECT_EQ(first.version, 1);
  EXPECT_FALSE(first.text.empty());
  EXPECT_NE(agreement("zh_tw").text, first.text);
  ASSERT_TRUE(service_->operator_set_agreement(2, "zh_cn", "新的协议。").ok());
  EXPECT_EQ(agreement("zh_cn").version, 2);
  EXPECT_EQ(agreement("zh_cn").text, "新的协议。");
  // A region without its own text of the new version reads the zh_cn one.
  EXPECT_EQ(agreement("zh_tw").text, "新的协议。");
  // Version 2 is accepted again because it adds another region's text, replacing the zh_cn
  // fallback there.
  ASSERT_TRUE(service_->operator_set_agreement(2, "zh_tw", "新的協議。").ok());
  EXPECT_EQ(agreement("zh_tw").text, "新的協議。");
  EXPECT_FALSE(service_->operator_set_agreement(1, "zh_cn", "旧的。").ok());
  // Version 3 would be newer than 2, so these two refusals come from the region and the empty
  // text, not the number.
  EXPECT_FALSE(service_->operator_set_agreement(3, "en", "new").ok());
  EXPECT_FALSE(service_->operator_set_agreement(3, "zh_cn", "").ok());
  EXPECT_EQ(agreement("zh_cn").version, 2);
}

}  // namespace
}  // namespace court::localservice::testing
