// The story dungeon as the local service decides it: the feature's lock, sections in
// order with stars on a first finish, reward rows and the fashion reward claimed once,
// refusals that change nothing, the operator's form, and the state kept over a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "localservice/operator_forms.h"
#include "localservice/wardrobe_fixture.h"

namespace court::localservice::testing {
namespace {

using service::Reason;

// The fixture enters with a role and raises it to level 68, where the feature is open; level 67
// still refuses. The helpers fill in the session and zone 1 and return the whole answer,
// unasserted, so a test can check either the value or the refusal's reason. StoryDungeonRequest's
// last field is a chapter id for chapter and claim_fashion but a section id for finish.
class StoryDungeonServiceTest : public WardrobeFixture {
 protected:
  void SetUp() override {
    start();
    enter_with_role();
    ASSERT_TRUE(service_->operator_set_level(role_id_, 68).ok());
  }
  service::Answer<service::StoryDungeonChapterState> chapter(int32_t id) {
    return ask(&service::GameService::story_dungeon_chapter, service::StoryDungeonRequest{session_, 1, id});
  }
  service::Answer<service::StoryDungeonFinishReply> finish(int32_t section) {
    return ask(&service::GameService::story_dungeon_finish, service::StoryDungeonRequest{session_, 1, section});
  }
  service::Answer<service::StoryDungeonClaimReply> claim(int32_t chapter, int32_t stars) {
    return ask(&service::GameService::story_dungeon_claim,
               service::StoryDungeonClaimRequest{session_, 1, chapter, stars});
  }
  service::Answer<service::StoryDungeonClaimReply> claim_fashion(int32_t chapter) {
    return ask(&service::GameService::story_dungeon_claim_fashion, service::StoryDungeonRequest{session_, 1, chapter});
  }
  // Ids must be consecutive and start at the next unfinished section, since a section out of order
  // is refused: finish_all(1001, 2) finishes 1001, then 1002. A failed ASSERT leaves this helper,
  // not the calling test, so the test goes on with fewer sections finished.
  void finish_all(int32_t first, int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(finish(first + i).ok()) << first + i;
  }
};

TEST_F(StoryDungeonServiceTest, EveryRequestWaitsForTheFeature) {
  // SetUp left the role at 68, so the level is lowered again. The lock has to be answered before
  // progress is looked at: with the feature open and no stars, claim(10001, 4) would be
  // not_reached instead.
  ASSERT_TRUE(service_->operator_set_level(role_id_, 67).ok());
  EXPECT_EQ(ask(&service::GameService::story_dungeon_chapters, service::StoryDungeonRequest{session_, 1, 0}).reason(),
            Reason::feature_locked);
  EXPECT_EQ(chapter(10001).reason(), Reason::feature_locked);
  EXPECT_EQ(finish(1001).reason(), Reason::feature_locked);
  EXPECT_EQ(claim(10001, 4).reason(), Reason::feature_locked);
  EXPECT_EQ(claim_fashion(10002).reason(), Reason::feature_locked);
}

TEST_F(StoryDungeonServiceTest, ChaptersSummariseTheirProgressInIdOrder) {
  finish_all(1001, 2);
  auto list = ask(&service::GameService::story_dungeon_chapters, service::StoryDungeonRequest{session_, 1, 0});
  ASSERT_TRUE(list.ok());
  // Two sections at 3 stars each make 2 finished and 6 stars held; chapter 10002 is listed too,
  // with 0 and 0. Comparing whole vectors also fixes the order and shows there are no further
  // chapters.
  EXPECT_EQ(list.value().chapters,
            (std::vector<service::StoryDungeonChapterSummary>{{10001, 2, 6, 6, 16, 1}, {10002, 0, 6, 0, 15, 2}}));
  EXPECT_EQ(chapter(99999).reason(), Reason::unknown_id);
}

TEST_F(StoryDungeonServiceTest, SectionsFinishInOrderAndOnlyTheFirstFinishCredits) {
  // Section 1002 exists but waits for 1001, so it is not_offered; an id that belongs to no section
  // is unknown_id.
  EXPECT_EQ(finish(1002).reason(), Reason::not_offered);
  EXPECT_EQ(finish(9999).reason(), Reason::unknown_id);
  auto first = finish(1001);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value().stars, 3);
  EXPECT_EQ(first.value().chapter.current, 1002);
  EXPECT_EQ(first.value().chapter.summary.held, 3);
  ASSERT_EQ(first.value().chapter.sections.size(), 6u);
  // After 1001 the next section is unfinished but open, while 1003 is neither: finishing a section
  // opens one more, not the rest.
  EXPECT_EQ(first.value().chapter.sections[1], (service::StoryDungeonSectionState{1002, false, true}));
  EXPECT_EQ(first.value().chapter.sections[2], (service::StoryDungeonSectionState{1003, false, false}));
  // A finished section may be played again, but the replay reports 0 stars, and both totals stay
  // at 3 held and 1 finished. Otherwise one section could be repeated to reach every reward row.
  auto replay = finish(1001);
  ASSERT_TRUE(replay.ok());
  EXPECT_EQ(replay.value().stars, 0);
  EXPECT_EQ(replay.value().chapter.summary.held, 3);
  EXPECT_EQ(replay.value().chapter.summary.finished, 1);
}

TEST_F(StoryDungeonServiceTest, RowsAreClaimedOnceWhenTheirStarsAreHeld) {
  EXPECT_EQ(claim(10001, 4).reason(), Reason::not_reached);
  finish_all(1001, 2);  // 6 stars
  // The 6 held stars would cover 5, but the chapter has no row at 5. Chapter 10002 has no row at
  // 4, and it answers unknown_id although it holds no stars, so a missing row wins over missing
  // stars.
  EXPECT_EQ(claim(10001, 5).reason(), Reason::unknown_id);
  EXPECT_EQ(claim(10002, 4).reason(), Reason::unknown_id);
  // The credit is checked as a difference from this balance, so what the role held before does not
  // matter.
  const int64_t coins = items()[10000];
  auto got = claim(10001, 4);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value().granted, (std::vector<service::ItemCredit>{{10000, 800}}));
  EXPECT_EQ(items()[10000], coins + 800);
  ASSERT_EQ(got.value().chapter.rows.size(), 4u);
  // With 6 stars the row at 4 is reached and now claimed; the row at 8 is neither.
  EXPECT_EQ(got.value().chapter.rows[0], (service::StoryDungeonRowState{4, true, true}));
  EXPECT_EQ(got.value().chapter.rows[1], (service::StoryDungeonRowState{8, false, false}));
  EXPECT_EQ(claim(10001, 4).reason(), Reason::already_claimed);
  EXPECT_EQ(claim(10001, 8).reason(), Reason::not_reached);
  EXPECT_EQ(items()[10000], coins + 800) << "refusals credit nothing";
}

TEST_F(StoryDungeonServiceTest, TheFashionRewardGivesTheMissingPiecesOfTheRolesSexOnce) {
  // The role is of sex 0: its set is 70003.
  finish_all(2001, 5);
  // Five of the chapter's six sections are finished, and the fashion reward needs them all.
  EXPECT_EQ(claim_fashion(10002).reason(), Reason::not_reached);
  auto before = chapter(10002);
  ASSERT_TRUE(before.ok());
  EXPECT_EQ(before.value().set_id, 70003);
  EXPECT_EQ(before.value().set_pieces.size(), 5u);
  EXPECT_FALSE(before.value().set_owned);
  // One piece is owned already (as a craft or the shop would have left it) and is not
  // given again.
  {
    auto db = SqliteDb::open(db_path_, 200);
    ASSERT_TRUE(db.ok());
    // The piece is written through a second connection while the service runs, and before the last
    // section is finished, so the claim has to look up what is owned at that moment. Of the set's
    // five pieces, 10542 to 10545 are left to give.
    ASSERT_TRUE((*db)->exec("INSERT INTO role_wearables (role_id, item_id, quality) VALUES (?, 10541, 1)", {role_id_})
                    .ok());
  }
  finish_all(2006, 1);
  auto got = claim_fashion(10002);
  ASSERT_TRUE(got.ok());
  // The missing pieces are searched for one by one, so the grant may hold other credits in any
  // order. Being in the answer is not enough: the role must own the piece as well.
  for (int32_t id : {10542, 10543, 10544, 10545}) {
    EXPECT_NE(std::find(got.value().granted.begin(), got.value().granted.end(), service::ItemCredit{id, 1}),
              got.value().granted.end())
        << id;
    EXPECT_TRUE(owns(id)) << id;
  }
  EXPECT_EQ(std::find(got.value().granted.begin(), got.value().granted.end(), service::ItemCredit{10541, 1}),
            got.value().granted.end());
  EXPECT_TRUE(got.value().chapter.set_owned);
  EXPECT_TRUE(got.value().chapter.set_claimed);
  EXPECT_EQ(claim_fashion(10002).reason(), Reason::already_claimed);
  EXPECT_EQ(claim_fashion(10001).reason(), Reason::unknown_id);
}

TEST_F(StoryDungeonServiceTest, ProgressAndClaimsOutliveARestart) {
  finish_all(1001, 2);
  ASSERT_TRUE(claim(10001, 4).ok());
  // What follows must come from the file: two sections finished, 1003 next, and the claimed row
  // still refusing a second claim.
  restart();
  auto again = chapter(10001);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().summary.finished, 2);
  EXPECT_EQ(again.value().current, 1003);
  EXPECT_TRUE(again.value().rows[0].claimed);
  EXPECT_EQ(claim(10001, 4).reason(), Reason::already_claimed);
}

TEST_F(StoryDungeonServiceTest, AClaimWhoseWriteFailsCreditsNothing) {
  finish_all(1001, 2);
  const auto before = items();
  {
    // Another writer holds the file: the claim's transaction cannot start or commit.
    auto other = SqliteDb::open(db_path_, 1);
    ASSERT_TRUE(other.ok());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, not at the first write. It is held until
    // the ROLLBACK, which has to come before the claim is tried again below.
    ASSERT_TRUE((*other)->exec("BEGIN IMMEDIATE").ok());
    EXPECT_EQ(claim(10001, 4).reason(), Reason::service_fault);
    ASSERT_TRUE((*other)->exec("ROLLBACK").ok());
  }
  EXPECT_EQ(items(), before);
  EXPECT_TRUE(claim(10001, 4).ok()) << "the row was not taken by the failed claim";
}

TEST_F(StoryDungeonServiceTest, TheOperatorFormSetsHowManySectionsAreFinished) {
  const OperatorForm* form = find_operator_form("story_dungeon");
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->fits({"10001", "3"}));
  // fits refuses a missing, non-numeric, negative or surplus argument. Whether the chapter exists
  // and has that many sections is decided by run, as the last two checks show.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"10001"}, {"10001", "x"}, {"10001", "-1"}, {"10001", "2", "3"}}) {
    EXPECT_FALSE(form->fits(bad));
  }
  auto ran = form->run(*service_, role_id_, {"10001", "3"});
  ASSERT_TRUE(ran.ok()) << ran.error().format();
  EXPECT_EQ(*ran, "10001 3");
  auto state = chapter(10001);
  ASSERT_TRUE(state.ok());
  EXPECT_EQ(state.value().summary.finished, 3);
  // The stars follow from the sections set as finished: 3 + 3 for the first two and 2 for the
  // third make 8, so a section is not worth 3 everywhere.
  EXPECT_EQ(state.value().summary.held, 8);
  EXPECT_EQ(state.value().current, 1004);
  // Back to one: the later sections are not finished any more.
  ASSERT_TRUE(form->run(*service_, role_id_, {"10001", "1"}).ok());
  EXPECT_EQ(chapter(10001).value().current, 1002);
  // The chapter has six sections, so 7 is refused, as is a chapter id that does not exist.
  EXPECT_FALSE(form->run(*service_, role_id_, {"10001", "7"}).ok());
  EXPECT_FALSE(form->run(*service_, role_id_, {"4", "1"}).ok());
}

}  // namespace
}  // namespace court::localservice::testing
