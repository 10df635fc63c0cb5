// The cosmetic box's rules over the shipped tables: feeds with rises, carry, the top
// and the lucky day; unlocks by level and by item; attributes; face slots and faces.
#include "modules/cosmetic/cosmetic_rules.h"

#include <gtest/gtest.h>

#include "common/data_manager.h"

namespace court::modules::cosmetic {
namespace {

// Both statics are set up on the first call and then shared, so the tables are loaded once for all
// tests here. The manager comes first because loading the rules reads from it.
const CosmeticData& shipped() {
  static common::DataManager data{common::default_data_dir(), Region::zh_cn};
  static const CosmeticData d = [] {
    auto r = CosmeticData::load(data);
    EXPECT_TRUE(r.ok()) << r.error().format();
    return std::move(r).value();
  }();
  return d;
}

// A source that always gives the same value (below its bound).
class FixedRandom final : public Random {
 public:
  explicit FixedRandom(uint64_t v) : v_(v) {}
  // The modulo keeps the result below the bound, and a bound of 0 gives 0 instead of dividing by
  // zero. With a bound of 10000, the draws 499 and 9999 come through unchanged.
  uint64_t below(uint64_t bound) override { return bound == 0 ? 0 : v_ % bound; }

 private:
  uint64_t v_;
};

// Each row runs one feed from a given box state and checks the new state, the items used, the
// experience gained and the ids unlocked on the way.
TEST(CosmeticBox, FeedsRiseCarryAndStopAtTheTop) {
  struct Case {
    const char* name;
    // Level first, then the experience gathered within that level, which starts again from the
    // remainder after a rise.
    BoxState before;
    int sex;
    int32_t count;
    bool lucky;
    uint64_t draw;  // what the random source gives
    BoxState after;
    int32_t spent;
    // The gain already includes the bonus: ten items on a lucky day give 110 gained, of which 10
    // is bonus.
    int64_t gained, bonus;
    bool doubled;
    std::vector<int32_t> unlocked;
  };
  // One item is worth 10. From level 1 with nothing, 25 items give 250: 50 reach level 2, 150 more
  // reach level 3, and 50 stay there. The unlocks of level 2 come before those of level 3. At {44,
  // 5100} only 60 is missing, so 6 of the 100 items are spent and nothing is carried past the top.
  // In the doubled feed 100 becomes 200, and its tenth adds 20. The last row draws 0, which would
  // double on a lucky day, to show that the day decides first.
  const Case cases[] = {
      {"49 stays at 1", {1, 39}, 0, 1, false, 0, {1, 49}, 1, 10, 0, false, {}},
      {"50 reaches 2 (female)", {1, 40}, 0, 1, false, 0, {2, 0}, 1, 10, 0, false,
       {100002, 100506, 100507, 100508, 110004}},
      {"50 reaches 2 (male)", {1, 0}, 1, 5, false, 0, {2, 0}, 5, 50, 0, false,
       {100012, 100516, 100517, 100518, 110014}},
      {"the rest carries over two levels", {1, 0}, 0, 25, false, 0, {3, 50}, 25, 250, 0, false,
       {100002, 100506, 100507, 100508, 110004, 100003, 100005}},
      {"44 needs 5160 to reach 45", {44, 0}, 0, 516, false, 0, {45, 0}, 516, 5160, 0, false, {105308}},
      {"44 short by one item", {44, 0}, 0, 515, false, 0, {44, 5150}, 515, 5150, 0, false, {}},
      {"reaching 45 spends only what it needs", {44, 5100}, 1, 100, false, 0, {45, 0}, 6, 60, 0, false, {105318}},
      // Lucky day 10010: a tenth more (floor); 10 items give 100 + 10.
      {"lucky tenth", {10, 0}, 0, 10, true, 9999, {10, 110}, 10, 110, 10, false, {}},
      {"lucky tenth floors", {10, 0}, 0, 1, true, 9999, {10, 11}, 1, 11, 1, false, {}},
      // A draw below 500 of 10000 doubles the feed, and the tenth is of the doubled feed.
      {"lucky double", {10, 0}, 0, 10, true, 499, {10, 220}, 10, 220, 20, true, {}},
      {"no double off the day", {10, 0}, 0, 10, false, 0, {10, 100}, 10, 100, 0, false, {}},
  };
  for (const Case& c : cases) {
    FixedRandom random(c.draw);
    auto r = feed_box(shipped(), c.before, c.sex, kBoxExpItem, c.count, c.lucky, random);
    // This must stop the test, since std::get throws when the variant holds a refusal.
    ASSERT_TRUE(std::holds_alternative<FeedResult>(r)) << c.name;
    const FeedResult& f = std::get<FeedResult>(r);
    EXPECT_EQ(f.box, c.after) << c.name << ": level " << f.box.level << " exp " << f.box.exp;
    EXPECT_EQ(f.spent, c.spent) << c.name;
    EXPECT_EQ(f.gained, c.gained) << c.name;
    EXPECT_EQ(f.lucky_bonus, c.bonus) << c.name;
    EXPECT_EQ(f.doubled, c.doubled) << c.name;
    EXPECT_EQ(f.unlocked, c.unlocked) << c.name;
  }
}

// Feeding refuses a box already at level 45, an item that gives no experience, and the counts 0
// and 10000.
TEST(CosmeticBox, FeedRefusals) {
  struct Case {
    const char* name;
    BoxState box;
    int32_t item, count;
    BoxRefusal refusal;
  };
  const Case cases[] = {
      {"past 45", {45, 0}, kBoxExpItem, 1, BoxRefusal::at_top},
      {"no experience item", {1, 0}, 11005, 1, BoxRefusal::bad_request},
      {"count 0", {1, 0}, kBoxExpItem, 0, BoxRefusal::bad_request},
      {"count 10000", {1, 0}, kBoxExpItem, 10000, BoxRefusal::bad_request},
  };
  for (const Case& c : cases) {
    // The expected refusals don't depend on chance, so any seed would do.
    SeededRandom random(1);
    auto r = feed_box(shipped(), c.box, 0, c.item, c.count, false, random);
    ASSERT_TRUE(std::holds_alternative<BoxRefusal>(r)) << c.name;
    EXPECT_EQ(std::get<BoxRefusal>(r), c.refusal) << c.name;
  }
}

// need_exp gives what is still missing to the next level, not the level's full cost: level 1 costs
// 50, so 49 leaves 1, and the top level needs 0.
TEST(CosmeticBox, NeedsAttributesAndLevelUnlocks) {
  EXPECT_EQ(need_exp(shipped(), {1, 49}), 1);
  EXPECT_EQ(need_exp(shipped(), {44, 0}), 5160);
  EXPECT_EQ(need_exp(shipped(), {45, 0}), 0);
  EXPECT_EQ(box_of_total(shipped(), 49), (BoxState{1, 49}));
  EXPECT_EQ(box_of_total(shipped(), 50), (BoxState{2, 0}));
  // 113600 is the sum of all level costs. One less leaves level 44 a single point short of its
  // 5160, and anything above the sum is cut off at {45, 0}.
  EXPECT_EQ(box_of_total(shipped(), 113600 - 1), (BoxState{44, 5159}));
  EXPECT_EQ(box_of_total(shipped(), 113600), (BoxState{45, 0}));
  EXPECT_EQ(box_of_total(shipped(), 999999), (BoxState{45, 0}));
  EXPECT_EQ(box_attr_values(shipped(), 2),
            (std::vector<common::AttrValue>{{1, 480}, {2, 190}, {3, 180}, {5, 50}, {6, 50}, {7, 50}, {8, 50}}));
  // A level past the last row gives an empty list, not the values of level 45.
  EXPECT_TRUE(box_attr_values(shipped(), 46).empty());
  EXPECT_EQ(unlocked_by_levels(shipped(), 45, 0).size(), 73u);
  // The list builds up level by level: five ids from level 1, five from level 2 and two from level
  // 3, all for sex 1. The later seven are the male counterparts of those in the feed test that
  // rises to level 3.
  EXPECT_EQ(unlocked_by_levels(shipped(), 3, 1),
            (std::vector<int32_t>{100011, 100511, 100512, 100513, 100515, 100012, 100516, 100517, 100518, 110014, 100013,
                                  100015}));
}

TEST(CosmeticBox, UnlockByItem) {
  struct Case {
    const char* name;
    int32_t id;
    int sex;
    BoxState box;
    int64_t now;
    std::set<int32_t> unlocked;
    std::variant<common::ItemCount, BoxRefusal> expected;
  };
  // A makeup that comes with a level can't be bought with an item, and gets the same refusal as an
  // id without a record. Having it already is a separate refusal.
  const Case cases[] = {
      {"first item unlock", 100101, 0, {1, 0}, 1700000000, {}, common::ItemCount{56001, 1}},
      {"its male twin", 100113, 1, {1, 0}, 1700000000, {}, common::ItemCount{56003, 1}},
      {"other sex", 100101, 1, {1, 0}, 1700000000, {}, BoxRefusal::not_offered},
      {"by level, not by item", 100002, 0, {5, 0}, 1700000000, {}, BoxRefusal::not_offered},
      {"no record", 100104, 0, {5, 0}, 1700000000, {}, BoxRefusal::not_offered},
      {"unlocked before", 170608, 0, {5, 0}, 1700000000, {170608}, BoxRefusal::already_owned},
  };
  for (const Case& c : cases) {
    auto r = unlock_cost(shipped(), c.id, c.sex, c.box, c.now, c.unlocked);
    EXPECT_EQ(r, c.expected) << c.name;
  }
  // A window and a box level, on a record of our own.
  MakeupUnlock rec{100104, 0, 9, 10, UnlockCondition{4, 56004, 1}, 1000, 2000, 0};
  // Only the unlock list is filled, so the answers below rest on this one record: box level 10, a
  // window from 1000 to 2000, and one item 56004 as the cost.
  CosmeticData data({}, {}, {}, {}, {rec});
  const std::set<int32_t> none;
  EXPECT_EQ(unlock_cost(data, 100104, 0, {10, 0}, 999, none), (std::variant<common::ItemCount, BoxRefusal>(BoxRefusal::not_offered)));
  // The end of the window is exclusive: at exactly 2000 the offer is already gone.
  EXPECT_EQ(unlock_cost(data, 100104, 0, {10, 0}, 2000, none), (std::variant<common::ItemCount, BoxRefusal>(BoxRefusal::not_offered)));
  // The time lies inside the window, so the level alone causes this refusal, which differs from
  // the one for a closed window.
  EXPECT_EQ(unlock_cost(data, 100104, 0, {9, 0}, 1500, none), (std::variant<common::ItemCount, BoxRefusal>(BoxRefusal::limit_not_met)));
  EXPECT_EQ(unlock_cost(data, 100104, 0, {10, 0}, 1500, none), (std::variant<common::ItemCount, BoxRefusal>(common::ItemCount{56004, 1})));
}

TEST(CosmeticBox, FaceSlots) {
  struct Case {
    int vip;
    std::set<int32_t> bought;
    int usable;
  };
  // Bought slots are added to what the VIP level gives, not taken as the highest slot number: VIP
  // 0 has 4, and buying 7 and 8 makes 6. VIP 12 gives no more than VIP 8.
  const Case cases[] = {{0, {}, 4}, {5, {}, 5}, {8, {}, 6}, {12, {}, 6}, {12, {7}, 7}, {0, {7, 8}, 6}};
  for (const Case& c : cases) EXPECT_EQ(usable_face_slots(shipped(), c.vip, c.bought), c.usable) << "vip " << c.vip;
  using R = std::variant<int32_t, BoxRefusal>;
  EXPECT_EQ(face_slot_price(shipped(), 7, 12, {}), R(50));
  // The price of slot 8 is quoted even at VIP 0 and without slot 7, so neither is a condition for
  // buying it.
  EXPECT_EQ(face_slot_price(shipped(), 8, 0, {}), R(100));
  EXPECT_EQ(face_slot_price(shipped(), 7, 12, {7}), R(BoxRefusal::already_owned));
  // Only slots 7 and 8 are for sale. Slot 5 comes with the VIP level, and 9 is past the last slot.
  EXPECT_EQ(face_slot_price(shipped(), 5, 12, {}), R(BoxRefusal::bad_request));
  EXPECT_EQ(face_slot_price(shipped(), 9, 12, {}), R(BoxRefusal::bad_request));
  auto slots = face_slots(shipped(), 12, {});
  ASSERT_EQ(slots.size(), 8u);
  // Indexes start at 0, so slots[5] is slot 6, open through VIP, and slots[6] is slot 7, still to
  // be bought.
  EXPECT_TRUE(slots[5].usable);
  EXPECT_FALSE(slots[6].usable);
  EXPECT_TRUE(slots[6].buyable);
  EXPECT_EQ(slots[6].price, 50);
}

TEST(CosmeticBox, FacesAndTheirNames) {
  // Both 100001 and 100002 are in the set, so the row with two of one type can fail only on the
  // repeated type, not on ownership.
  const std::set<int32_t> unlocked = {100001, 100502, 100503, 100505, 120004, 100002};
  using Face = std::vector<common::PartTypeId>;
  using R = std::variant<Face, BoxRefusal>;
  struct Case {
    const char* name;
    Face face;
    R expected;
  };
  // The form of a face is judged before its ownership: 100011 isn't unlocked either, yet as an id
  // of the other sex it gives bad_request. Only 100506, valid for its part and sex, gets as far as
  // not_owned.
  const Case cases[] = {
      {"sorted by part type", {{13, 100505}, {10, 100001}, {9, 120004}}, Face{{9, 120004}, {10, 100001}, {13, 100505}}},
      {"two of one type", {{10, 100001}, {10, 100002}}, BoxRefusal::bad_request},
      {"wrong part type", {{11, 100001}}, BoxRefusal::bad_request},
      {"a garment", {{1, 10001}}, BoxRefusal::bad_request},
      {"other sex", {{10, 100011}}, BoxRefusal::bad_request},
      {"not unlocked", {{14, 100506}}, BoxRefusal::not_owned},
      {"empty", {}, BoxRefusal::bad_request},
  };
  for (const Case& c : cases) EXPECT_EQ(check_face(c.face, 0, unlocked), c.expected) << c.name;

  struct Name {
    std::string text;
    bool ok;
  };
  // The limit is 8 characters, not bytes: the last name has 8 characters in 24 bytes of UTF-8 and
  // passes, while nine digits fail. Control characters are refused, including U+0085 written as
  // two bytes, and so is \xff, which is never valid UTF-8.
  const Name names[] = {{"晨妆", true},     {"12345678", true}, {"123456789", false}, {"", false},
                        {"妆\n容", false},  {"a\x7f", false},   {"\xff", false},      {"\xc2\x85", false},
                        {"八个字的妆容名字", true}};
  for (const Name& n : names) EXPECT_EQ(valid_face_name(n.text), n.ok) << n.text;
}

}  // namespace
}  // namespace court::modules::cosmetic
