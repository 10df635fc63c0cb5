// The id rules of wearable items, as a table of ids and what their digits say.
#include "common/wearable_id.h"

#include <gtest/gtest.h>

#include <optional>

namespace court::common {
namespace {

TEST(WearableId, GroupsByRange) {
  struct Case {
    int64_t id;
    WearableGroup group;
  };
  const Case cases[] = {
      {0, WearableGroup::none},           {-5, WearableGroup::none},
      {1, WearableGroup::shape_only},     {7, WearableGroup::shape_only},
      {8001, WearableGroup::shape_only},  {10000, WearableGroup::shape_only},
      {10001, WearableGroup::garment},    {99999, WearableGroup::garment},
      {100000, WearableGroup::makeup},    {999918, WearableGroup::makeup},
      {999999, WearableGroup::makeup},    {1000000, WearableGroup::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(wearable_group(c.id), c.group);
  }
}

TEST(WearableId, DecodesPartTypeSexFamilyAndTwin) {
  struct Case {
    int64_t id;
    std::optional<WearableCode> code;
  };
  using G = WearableGroup;
  const Case cases[] = {
      // Garments: last digit the part type, family parity the sex.
      {10001, WearableCode{G::garment, 1, kSexFemale, 1000, 10011}},
      {10011, WearableCode{G::garment, 1, kSexMale, 1001, 10001}},
      {10004, WearableCode{G::garment, 4, kSexFemale, 1000, 10014}},  // clothes
      {10006, WearableCode{G::garment, 6, kSexFemale, 1000, 10016}},
      {11244, WearableCode{G::garment, 4, kSexFemale, 1124, 11254}},
      {10218, WearableCode{G::garment, 8, kSexMale, 1021, 10208}},
      // Makeup: slot digit through the box order, tens digit the sex.
      {100001, WearableCode{G::makeup, 10, kSexFemale, 1000, 100011}},
      {110004, WearableCode{G::makeup, 9, kSexFemale, 1100, 110014}},  // foundation
      {120004, WearableCode{G::makeup, 9, kSexFemale, 1200, 120014}},
      {100503, WearableCode{G::makeup, 12, kSexFemale, 1005, 100513}},
      {170618, WearableCode{G::makeup, 16, kSexMale, 1706, 170608}},
      {999918, WearableCode{G::makeup, 16, kSexMale, 9999, 999908}},
      // Digits that name no part type, shape-only ids and ids outside every range.
      {10010, std::nullopt},
      {10009, std::nullopt},
      {100009, std::nullopt},
      {100000, std::nullopt},
      {100021, std::nullopt},
      {7, std::nullopt},
      {8001, std::nullopt},
      {0, std::nullopt},
      {1000001, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(decode_wearable(c.id), c.code);
  }
}

TEST(WearableId, MakeupSlotsFollowTheBoxOrder) {
  const int expected[] = {10, 11, 12, 9, 13, 14, 15, 16};
  for (int d = 1; d <= 8; ++d) {
    SCOPED_TRACE(d);
    auto code = decode_wearable(100000 + d);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->part_type, expected[d - 1]);
  }
}

}  // namespace
}  // namespace court::common
