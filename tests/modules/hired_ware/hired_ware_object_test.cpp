// The artifact's figure: back effects, the placeholder figure, front effects, the
// skin's scale, and a change of skin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/clock.h"
#include "common/data_manager.h"
#include "effect/effect_data_reader.h"
#include "effect/effect_manager.h"
#include "engine/scene.h"
#include "engine/sprite_frames.h"
#include "modules/hired_ware/hired_ware_object.h"
#include "modules/shipped_tables.h"

namespace court::modules::hired_ware {
namespace {

// Builds the artifact's figure from the shipped skins and looks at it twice: first as a list of
// layers, then as a tree of nodes with effects playing in it. Creation settles the layers and the
// three groups, but effects appear only after play_effects is called with a manager. Wearing
// another skin changes the figure's frame and clears the effects of the skin before it. The tables
// are loaded through the shared test helper, and the expected ids are those of the shipped skins.
const HiredWareTables& tables() { return rules_test::shipped_tables<HiredWareTables>(); }

using Kind = ObjectLayer::Kind;

TEST(HiredWareObject, LayersRunBackEffectsFigureFrontEffects) {
  struct Case {
    int32_t skin;
    std::vector<ObjectLayer> layers;
  };
  // One skin without effects, one with a front effect only, and one with both. A layer with depth
  // 0 goes before the figure in the list and one with 3000 after it, while the figure itself
  // carries depth 0.
  const Case cases[] = {
      {10001, {{Kind::figure, "hired_ware_40001", 0}}},
      {10005, {{Kind::figure, "hired_ware_40005", 0}, {Kind::effect, "20049_yuqi_mengbishenghua", 3000}}},
      // Written front first: the depth, not the order, puts the back effect behind.
      {10009,
       {{Kind::effect, "50055_yuqi_shiwaiyuanjinghou", 0},
        {Kind::figure, "hired_ware_40009", 0},
        {Kind::effect, "50055_yuqi_shiwaiyuanjingqian", 3000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    auto object = HiredWareObject::create(tables(), c.skin);
    // Creation returns a result, so it must be known to have worked before the object inside is
    // used.
    ASSERT_TRUE(object.ok()) << object.error().message;
    EXPECT_EQ((*object)->layers(), c.layers);
    // The frame number is the skin id plus 30000: skin 10005 shows hired_ware_40005.
    EXPECT_EQ((*object)->figure().frame(), "hired_ware_" + std::to_string(c.skin + 30000));
    EXPECT_DOUBLE_EQ((*object)->scale_x(), 1.0);
    const auto& children = (*object)->children();
    // The three groups are there even for skin 10001, which has no effects, so effects have a
    // fixed place to go. The count must hold before the children are indexed.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->name(), "back");
    EXPECT_EQ(children[1]->name(), "figure");
    EXPECT_EQ(children[2]->name(), "front");
  }
  // A skin id that the table lacks gives an error and no object.
  EXPECT_FALSE(HiredWareObject::create(tables(), 10012).ok());
}

TEST(HiredWareObject, EffectsPlayInTheirGroupsAndGoWithTheSkin) {
  // Declaration order matters here: locals are destroyed in reverse, so the object goes before the
  // effect manager, and the manager before the scene, the frames and the reader it was given.
  ManualClock clock;
  engine::Scene scene{clock};
  engine::SpriteFrameRegistry frames;
  // No catalogue rows: skin effects play rowless, with the shared settings.
  effect::EffectDataReader data({}, {}, {});
  // The directory does not exist, so the test cannot depend on effect files. Playing still has to
  // succeed.
  effect::EffectManager effects(data, "/nonexistent", Region::zh_cn, scene.scheduler(), frames);
  auto object = HiredWareObject::create(tables(), 10009);
  ASSERT_TRUE(object.ok());
  ASSERT_TRUE((*object)->play_effects(effects).ok());
  // Each group must hold exactly its own effect. The sizes are asserted because the first child is
  // read next.
  ASSERT_EQ((*object)->back().children().size(), 1u);
  ASSERT_EQ((*object)->front().children().size(), 1u);
  EXPECT_EQ((*object)->back().children()[0]->name(), "50055_yuqi_shiwaiyuanjinghou");
  EXPECT_EQ((*object)->front().children()[0]->name(), "50055_yuqi_shiwaiyuanjingqian");
  // The manager is not passed again: the change of skin clears both groups by itself. Without
  // that, the effects of 10009 would stay around the figure of 10002.
  ASSERT_TRUE((*object)->wear(tables(), 10002).ok());
  EXPECT_TRUE((*object)->back().children().empty());
  EXPECT_TRUE((*object)->front().children().empty());
  EXPECT_EQ((*object)->figure().frame(), "hired_ware_40002");
}

}  // namespace
}  // namespace court::modules::hired_ware
