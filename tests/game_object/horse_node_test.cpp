// Mounts: looked up in the mount hints (shipped empty: default format, one sheet),
// and as hints would list them; keys that could make a path elsewhere are refused.
#include "game_object/horse_node.h"

#include <gtest/gtest.h>

namespace court::game_object {
namespace {

TEST(HorseNode, FollowsTheMountHints) {
  effect::TextureHints mounts;
  mounts.rgba8888.insert("golden_horse");
  mounts.sheets["golden_horse"] = 3;
  effect::EffectDataReader data({}, {}, mounts);
  struct Case {
    const char* key;
    engine::PixelFormat format;
    size_t sheets;
  } cases[] = {
      {"white_horse", engine::PixelFormat::RGBA4444, 1},
      {"golden_horse", engine::PixelFormat::RGBA8888, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto node = HorseNode::create(data, c.key);
    ASSERT_TRUE(node.ok()) << node.error().format();
    EXPECT_EQ((*node)->name(), c.key);
    EXPECT_EQ((*node)->look().format, c.format);
    ASSERT_EQ((*node)->look().sheets.size(), c.sheets);
    EXPECT_EQ((*node)->look().sheets.back(),
              std::string("res/horse/") + c.key + (c.sheets == 1 ? "" : "_" + std::to_string(c.sheets)) + ".png");
  }
  for (const char* bad : {"", "White", "../x", "a/b", "a.png"}) EXPECT_FALSE(HorseNode::create(data, bad).ok()) << bad;
}

}  // namespace
}  // namespace court::game_object
