// Experience, VIP, story tasks and the world channel on the local service: grants that
// raise several levels in one transaction up to the top, a refused grant that changes
// nothing, the story chain moving on, lines reaching a second service on the same
// file, and the lines and clips the channel refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localservice/role_exp.h"
#include "localservice/service_fixture.h"
#include "modules/chat/chat_rules.h"

namespace court::localservice::testing {
namespace {

using service::GameService;
using service::Notice;
using service::RoleInfo;

TEST(RoleExpRule, NeedsStayUnderEightDigitsAndGrantsPassWholeLevels) {
  EXPECT_EQ(level_need(1), 1000);
  EXPECT_EQ(level_need(2), 3700);
  EXPECT_LT(level_need(kTopLevel), 10'000'000);
  struct Case {
    const char* name;
    ExpLevel now;
    int64_t gain;
    ExpLevel want;
  };
  // The third row traces a carry: 500 of the gain fills level 1's need of 1000, the next two parts
  // pass levels 2 and 3 whole, and 7 is left over in level 4. At the top there is no level to move
  // on to, so experience may equal the need there, while below it a full need always becomes the
  // next level at 0. The INT64_MAX row starts from 5, so a plain sum of the two would overflow.
  const Case cases[] = {
      {"within the level", {1, 0}, 999, {1, 999}},
      {"exactly the need", {1, 0}, 1000, {2, 0}},
      {"three levels at once", {1, 500}, 500 + level_need(2) + level_need(3) + 7, {4, 7}},
      {"the top holds at its need", {99, 0}, level_need(99) + level_need(100) + 5, {100, level_need(100)}},
      {"at the top nothing more", {100, level_need(100)}, 1, {100, level_need(100)}},
      {"a grant past 64 bits stops at the top", {1, 5}, INT64_MAX, {100, level_need(100)}},
  };
  for (const Case& c : cases) EXPECT_EQ(grow(c.now, c.gain), c.want) << c.name;
  // Setting a level keeps the experience within it, raising nothing.
  EXPECT_EQ(settle({1, 50'000}), (ExpLevel{1, 999}));
  // The top level is the exception to the "need minus one" bound that turned 50,000 into 999 at
  // level 1: here the whole need may stand.
  EXPECT_EQ(settle({100, 99'999'999}), (ExpLevel{100, level_need(100)}));
}

// Each test starts with one entered role, `me_`, whose notices collect in `heard_` in the order
// they come. Results are checked from two sides: the notices the service sends, and the row read
// from the file past the service.
class ExperienceChatTest : public ServiceFixture {
 protected:
  struct Player {
    std::string session;
    int64_t role_id = 0;
  };
  void SetUp() override {
    auto s = settings();
    s.busy_timeout_ms = 1;  // a locked file refuses at once
    start(s);
    me_ = enter_new(*service_, "王若雪");
    // Subscribed once the role has been made. The callback keeps whole notices, and `heard<T>()`
    // sorts them by type later.
    service_->subscribe_notices([this](const Notice& n) { heard_.push_back(n); });
  }
  // A new account with a role on `service` (which must be service_ while it asks).
  Player enter_new(LocalGameService& on, const std::string& name) {
    // `ask` and `quick` go through `service_`, so that pointer is lent to the other service for
    // the length of this call. It is released before each reset because a reset would delete the
    // service it still owned. The checks inside are EXPECTs and not ASSERTs, so that nothing
    // returns before the pointer is put back. In SetUp both pointers are the same service, which
    // works for the same reason.
    auto* was = service_.release();
    service_.reset(&on);
    Player p;
    auto a = quick("");
    EXPECT_TRUE(a.ok());
    if (a.ok()) {
      p.session = a.value().session;
      EXPECT_TRUE(ask(&GameService::enter_zone, service::EnterZoneRequest{p.session, 1}).ok());
      auto made = ask(&GameService::create_role, service::CreateRoleRequest{p.session, 1, 1, 0, name});
      EXPECT_TRUE(made.ok());
      if (made.ok()) p.role_id = made.value().id;
      // Entering again, as a client does after creating: the service counts the role in.
      EXPECT_TRUE(ask(&GameService::enter_zone, service::EnterZoneRequest{p.session, 1}).ok());
    }
    service_.release();
    service_.reset(was);
    return p;
  }
  // The role as stored, read on a connection of its own.
  RoleInfo stored() {
    auto db = SqliteDb::open(db_path_, 200);
    EXPECT_TRUE(db.ok());
    if (!db.ok()) return {};
    auto role = RoleStore(**db).role_by_id(me_.role_id);
    EXPECT_TRUE(role.ok() && role->has_value());
    return role.ok() && role->has_value() ? **role : RoleInfo{};
  }
  // Copies out the bodies of one notice type and keeps their order. It does not look at which role
  // a notice is for.
  template <class T>
  std::vector<T> heard() const {
    std::vector<T> out;
    for (const Notice& n : heard_) {
      if (const T* t = std::get_if<T>(&n.body)) out.push_back(*t);
    }
    return out;
  }

  Player me_;
  std::vector<Notice> heard_;
};

TEST_F(ExperienceChatTest, OneGrantRaisesSeveralLevelsAndTellsEveryChangedField) {
  // A new role stands at level 1 with 0 experience, so paying the first three needs exactly and 25
  // more lands on level 4 with 25.
  ASSERT_TRUE(service_->operator_grant_exp(me_.role_id, level_need(1) + level_need(2) + level_need(3) + 25).ok());
  EXPECT_EQ(stored().level, 4);
  EXPECT_EQ(stored().exp, 25);
  EXPECT_EQ(stored().exp_need, level_need(4));
  // The clock has to run before notices are read; the stored row is already right without it.
  run_for(10);
  auto changed = heard<service::RoleChanged>();
  // Three levels passed, but one notice: it tells the end state, not each level. Fields that did
  // not change stay unset, as the VIP level does here.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].level, 4);
  EXPECT_EQ(changed[0].exp, 25);
  EXPECT_EQ(changed[0].exp_need, level_need(4));
  EXPECT_FALSE(changed[0].vip_level.has_value());
  auto story = heard<service::StoryTaskChanged>();
  ASSERT_EQ(story.size(), 1u);
  EXPECT_EQ(story[0].task.id, 1);
  // The first task's target is level 5, so level 4 moves its progress without finishing it.
  EXPECT_EQ(story[0].task.progress, 4);
  EXPECT_EQ(heard<service::AchievementsChanged>().size(), 1u);

  // Within the level: the experience alone, no story or achievement notice.
  heard_.clear();
  ASSERT_TRUE(service_->operator_grant_exp(me_.role_id, 5).ok());
  run_for(10);
  ASSERT_EQ(heard<service::RoleChanged>().size(), 1u);
  EXPECT_FALSE(heard<service::RoleChanged>()[0].level.has_value());
  EXPECT_EQ(heard<service::RoleChanged>()[0].exp, 30);
  EXPECT_TRUE(heard<service::StoryTaskChanged>().empty());

  // Entry after a restart reads what the grant wrote.
  restart();
  // The session from before the restart is used again, so this also needs sessions to outlive the
  // service.
  auto entry = ask(&GameService::enter_zone, service::EnterZoneRequest{me_.session, 1});
  ASSERT_TRUE(entry.ok() && entry.value().role.has_value());
  EXPECT_EQ(entry.value().role->level, 4);
  EXPECT_EQ(entry.value().role->exp, 30);
  EXPECT_EQ(entry.value().role->exp_need, level_need(4));
}

TEST_F(ExperienceChatTest, TheTopLevelStopsAtItsNeed) {
  ASSERT_TRUE(service_->operator_grant_exp(me_.role_id, 2'000'000'000).ok());
  EXPECT_EQ(stored().level, kTopLevel);
  EXPECT_EQ(stored().exp, level_need(kTopLevel));
  // A grant at the top is accepted, not refused; it just adds nothing.
  ASSERT_TRUE(service_->operator_grant_exp(me_.role_id, 1).ok());
  EXPECT_EQ(stored().exp, level_need(kTopLevel));
}

TEST_F(ExperienceChatTest, ARefusedGrantChangesNothingAndTellsNothing) {
  ASSERT_TRUE(service_->operator_grant_exp(me_.role_id, 1500).ok());
  run_for(10);
  // The notices of the preparing grant are run out and dropped first, otherwise the check for an
  // empty `heard_` below would fail on them.
  heard_.clear();
  const RoleInfo before = stored();
  {
    // Another connection holds the file's write lock: the grant's transaction cannot start.
    auto other = SqliteDb::open(db_path_, 1);
    ASSERT_TRUE(other.ok());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything. The service's
    // busy timeout of 1 ms from SetUp keeps the refusal from waiting. The rollback must come
    // before the cases below, so that they are refused for their arguments and not for the lock.
    ASSERT_TRUE((*other)->exec("BEGIN IMMEDIATE").ok());
    EXPECT_FALSE(service_->operator_grant_exp(me_.role_id, 1'000'000).ok());
    ASSERT_TRUE((*other)->exec("ROLLBACK").ok());
  }
  struct Case {
    int64_t role;
    int64_t amount;
    const char* error;
  };
  const Case cases[] = {{me_.role_id, 0, "error: experience takes 1 or more, not 0"},
                        {me_.role_id, -5, "error: experience takes 1 or more, not -5"},
                        {999, 10, "error: no role with id 999"}};
  for (const Case& c : cases) {
    auto st = service_->operator_grant_exp(c.role, c.amount);
    ASSERT_FALSE(st.ok()) << c.error;
    EXPECT_EQ(st.error().format(), c.error);
  }
  run_for(10);
  EXPECT_TRUE(heard_.empty());
  EXPECT_EQ(stored().level, before.level);
  EXPECT_EQ(stored().exp, before.exp);
}

TEST_F(ExperienceChatTest, VipAndLevelHooksTellTheirFields) {
  ASSERT_TRUE(service_->operator_set_vip(me_.role_id, 6).ok());
  EXPECT_FALSE(service_->operator_set_vip(me_.role_id, -1).ok());
  run_for(10);
  // One notice for two calls: the refused -1 sent none.
  ASSERT_EQ(heard<service::RoleChanged>().size(), 1u);
  EXPECT_EQ(heard<service::RoleChanged>()[0].vip_level, 6);
  EXPECT_EQ(stored().vip_level, 6);
  // Setting the level down keeps the experience within the new level's need.
  ASSERT_TRUE(service_->operator_grant_exp(me_.role_id, 1000 + 3700 + 500).ok());
  ASSERT_TRUE(service_->operator_set_level(me_.role_id, 1).ok());
  EXPECT_EQ(stored().level, 1);
  EXPECT_EQ(stored().exp, 500);
  // 500 held and 2000 granted make 2500; level 1 takes 1000 of it. The 1500 left is too much for
  // level 1, so the next drop has to cut it to 999.
  ASSERT_TRUE(service_->operator_grant_exp(me_.role_id, 2000).ok());  // level 2, 1500 into it
  ASSERT_TRUE(service_->operator_set_level(me_.role_id, 1).ok());
  EXPECT_EQ(stored().exp, level_need(1) - 1) << "held just under level 1's need, no level raised";
}

TEST_F(ExperienceChatTest, TheStoryChainMovesOnAtEachTargetAndEndsDone) {
  struct Case {
    int level;
    int id;
    int64_t progress;
    int64_t target;
  };
  // Progress is the role's level. Reaching a target shows the next task at once: level 5 finishes
  // task 1 and reads 5 of 10 on task 2. The last task has no successor, so from level 40 on it
  // stays in place with its progress held at 40.
  const Case cases[] = {{1, 1, 1, 5}, {4, 1, 4, 5}, {5, 2, 5, 10}, {39, 5, 39, 40}, {40, 5, 40, 40}, {90, 5, 40, 40}};
  for (const Case& c : cases) {
    ASSERT_TRUE(service_->operator_set_level(me_.role_id, c.level).ok());
    auto t = ask(&GameService::story_task, service::SessionRequest{me_.session});
    ASSERT_TRUE(t.ok()) << c.level;
    EXPECT_EQ(t.value().id, c.id) << c.level;
    EXPECT_EQ(t.value().progress, c.progress) << c.level;
    EXPECT_EQ(t.value().target, c.target) << c.level;
    EXPECT_EQ(t.value().window_id, "win_DungeonChapterView_1");
    // The goal keeps a literal %d, and only the target is written in, as in "等级达到%d/5".
    EXPECT_EQ(t.value().goal, "等级达到%d/" + std::to_string(c.target));
  }
  EXPECT_FALSE(ask(&GameService::story_task, service::SessionRequest{"nobody"}).ok());
}

TEST_F(ExperienceChatTest, ALineReachesASecondServiceOnTheSameFileLiterally) {
  // Built from the same settings, so it opens the same file, and it runs on the same scheduler.
  // The two services share nothing else that carries a line across.
  LocalGameService second(scheduler_, settings());
  Player other = enter_new(second, "李清照");
  std::vector<service::WorldChatLine> there;
  second.subscribe_notices([&](const Notice& n) {
    if (n.role_id != other.role_id) return;
    if (auto* l = std::get_if<service::WorldChatLine>(&n.body)) there.push_back(*l);
  });
  // Texts that look like layout tags or printf formats, to show that no step on the way expands
  // them.
  const std::vector<std::string> said = {"{newline}你好", "%s%d%n", "{string,FF0000,红}"};
  for (const std::string& text : said) ASSERT_TRUE(service_->operator_chat("张三丰", text).ok()) << text;
  run_for(490);
  ASSERT_EQ(there.size(), said.size()) << "the second service polls every 500 ms";
  for (size_t i = 0; i < said.size(); ++i) {
    EXPECT_EQ(there[i].text, said[i]);
    EXPECT_EQ(there[i].sender, "张三丰");
    EXPECT_EQ(there[i].voice_ms, 0);
  }
  // The first service tells its own entered role too, and nobody twice.
  run_for(1000);
  // The extra second covers two more polls, so a line that was read again would show up as a
  // higher count on either side.
  EXPECT_EQ(heard<service::WorldChatLine>().size(), said.size());
  EXPECT_EQ(there.size(), said.size());
}

TEST_F(ExperienceChatTest, BadLinesAndNamesAreRefusedAndStoreNothing) {
  struct Case {
    const char* name;
    std::string sender;
    std::string text;
  };
  // The control character's literal is split in two because "\x01b" would be read as the single
  // byte 0x1b. The byte 0xff can not occur in UTF-8 at all.
  const Case cases[] = {
      {"empty", "张三丰", ""},
      {"61 characters", "张三丰", std::string(61, 'a')},
      {"a control character", "张三丰", "a\x01" "b"},
      {"a line feed", "张三丰", "a\nb"},
      {"not UTF-8", "张三丰", "a\xff"},
      {"a bad name", "", "你好"},
  };
  for (const Case& c : cases) EXPECT_FALSE(service_->operator_chat(c.sender, c.text).ok()) << c.name;
  EXPECT_TRUE(service_->operator_chat("张三丰", std::string(60, 'a')).ok());
  // Longer than one poll, so a refused line that had been stored anyway would be heard beside the
  // one accepted.
  run_for(600);
  ASSERT_EQ(heard<service::WorldChatLine>().size(), 1u);
}

TEST_F(ExperienceChatTest, AClipIsJudgedOnItsBytesAndSentAsTheSessionsRole) {
  const size_t second = 32000;  // 16 kHz, 16-bit
  struct Case {
    const char* name;
    size_t bytes;
    bool ok;
  };
  // Lengths are even because a sample is two bytes. 32001 bytes are long enough, so only the odd
  // count can refuse them; 31998 and 480002 miss the bounds by one sample each.
  const Case cases[] = {{"under 1 s", second - 2, false}, {"odd bytes", second + 1, false},
                        {"1 s", second, true},            {"15 s", 15 * second, true},
                        {"over 15 s", 15 * second + 2, false}};
  int sent = 0;
  for (const Case& c : cases) {
    auto a = ask(&GameService::send_voice, service::SendVoiceRequest{me_.session, std::string(c.bytes, '\0')});
    EXPECT_EQ(a.ok(), c.ok) << c.name;
    if (!c.ok && !a.ok()) {
      EXPECT_EQ(a.reason(), service::Reason::bad_request) << c.name;
    }
    // Counts the clips that should pass, not those that did, so the number of lines heard is
    // checked against the table.
    sent += c.ok;
  }
  EXPECT_FALSE(ask(&GameService::send_voice, service::SendVoiceRequest{"nobody", std::string(second, '\0')}).ok());
  run_for(600);
  auto lines = heard<service::WorldChatLine>();
  ASSERT_EQ(lines.size(), static_cast<size_t>(sent));
  // The request names no sender; the name comes from the session's role. The duration comes from
  // the bytes: 32000 give 1000 ms and 480000 give 15000 ms.
  EXPECT_EQ(lines[0].sender, "王若雪");
  EXPECT_EQ(lines[0].voice_ms, 1000);
  EXPECT_EQ(lines[1].voice_ms, 15000);
  EXPECT_TRUE(lines[1].text.empty());
}

}  // namespace
}  // namespace court::localservice::testing
