// Composing figures: slots, poses, overrides, extra looks, offsets and the stacking order.
#include "modules/figure/figure_parts.h"

#include <gtest/gtest.h>

#include "modules/figure/figure_fixture.h"

namespace court::modules::figure {
namespace {

// A female outfit (hair, headwear, jewelry, clothes, hand, skin, eyeliner, blush), the
// buff costume 9, poses 10001 and 20013, a male record with extra looks, and the hands.
testing::ShapeTables tables() {
  testing::ShapeTables t;
  // The id is what a look wears, while resId names the image folder: record 9 draws from folder 5
  // and skin 110104 from folder 20010. Each pieceInfo pair is a piece number and its depth, and
  // lower depths are drawn first.
  t.base +=
      "9\t5\t1\t4\t0\t{1,500},{2,800},{3,850}\t\n"
      "8001\t8001\t1\t1\t0\t{1,900},{2,200}\t\n"
      "8011\t8011\t1\t1\t1\t{1,900}\t\n"
      "10141\t10141\t1\t1\t0\t{1,900},{2,200}\t\n"
      "10142\t10142\t1\t2\t0\t{1,1200}\t\n"
      "10143\t10143\t1\t3\t0\t{1,1000}\t\n"
      "10144\t10144\t1\t4\t0\t{1,500}\t\n"
      "10145\t10145\t1\t5\t0\t{1,1300}\t\n"
      "11264\t11264\t1\t4\t0\t{1,500}\t\n"
      "15074\t15074\t1\t4\t1\t{1,500}\t\n"
      "10214\t10214\t1\t4\t1\t{1,500}\t{10217},{10218}\n"
      "10154\t10154\t1\t4\t1\t{1,500}\t\n"
      "10217\t10217\t1\t7\t1\t{1,498}\t\n"
      "10218\t10218\t1\t8\t1\t{1,1201}\t\n"
      "10189\t10189\t1\t5\t1\t{1,1300}\t\n"
      "10009\t10009\t1\t5\t1\t{1,1300}\t\n"
      "110104\t20010\t1\t9\t0\t{1,100}\t\n"
      "111204\t20011\t1\t9\t0\t{1,100}\t\n"
      "120004\t20012\t1\t9\t0\t{1,100}\t\n"
      "124314\t20013\t1\t9\t1\t{1,100}\t\n"
      "100001\t20014\t1\t10\t0\t{1,1010}\t\n"
      "100606\t20063\t1\t14\t0\t{1,1014}\t\n"
      "102203\t20079\t1\t12\t0\t{1,1012}\t\n";
  // A pose supplies its own clothes record and a map from base skins to the skins worn in that
  // pose: under pose 10001, skin 110104 becomes 111204. Each row serves one sex.
  t.pose +=
      "10001\t0\t{1,11241},{2,11242},{3,11243},{4,11244},{5,11245}\t11264\t"
      "{120004,111004},{110004,111104},{110104,111204},{110204,111304}\n"
      "20013\t1\t{1,15051},{2,15052},{3,15053},{4,15054},{5,15055}\t15074\t"
      "{120014,124014},{110014,124114},{110114,124214},{110214,124314}\n";
  t.eye += "100001\n";
  // A piece can be placed only if its image has a row here. Records 10189 and 10009 are both of
  // type 5, and it is the row present here that makes one an lhand and the other an rhand. Record
  // 10154 is left without a row so that a case below can count it as missing.
  t.offset +=
      "role/clothes/0/5/clothes_1.png\t0.0\t0\n"
      "role/clothes/0/5/clothes_2.png\t1.0\t10\n"
      "role/clothes/0/5/clothes_3.png\t2.0\t20\n"
      "role/hair/0/8001/hair_1.png\t0.0\t750\n"
      "role/hair/0/8001/hair_2.png\t0.0\t300\n"
      "role/hair/1/8011/hair_1.png\t0.0\t750\n"
      "role/hair/0/10141/hair_1.png\t14.0\t754\n"
      "role/hair/0/10141/hair_2.png\t57.0\t308\n"
      "role/headwear/0/10142/headwear_1.png\t55.0\t850\n"
      "role/jewelry/0/10143/jewelry_1.png\t-6.0\t382\n"
      "role/clothes/0/10144/clothes_1.png\t34.0\t0\n"
      "role/rhand/0/10145/rhand_1.png\t-105.0\t508\n"
      "role/clothes/0/11264/clothes_1.png\t3.0\t0\n"
      "role/clothes/1/15074/clothes_1.png\t3.0\t0\n"
      "role/clothes/1/10214/clothes_1.png\t0.0\t0\n"
      "role/ornament/1/10217/ornament_1.png\t-155.0\t420\n"
      "role/ornament/1/10218/ornament_1.png\t-150.0\t420\n"
      "role/lhand/1/10189/lhand_1.png\t115.0\t482\n"
      "role/rhand/1/10009/rhand_1.png\t-106.0\t508\n"
      "role/skin/0/20010/skin_1.png\t0.0\t0\n"
      "role/skin/0/20011/skin_1.png\t0.0\t0\n"
      "role/skin/0/20012/skin_1.png\t0.0\t0\n"
      "role/skin/1/20013/skin_1.png\t0.0\t0\n"
      "role/eye/0/20014/eye_1.png\t-5.0\t793\n"
      "role/eye_big/0/20014/eye_1.png\t-90.0\t462\n"
      "role/cheek/0/20063/cheek_1.png\t0.0\t801\n"
      "role/cheek_big/0/20063/cheek_1.png\t0.0\t380\n"
      "role/brows_high_big/0/20079/brows_1.png\t-113.0\t555\n"
      "npc/10005/npc_1.png\t3.0\t22\n"
      "npc/10005/npc_2.png\t4.0\t22\n";
  // Only the cheek is listed, so the eye can serve as the counterexample. The row carries the
  // res/shape/ prefix that the offset rows lack.
  t.rgba += "res/shape/role/cheek/0/20063/cheek_1.png\n";
  return t;
}

const FashionShapeData& data() {
  // The tables are parsed once, on first use, and shared as const by the tests, so a test that
  // needs other rows has to build its own ShapeTables.
  static const FashionShapeData d = [] {
    auto r = tables().load();
    EXPECT_TRUE(r.ok()) << r.error().format();
    return std::move(r).value();
  }();
  return d;
}

common::RoleLook female(std::vector<std::pair<int, int>> worn) {
  common::RoleLook look;
  look.sex = 0;
  look.worn = std::move(worn);
  return look;
}

// The first number is the slot and the second the record worn in it; the slot equals the record's
// type column.
const std::vector<std::pair<int, int>> kOutfit = {{1, 10141}, {2, 10142}, {3, 10143}, {4, 10144},
                                                  {5, 10145}, {9, 110104}, {10, 100001}, {14, 100606}};

// Keeps the order of the parts, so one comparison checks both which images are drawn and how they
// stack.
std::vector<std::string> paths(const FigureParts& f) {
  std::vector<std::string> out;
  for (const auto& p : f.parts) out.push_back(p.path);
  return out;
}

TEST(FigureSlots, PoseOverrideAndSkin) {
  struct Case {
    const char* name;
    common::RoleLook look;
    std::vector<std::pair<int, int32_t>> slots;
  };
  common::RoleLook buff = female(kOutfit);
  // A nonzero override replaces the record in its slot and a zero empties the slot: 10144 gives
  // way to 9, and 10142, 10143 and 10145 disappear.
  buff.look_override = {{4, 9}, {2, 0}, {3, 0}, {5, 0}};
  common::RoleLook posed = female({{4, 10144}, {9, 110104}});
  // The pose replaces the clothes 10144 with 11264 and looks the worn skin up in its map, which
  // turns 110104 into 111204.
  posed.pose = 10001;
  common::RoleLook other_skin = female({{9, 120004}});
  other_skin.pose = 10001;
  // 100606 is not a key in the pose's skin map, so it passes through unchanged. The clothes slot
  // is filled by the pose although nothing was worn there.
  common::RoleLook not_base = female({{9, 100606}});
  not_base.pose = 10001;
  common::RoleLook male_pose;
  male_pose.sex = 1;
  male_pose.worn = {{9, 110214}};
  male_pose.pose = 20013;
  common::RoleLook posed_costume = female({{4, 10144}});
  posed_costume.pose = 10001;
  // Overrides rank above the pose, so slot 4 ends as 9 and not as the pose's 11264.
  posed_costume.look_override = {{4, 9}};
  const Case cases[] = {
      {"buff 10025: costume 9, slots 2 3 5 empty", buff, {{1, 10141}, {4, 9}, {9, 110104}, {10, 100001}, {14, 100606}}},
      {"pose 10001 swaps base skin 110104", posed, {{4, 11264}, {9, 111204}}},
      {"pose keeps a base skin's map entry", other_skin, {{4, 11264}, {9, 111004}}},
      {"a skin that is no base skin stays", not_base, {{4, 11264}, {9, 100606}}},
      {"pose 20013 on sex 1", male_pose, {{4, 15074}, {9, 124314}}},
      {"a costume wins over the pose", posed_costume, {{4, 9}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> missing;
    // The comparison covers order too: the slots come out ascending. The list of missing things is
    // filled through the argument, so each case starts with a new one.
    EXPECT_EQ(figure_slots(data(), c.look, missing), c.slots) << c.name;
    EXPECT_TRUE(missing.empty()) << c.name;
  }
}

TEST(FigureParts, Cases) {
  struct Case {
    const char* name;
    common::RoleLook look;
    std::vector<std::string> paths;  // in draw order
    size_t missing = 0;
  };
  common::RoleLook buff = female({{1, 8001}, {4, 10144}, {10, 100001}});
  // Costume 9 has three pieces at 500, 800 and 850. They fall between the hair pieces at 200 and
  // 900, and the eye at 1010 comes last.
  buff.look_override = {{4, 9}};
  common::RoleLook ext;
  ext.sex = 1;
  // The extLook of 10214 adds ornaments 10217 at 498 and 10218 at 1201, so one is drawn behind the
  // clothes at 500 and the other in front.
  ext.worn = {{4, 10214}};
  common::RoleLook plain;
  plain.sex = 1;
  plain.worn = {{4, 10154}};
  common::RoleLook hands;
  hands.sex = 1;
  hands.worn = {{5, 10189}};
  common::RoleLook hands2 = hands;
  hands2.worn = {{5, 10009}};
  common::RoleLook hair1;
  hair1.sex = 1;
  hair1.worn = {{1, 8011}};
  common::RoleLook unknown_pose = female({{4, 10144}});
  // There is no row for pose 20001, so the figure is drawn in its worn clothes and the pose counts
  // as one missing entry.
  unknown_pose.pose = 20001;
  common::RoleLook wrong_sex = female({{4, 10144}});
  // Pose 20013 exists, but only for sex 1, so for this look it is treated like an unknown pose.
  wrong_sex.pose = 20013;
  const Case cases[] = {
      {"shape 9 pieces at 500 800 850 between hair 2 and hair 1", buff,
       {"role/hair/0/8001/hair_2.png", "role/clothes/0/5/clothes_1.png", "role/clothes/0/5/clothes_2.png",
        "role/clothes/0/5/clothes_3.png", "role/hair/0/8001/hair_1.png", "role/eye/0/20014/eye_1.png"}},
      {"8011 one piece", hair1, {"role/hair/1/8011/hair_1.png"}},
      {"extLook drawn", ext,
       {"role/ornament/1/10217/ornament_1.png", "role/clothes/1/10214/clothes_1.png",
        "role/ornament/1/10218/ornament_1.png"}},
      {"empty extLook draws its own", plain, {}, 1},  // 10154 has no offset: missing
      {"lhand from the kind with the offset", hands, {"role/lhand/1/10189/lhand_1.png"}},
      {"rhand from the kind with the offset", hands2, {"role/rhand/1/10009/rhand_1.png"}},
      {"unknown pose", unknown_pose, {"role/clothes/0/10144/clothes_1.png"}, 1},
      {"a pose of the other sex", wrong_sex, {"role/clothes/0/10144/clothes_1.png"}, 1},
      {"a slot without a record", female({{4, 12344}}), {}, 1},
  };
  for (const Case& c : cases) {
    FigureParts f = compose_role_parts(data(), c.look);
    EXPECT_EQ(paths(f), c.paths) << c.name;
    EXPECT_EQ(f.missing.size(), c.missing) << c.name;
  }
}

TEST(FigureParts, OffsetsFormatsAndRecords) {
  FigureParts f = compose_role_parts(data(), female(kOutfit));
  // The streamed front() is evaluated only when the assertion fails, which means the list then has
  // an element.
  ASSERT_TRUE(f.missing.empty()) << f.missing.front();
  // Returns the first part of that kind. When there is none the failure is recorded and the first
  // part is returned, because the lambda has to give back a reference.
  auto find = [&](std::string_view kind) -> const PlacedPart& {
    for (const auto& p : f.parts) {
      if (p.kind == kind) return p;
    }
    ADD_FAILURE() << kind;
    return f.parts.front();
  };
  EXPECT_EQ(find("rhand").x, Decimal(-105));
  EXPECT_EQ(find("cheek").x, Decimal(0));  // "0.0"
  EXPECT_TRUE(find("cheek").rgba32);       // listed with the prefix, looked up without it
  EXPECT_FALSE(find("eye").rgba32);
  // A part keeps the record's id, not the resId 20010 that its path is built from.
  EXPECT_EQ(find("skin").record, 110104);
  EXPECT_EQ(find("skin").part_type, 9);
  // Neighbours may share a depth, so the order is only required not to fall.
  for (size_t i = 1; i < f.parts.size(); ++i) EXPECT_LE(f.parts[i - 1].depth, f.parts[i].depth);

  common::RoleLook hands;
  hands.sex = 1;
  hands.worn = {{5, 10189}};
  // The part is copied because the figure it sits in is a temporary that ends with this statement.
  // at(0) throws on an empty list instead of reading past it.
  const PlacedPart l = compose_role_parts(data(), hands).parts.at(0);
  EXPECT_EQ(l.x, Decimal(115));
  EXPECT_EQ(l.y, 482);
}

// The clothes are worn first in the list but the hair is still drawn first. With both at depth 500
// the order does not come from the worn list; here slot and record number both rise from hair to
// clothes.
TEST(FigureParts, EqualDepthsKeepRecordOrder) {
  testing::ShapeTables t;
  t.base += "10001\t10001\t1\t1\t0\t{1,500}\t\n10004\t10004\t1\t4\t0\t{1,500}\t\n";
  t.offset += "role/hair/0/10001/hair_1.png\t0.0\t1\nrole/clothes/0/10004/clothes_1.png\t0.0\t1\n";
  auto d = t.load();
  ASSERT_TRUE(d.ok()) << d.error().format();
  FigureParts f = compose_role_parts(*d, female({{4, 10004}, {1, 10001}}));
  EXPECT_EQ(paths(f), (std::vector<std::string>{"role/hair/0/10001/hair_1.png", "role/clothes/0/10004/clothes_1.png"}));
}

// The hair is worn but adds nothing, neither a part nor its usual image. The eye, brows and cheek
// come from their _big folders and stack by their depths 1010, 1012 and 1014.
TEST(FigureParts, FaceDrawsTheCloseUpKinds) {
  FigureParts f = compose_face_parts(data(), female({{1, 10141}, {10, 100001}, {12, 102203}, {14, 100606}}));
  EXPECT_EQ(paths(f), (std::vector<std::string>{"role/eye_big/0/20014/eye_1.png", "role/brows_high_big/0/20079/brows_1.png",
                                                "role/cheek_big/0/20063/cheek_1.png"}));
}

// Pieces are taken from number 1 upwards as long as the offset table has a row, and the piece
// number serves as the depth. With no row even for piece 1, as for 10006, one missing entry is
// reported.
TEST(FigureParts, NpcPiecesWhileEntriesExist) {
  FigureParts f = compose_npc_parts(data(), 10005);
  EXPECT_EQ(paths(f), (std::vector<std::string>{"npc/10005/npc_1.png", "npc/10005/npc_2.png"}));
  EXPECT_EQ(f.parts[1].depth, 2);
  EXPECT_EQ(compose_npc_parts(data(), 10006).missing.size(), 1u);
}

// The pose needs all five items in its clothes_need cell; leaving out 11245 alone makes it
// unavailable.
TEST(Poses, AvailableWithTheWholeSuitOwned) {
  const ShapePose* pose = data().pose(10001);
  ASSERT_NE(pose, nullptr);
  EXPECT_TRUE(pose_available(*pose, {11241, 11242, 11243, 11244, 11245}));
  EXPECT_FALSE(pose_available(*pose, {11241, 11242, 11243, 11244}));
  EXPECT_TRUE(data().is_eyeliner(100001));
  EXPECT_FALSE(data().is_eyeliner(100002));
}

}  // namespace
}  // namespace court::modules::figure
