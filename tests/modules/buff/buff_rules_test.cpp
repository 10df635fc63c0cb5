// The timed-buff rules: groups, expiry, attribute changes, code 5, what is shown.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "common/data_manager.h"
#include "modules/buff/buff_rules.h"

namespace court::modules::buff {
namespace {

// Exercises timed buffs from application to display. apply_buff changes a caller's list of active
// buffs, expire_buffs removes the ended ones, and buff_changes and buff_show derive attribute
// changes and appearance from what is left. The order of that list matters: it records the order
// of application and decides which icon or look wins. Times are seconds counted from the fixed
// start declared here, so no result depends on the clock.
constexpr int64_t kT = 1767225600;

// The tables load once, on first use, and the reference stays valid for the rest of the run.
// EXPECT is used because ASSERT needs a function returning void; after a failed load the empty
// BuffData keeps the error result from being moved from.
const BuffData& buffs() {
  static const BuffData d = [] {
    common::DataManager data{common::default_data_dir(), Region::zh_cn};
    auto r = BuffData::load(data);
    EXPECT_TRUE(r.ok()) << r.error().format();
    return r.ok() ? std::move(r).value() : BuffData{};
  }();
  return d;
}

// Applies the steps to an empty list in the order given. A refused step is reported but does not
// stop the later ones, so the returned list may then be shorter than expected.
std::vector<ActiveBuff> applied(const std::vector<std::pair<int32_t, int64_t>>& steps) {
  std::vector<ActiveBuff> active;
  for (const auto& [id, at] : steps) {
    auto r = apply_buff(buffs(), active, id, at);
    EXPECT_TRUE(r.ok()) << id;
  }
  return active;
}

// Keeps the list's order, since several tests compare it.
std::vector<int32_t> ids(const std::vector<ActiveBuff>& active) {
  std::vector<int32_t> out;
  for (const ActiveBuff& a : active) out.push_back(a.id);
  return out;
}

TEST(BuffRules, AGroupKeepsOneBuff) {
  std::vector<ActiveBuff> active;
  ASSERT_TRUE(apply_buff(buffs(), active, 10003, kT).ok());
  auto r = apply_buff(buffs(), active, 10008, kT + 60);
  ASSERT_TRUE(r.ok());
  // The caller learns which buffs were pushed out, here the earlier member of the same group.
  EXPECT_EQ(r->replaced, (std::vector<int32_t>{10003}));
  EXPECT_EQ(ids(active), (std::vector<int32_t>{10008}));
  EXPECT_EQ(buff_show(buffs(), active, 0).head_icon, "head_icon_10002");
  EXPECT_EQ(buff_changes(buffs(), active, BuffTarget::role), (std::map<int, int32_t>{{3, -100}}));
}

TEST(BuffRules, GroupsAndBuffsWithoutAGroup) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int64_t>> steps;
    std::vector<int32_t> left;
  };
  const Case cases[] = {
      {"30001 and 30009 exclude each other", {{30001, kT}, {30009, kT}}, {30009}},
      {"30001 and 30002 stand together", {{30001, kT}, {30002, kT}}, {30001, 30002}},
      {"two groups at once", {{10003, kT}, {10012, kT}, {10008, kT}, {10013, kT}}, {10008, 10013}},
      {"no group excludes nothing", {{10005, kT}, {10002, kT}}, {10005, 10002}},
      {"applied again it restarts, moved last", {{10005, kT}, {10002, kT}, {10005, kT + 300}}, {10002, 10005}},
  };
  // Reapplying a buff removes its old entry and appends a new one, so 10005, 10002, 10005 leaves
  // 10002 before 10005.
  for (const Case& c : cases) EXPECT_EQ(ids(applied(c.steps)), c.left) << c.what;
}

// A buff is active up to, but not including, its expiry: 10 minutes make kT + 600, so it still
// stands at kT + 599 and is gone at kT + 600.
TEST(BuffRules, ExpiryIsApplicationPlusMinutesAndEndsAtIt) {
  auto active = applied({{10005, kT}, {10003, kT}});  // 10 and 60 minutes
  EXPECT_EQ(active[0].expiry, kT + 600);
  EXPECT_EQ(next_expiry(active), kT + 600);
  EXPECT_TRUE(active[0].active_at(kT + 599));
  EXPECT_TRUE(expire_buffs(active, kT + 599).empty());
  // Removes the ended buffs from the list and returns their ids, so a second call at the same time
  // would find nothing more.
  EXPECT_EQ(expire_buffs(active, kT + 600), (std::vector<int32_t>{10005}));
  EXPECT_EQ(ids(active), (std::vector<int32_t>{10003}));
  auto again = applied({{10005, kT}, {10005, kT + 300}});
  // Reapplying restarts the time and does not extend it: 300 + 600 = 900, not 1200.
  EXPECT_EQ(again.front().expiry, kT + 900);
  std::vector<ActiveBuff> none;
  EXPECT_FALSE(apply_buff(buffs(), none, 99999, kT).ok());
}

// Changes are in ten thousandths, and attributes without a change, such as 9 here, pass through
// untouched. Rounding down shows on 999 less 1 %: 989.01 becomes 989.
TEST(BuffRules, ChangesAddPerAttributeAndApplyOnce) {
  const std::map<int, int64_t> base{{1, 10000}, {2, 2000}, {3, 999}, {8, 500}, {9, 100}};
  struct Case {
    const char* what;
    std::vector<int32_t> buffs;
    BuffTarget target;
    std::map<int, int64_t> want;
  };
  const Case cases[] = {
      {"none", {}, BuffTarget::role, base},
      {"10005: tenacity -10 %, no code", {10005}, BuffTarget::role, {{1, 10000}, {2, 2000}, {3, 999}, {8, 450}, {9, 100}}},
      // -1000 and -100 on attack add to -1100 and apply once: 1780, not 1800 x 0.99 = 1782.
      {"two changes on attack", {10002, 10003}, BuffTarget::hero, {{1, 10000}, {2, 1780}, {3, 999}, {8, 500}, {9, 100}}},
      {"rounded down", {10008}, BuffTarget::role, {{1, 10000}, {2, 2000}, {3, 989}, {8, 500}, {9, 100}}},
      // Code 5 doubles the other intrigue buffs' changes: -1000 becomes -2000.
      {"code 5", {10007, 10002}, BuffTarget::role, {{1, 10000}, {2, 1600}, {3, 999}, {8, 500}, {9, 100}}},
      // Code 5 leaves a server-wide buff as it is: cooking +10 % attack.
      {"code 5 and a server buff", {10007, 30002}, BuffTarget::role, {{1, 10000}, {2, 2200}, {3, 999}, {8, 500}, {9, 100}}},
  };
  for (const Case& c : cases) {
    std::vector<ActiveBuff> active;
    for (int32_t id : c.buffs) ASSERT_TRUE(apply_buff(buffs(), active, id, kT).ok());
    EXPECT_EQ(apply_buff_changes(base, buff_changes(buffs(), active, c.target)), c.want) << c.what;
  }
}

// A small set of buffs whose changes reach below -100 %, and a strengthener whose
// share does not divide evenly.
BuffData fixture() {
  BuffRow heavy;
  heavy.id = 1;
  heavy.type = kCategoryIntrigue;
  heavy.time_val = 10;
  // These changes count for the role target alone. No hero changes are set, which is why the hero
  // result is expected to be empty.
  heavy.attr = {{101, -6000}};
  // The copy keeps the category and duration, so just the id and the changes differ.
  BuffRow heavier = heavy;
  heavier.id = 2;
  heavier.attr = {{101, -6000}, {102, -101}};
  BuffRow half;
  half.id = 3;
  half.type = kCategoryIntrigue;
  half.time_val = 10;
  half.effect = BuffEffect{kCodeStrengthen, 5000};
  // With no groups given, buffs 1 and 2 do not replace each other and their changes add up.
  return BuffData::from({heavy, heavier, half}, {}, {}, {});
}

TEST(BuffRules, NeverBelowZeroAndCodeFiveRoundsTowardZero) {
  const BuffData d = fixture();
  std::vector<ActiveBuff> active;
  ASSERT_TRUE(apply_buff(d, active, 1, kT).ok());
  ASSERT_TRUE(apply_buff(d, active, 2, kT).ok());
  // -6000 and -6000 make -12000, or -120 %, which would take 5000 to -1000; the result stops at 0.
  // Change ids 101 and 102 come out under attributes 1 and 2.
  EXPECT_EQ(apply_buff_changes({{1, 5000}}, buff_changes(d, active, BuffTarget::role)), (std::map<int, int64_t>{{1, 0}}));
  // The strengthener is applied last and still raises the changes of buffs already active. Its
  // 5000 ten thousandths add half again.
  ASSERT_TRUE(apply_buff(d, active, 3, kT).ok());
  // -101 x 1.5 = -151.5: toward zero, -151.
  EXPECT_EQ(buff_changes(d, active, BuffTarget::role).at(2), -151);
  EXPECT_TRUE(buff_changes(d, active, BuffTarget::hero).empty());
}

// Each row checks all the flags, so a buff that sets one it should not fails too. The two icon
// rows hold the same buffs in opposite order, which shows that the later application wins and not
// the higher id.
TEST(BuffRules, FlagsIconAndLook) {
  struct Case {
    const char* what;
    std::vector<int32_t> buffs;
    int32_t sex;
    bool world, face, palace;
    const char* icon;
    int32_t look_buff;
  };
  const Case cases[] = {
      {"slap", {10001}, 0, true, false, false, "", 0},
      {"poison", {10002}, 0, false, true, false, "", 0},
      {"copying", {10006}, 0, false, false, true, "", 0},
      {"the later icon wins", {10004, 10008}, 0, false, false, false, "head_icon_10002", 0},
      {"needle after curse", {10008, 10004}, 0, false, false, false, "head_icon_10001", 0},
      {"costume", {10025}, 1, false, false, false, "", 10025},
      {"the later override wins", {10025, 70003}, 0, false, false, false, "", 70003},
      {"the card draws nothing", {80001}, 0, false, false, false, "", 0},
  };
  for (const Case& c : cases) {
    std::vector<ActiveBuff> active;
    for (int32_t id : c.buffs) ASSERT_TRUE(apply_buff(buffs(), active, id, kT).ok());
    BuffShow s = buff_show(buffs(), active, c.sex);
    EXPECT_EQ(s.world_chat, c.world) << c.what;
    EXPECT_EQ(s.face, c.face) << c.what;
    EXPECT_EQ(s.palace_chat, c.palace) << c.what;
    EXPECT_EQ(s.head_icon, c.icon) << c.what;
    EXPECT_EQ(s.look_buff, c.look_buff) << c.what;
  }
}

// One buff gives each sex its own look: the first pair differs, 9 against 10, and the rest are the
// same.
TEST(BuffRules, ACostumeBySexAndItsEnd) {
  auto active = applied({{10025, kT}});
  using Look = std::vector<std::pair<int, int>>;
  EXPECT_EQ(buff_show(buffs(), active, 0).look_override, (Look{{4, 9}, {2, 0}, {3, 0}, {5, 0}}));
  EXPECT_EQ(buff_show(buffs(), active, 1).look_override, (Look{{4, 10}, {2, 0}, {3, 0}, {5, 0}}));
  // buff_show is given no time, so ended buffs have to be removed from the list before it is
  // asked.
  expire_buffs(active, kT + 30 * 60);
  EXPECT_TRUE(buff_show(buffs(), active, 0).look_override.empty());
}

TEST(BuffRules, Categories) {
  EXPECT_EQ(*buffs().category_name(1), "宫斗类");
  EXPECT_EQ(buffs().buff(80001)->type, kCategoryCard);
  // A category may be in use by a buff and still have no name, so the pointer needs a null check
  // before it is read.
  EXPECT_EQ(buffs().category_name(kCategoryCard), nullptr);
}

// An empty cell reads successfully as no effect, which is not the same as a failed read. Errors
// about the group as a whole point at its brace, column 1, while a bad number is reported where it
// starts: the -1 in "{3,-1}" stands at column 4.
TEST(BuffRules, EffectCodeNotation) {
  struct Case {
    const char* text;
    const char* error;  // "" when it reads
    std::optional<BuffEffect> want;
  };
  const Case cases[] = {
      {"", "", std::nullopt},
      {"{1}", "", BuffEffect{1, std::nullopt}},
      {"{3,10001}", "", BuffEffect{3, 10001}},
      {"{5,10000}", "", BuffEffect{5, 10000}},
      {"{13,10001}", "", BuffEffect{13, 10001}},
      {"{6}", "1:2: unknown buff effect code 6", std::nullopt},
      {"{1,5}", "1:1: code 1 takes no parameter", std::nullopt},
      {"{3}", "1:1: code 3 takes a parameter", std::nullopt},
      {"{1},{2}", "1:1: a buff effect is one group {code} or {code,parameter}", std::nullopt},
      {"{3,-1}", "1:4: a buff effect holds whole numbers from 0", std::nullopt},
      {"{3,1,2}", "1:1: a buff effect is {code} or {code,parameter}", std::nullopt},
  };
  for (const Case& c : cases) {
    auto r = read_buff_effect(c.text);
    if (*c.error) {
      ASSERT_FALSE(r.ok()) << c.text;
      EXPECT_EQ(std::to_string(r.error().pos.line) + ":" + std::to_string(r.error().pos.column) + ": " + r.error().message,
                c.error);
    } else {
      ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().message;
      EXPECT_EQ(*r, c.want) << c.text;
    }
  }
}

}  // namespace
}  // namespace court::modules::buff
