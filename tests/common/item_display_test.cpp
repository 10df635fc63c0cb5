// The item look: the features' sources in order, then the stand-in.
#include "common/item_display.h"

#include <gtest/gtest.h>

namespace court::common {
namespace {

// Asks an ItemDisplay for looks before and after sources are added. Sources are tried in the order
// added, and one that returns nullopt passes the id on.
TEST(ItemDisplay, SourcesDescribeTheirIdsAndTheStandInTheRest) {
  ItemDisplay display;
  EXPECT_EQ(display.look(11005).icon, "item_11005");
  display.add_source([](int32_t id) -> std::optional<ItemLook> {
    if (id < 10001 || id > 99999) return std::nullopt;
    return ItemLook{"fashion_" + std::to_string(id), "garment"};
  });
  display.add_source([](int32_t id) -> std::optional<ItemLook> { return ItemLook{"late", std::to_string(id)}; });
  EXPECT_EQ(display.look(10001).icon, "fashion_10001") << "the first source that describes the id";
  EXPECT_EQ(display.look(10001).name, "garment");
  // 5 lies below 10001, so the first source declines and the second answers.
  EXPECT_EQ(display.look(5).icon, "late");
}

}  // namespace
}  // namespace court::common
