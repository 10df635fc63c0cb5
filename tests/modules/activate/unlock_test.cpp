// Unlock rules over the shipped tables: tokens, both conditions, notices once per opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "common/data_manager.h"
#include "modules/activate/activate_cfg.h"
#include "modules/activate/activate_manager.h"
#include "modules/activate/unlock_rules.h"

namespace court::modules::activate {
namespace {

// Checks how unlock data is read and how the manager turns role changes into notices. Position
// texts and faulty tables come first, with the expected place of each error. The Unlock fixture
// then loads the shipped tables, and its tests attach an ActivateManager to a role state,
// subscribe listeners and change the role. The setters drive the manager, so notices arrive before
// the setter returns. Because a manager takes the role's state at construction as its starting
// point, the order of role changes and construction matters throughout.
TEST(OutPosForm, Parses) {
  using K = OutPos::Kind;
  struct Case {
    const char* text;
    bool ok;
    K kind;
    int slot, x, y, a, b;
  };
  // One number is a slot, and three or four are a point whose last value defaults to 0. Two or
  // five numbers, a blank part, a sign or a trailing space are refused. The kind in refused rows
  // is only a filler, as the loop moves on before comparing it.
  const Case cases[] = {
      {"", true, K::none, 0, 0, 0, 0, 0},
      {"5", true, K::slot, 5, 0, 0, 0, 0},
      {"20", true, K::slot, 20, 0, 0, 0, 0},
      {"1030,335,0,50", true, K::point, 0, 1030, 335, 0, 50},
      {"450,665,5", true, K::point, 0, 450, 665, 5, 0},
      {"1,2", false, {}, 0, 0, 0, 0, 0},
      {"1,2,3,4,5", false, {}, 0, 0, 0, 0, 0},
      {"1,,3", false, {}, 0, 0, 0, 0, 0},
      {"-1", false, {}, 0, 0, 0, 0, 0},
      {"5 ", false, {}, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = parse_out_pos(c.text);
    ASSERT_EQ(r.ok(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(r->slot, c.slot);
    EXPECT_EQ(r->x, c.x);
    EXPECT_EQ(r->y, c.y);
    EXPECT_EQ(r->a, c.a);
    EXPECT_EQ(r->b, c.b);
  }
}

// Broken unlock tables are refused at the cell at fault, not read as locked features.
TEST(UnlockTables, RefusedAtTheCellAtFault) {
  // Every case keeps one table sound and puts a single fault in the other, so the reported line
  // and column can belong to that fault alone.
  const std::string base_head = "id:int\tcond1:str\tcond2:str\tforbid:str\ticon:str\toutPos:str\thideBtn:int\n";
  const std::string good_base = base_head + "10001\tlev_2\t\t到达2级可开启时装\ti18n_anniu1_shizhuang\t5\t1\n";
  const std::string good_win = "win:str\tid:int\nFashionView\t10001\n";
  struct Case {
    const char* what;
    std::string base, win;
    int line, column;
    const char* says;
  };
  const Case cases[] = {
      {"token", base_head + "10001\tlev_2\tlevel_3\tx\t\t\t0\n", good_win, 2, 13, "level_3"},
      {"outPos", base_head + "10001\tlev_2\t\tx\ti\t1,2\t0\n", good_win, 2, 18, "1,2"},
      {"feature without a rule", good_base, good_win + "HeroView\t10002\n", 3, 10, "10002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto dir = std::filesystem::temp_directory_path() / "court_unlock_tables";
    // The directory name is the same for every case, so what an earlier case or an aborted run
    // left behind must go first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is fully written before
    // the load. Binary mode keeps line ends the same on each platform.
    std::ofstream(dir / "activate_base.tsv", std::ios::binary) << c.base;
    std::ofstream(dir / "activate_win.tsv", std::ios::binary) << c.win;
    std::ofstream(dir / "activate_preview.tsv", std::ios::binary) << "id:int\tlev:int\tname:str\ticon:str\tdesc:str\n";
    common::DataManager data(dir.string(), Region::zh_cn);
    auto cfg = ActivateCfg::load(data);
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // leave the files behind.
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(cfg.ok());
    EXPECT_EQ(cfg.error().pos.line, c.line) << cfg.error().format();
    EXPECT_EQ(cfg.error().pos.column, c.column) << cfg.error().format();
    EXPECT_NE(cfg.error().message.find(c.says), std::string::npos) << cfg.error().format();
  }
}

struct Unlock : ::testing::Test {
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  ActivateCfg cfg;
  common::RoleState role;
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an unloaded
  // configuration.
  void SetUp() override {
    auto c = ActivateCfg::load(data);
    ASSERT_TRUE(c.ok()) << c.error().format();
    cfg = std::move(*c);
  }
};

TEST_F(Unlock, Feature10005NeedsBothTokens) {
  ActivateManager m(cfg, role);
  struct Case {
    int grade, gradeup;
    bool open;
  };
  // Grade 2 alone and promotion 2 alone both leave the feature locked. The values are minimums, so
  // 3 and 4 keep it open.
  for (Case c : {Case{0, 0, false}, Case{2, 0, false}, Case{0, 2, false}, Case{2, 2, true}, Case{3, 4, true}}) {
    role.set_grade(c.grade);
    role.set_gradeup(c.gradeup);
    EXPECT_EQ(m.is_open(10005), c.open) << c.grade << "/" << c.gradeup;
  }
}

TEST_F(Unlock, NoticeOncePerLockedToOpenPassage) {
  ActivateManager m(cfg, role);
  std::vector<int> opened;
  m.subscribe([&](int id) { opened.push_back(id); });
  EXPECT_FALSE(m.is_open(10001));
  role.set_level(2);
  EXPECT_EQ(opened, std::vector<int>{10001});
  // These changes set off further passes over the features while 10001 stays open. Only a passage
  // from locked to open may give a notice, so the list must not grow, even after an explicit
  // reevaluate().
  role.set_vip_level(5);
  role.complete_guide(99);
  m.reevaluate();
  EXPECT_EQ(opened, std::vector<int>{10001}) << "no second notice while it stays open";

  // Several at once go out in table order; the store-review token can close a feature
  // again, and its reopening is a new passage.
  opened.clear();
  role.set_level(72);
  EXPECT_EQ(opened.front(), 10003);
  EXPECT_NE(std::find(opened.begin(), opened.end(), 10067), opened.end());
  EXPECT_TRUE(std::is_sorted(opened.begin(), opened.end()));
  opened.clear();
  // Closing is silent: the feature reads as locked at once, yet listeners hear nothing until it
  // opens again.
  role.set_review_mode(true);
  EXPECT_FALSE(m.is_open(10067));
  EXPECT_TRUE(opened.empty());
  role.set_review_mode(false);
  EXPECT_EQ(opened, std::vector<int>{10067});
}

TEST_F(Unlock, EveryInputOfTheTokensReevaluates) {
  // The role enters in `entry`; the change then reaches the manager through the role
  // state alone, with no manual reevaluate().
  using Step = std::function<void(common::RoleState&)>;
  // The entry step runs before the manager exists, so whatever it opens counts as already open.
  // Only what the change step opens may appear in the list.
  struct Case {
    const char* what;
    Step entry, change;
    std::vector<int> opened;
  };
  const Case cases[] = {
      {"level", [](auto&) {}, [](auto& r) { r.set_level(2); }, {10001}},
      {"tutorial step", [](auto&) {}, [](auto& r) { r.complete_guide(40); }, {10002}},
      {"tutorial steps at once", [](auto&) {}, [](auto& r) { r.set_guides({14, 35}); }, {10004, 10009, 10022}},
      {"promotion after grade", [](auto& r) { r.set_grade(2); }, [](auto& r) { r.set_gradeup(2); }, {10005}},
      {"store-review mode ends",
       [](auto& r) {
         // Level 72 would open 10067, but review mode holds it shut when the manager is built.
         // Leaving that mode is then the only change and must announce just this one feature.
         r.set_level(72);
         r.set_review_mode(true);
       },
       [](auto& r) { r.set_review_mode(false); },
       {10067}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own role, so that levels and guide steps of one case do not open
    // features in the next.
    common::RoleState fresh;
    c.entry(fresh);
    ActivateManager m(cfg, fresh);
    std::vector<int> opened;
    m.subscribe([&](int id) { opened.push_back(id); });
    c.change(fresh);
    EXPECT_EQ(opened, c.opened);
  }
}

TEST_F(Unlock, AlreadyOpenOnEntryIsNotAnnounced) {
  // The level must rise before the manager is built; done afterwards, the same change would
  // announce 10001.
  role.set_level(30);
  ActivateManager m(cfg, role);
  std::vector<int> opened;
  m.subscribe([&](int id) { opened.push_back(id); });
  m.reevaluate();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(m.is_open(10001));
}

TEST_F(Unlock, ListenerChangingTheRoleGetsSettledNotices) {
  ActivateManager m(cfg, role);
  std::vector<int> opened;
  m.subscribe([&](int id) {
    opened.push_back(id);
    // This changes the role while a notice is still being delivered. The nested change must
    // neither repeat 10001 nor lose 10003, which level 7 opens.
    if (id == 10001) role.set_level(7);  // a reward that levels the role up again
  });
  role.set_level(2);
  EXPECT_EQ(opened, (std::vector<int>{10001, 10003}));
}

TEST_F(Unlock, AFeatureLockedAgainDuringThePassIsAnnouncedToNoOneAfter) {
  // The first listener reacts to one notice by changing the role; the second listens
  // after it. Both hear only of features still open once that change has settled.
  using Step = std::function<void(common::RoleState&)>;
  struct Case {
    const char* what;
    int on;  // the notice the first listener reacts to
    Step reaction;
    std::vector<int> second_hears, second_never_hears, locked_after;
  };
  // Level 72 opens 10001, 10003 and 10067 in one pass. In the first case the drop to level 1 locks
  // all three, so the second listener hears of none. In the other two only 10067 closes, so 10001
  // and 10003 still reach it.
  const Case cases[] = {
      {"the level falls back inside the first notice", 10001, [](auto& r) { r.set_level(1); }, {},
       {10001, 10003, 10067}, {10001, 10003, 10067}},
      {"store review starts inside an earlier notice", 10001, [](auto& r) { r.set_review_mode(true); },
       {10001, 10003}, {10067}, {10067}},
      {"the first listener locks the feature it hears of", 10067, [](auto& r) { r.set_review_mode(true); },
       {10001, 10003}, {10067}, {10067}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    common::RoleState fresh;
    ActivateManager m(cfg, fresh);
    std::vector<int> first, second;
    // The reacting listener subscribes first, so its change has settled before the second
    // listener's turn for the same notice.
    m.subscribe([&](int id) {
      first.push_back(id);
      if (id == c.on) c.reaction(fresh);
    });
    m.subscribe([&](int id) { second.push_back(id); });
    fresh.set_level(72);
    // Shows that the reaction really ran; without it the checks for missing notices below could
    // pass for nothing.
    EXPECT_NE(std::find(first.begin(), first.end(), c.on), first.end());
    for (int id : c.second_hears) EXPECT_NE(std::find(second.begin(), second.end(), id), second.end()) << id;
    for (int id : c.second_never_hears) {
      EXPECT_EQ(std::find(second.begin(), second.end(), id), second.end()) << id;
      // The first listener has necessarily heard the notice it reacts to, so that id is left out.
      // It must not hear of the others that its reaction locked.
      if (id != c.on) {
        EXPECT_EQ(std::find(first.begin(), first.end(), id), first.end()) << id;
      }
    }
    for (int id : c.locked_after) EXPECT_FALSE(m.is_open(id)) << id;
    EXPECT_TRUE(std::is_sorted(second.begin(), second.end())) << "in table order";
  }
  // Its later opening is a passage of its own, announced as usual.
  common::RoleState role2;
  ActivateManager m(cfg, role2);
  std::vector<int> heard;
  m.subscribe([&](int id) {
    heard.push_back(id);
    if (id == 10001) role2.set_review_mode(true);
  });
  role2.set_level(72);
  // Drops the notices of the level change, so that the comparison below sees only what ending
  // review mode opens.
  heard.clear();
  role2.set_review_mode(false);
  EXPECT_EQ(heard, std::vector<int>{10067});
}

TEST_F(Unlock, RecordsTextsAndUpcoming) {
  ActivateManager m(cfg, role);
  EXPECT_EQ(m.lock_text(10004), "完成主线任务可开启装备");
  auto r = m.unlock_record(10003);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->icon, "i18n_activate_official");
  // Compares the whole parsed position, so that kind and all coordinates must match the text.
  EXPECT_EQ(r->out_pos, *parse_out_pos("1030,335,0,50"));
  EXPECT_EQ(r->hide_btn, 0);
  // A record may lack both icon and position and still exist, unlike 10026 below, which has no
  // record at all.
  auto money = m.unlock_record(10089);
  ASSERT_TRUE(money);
  EXPECT_TRUE(money->icon.empty() && money->out_pos.kind == OutPos::Kind::none);
  EXPECT_FALSE(m.unlock_record(10026));
  EXPECT_TRUE(m.is_open(10026)) << "a feature without a row gates nothing";

  // With 25 entries are still to come, the first having id 9; with 92 none are left. These values,
  // like the texts above, depend on the shipped tables and change with them.
  auto up = m.upcoming(25);
  ASSERT_FALSE(up.empty());
  EXPECT_EQ(up.front().id, 9);
  EXPECT_EQ(up.front().name, "化妆盒");
  EXPECT_EQ(up.back().name, "众星台");
  EXPECT_TRUE(m.upcoming(92).empty());
}

}  // namespace
}  // namespace court::modules::activate
