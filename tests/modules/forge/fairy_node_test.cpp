// The fairy beside a hero: our place shifted by the hero's offsets (the battle ones in
// battle, none without a row), its skin's effect played on it, one fairy a holder.
#include "modules/forge/fairy_node.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "common/data_manager.h"
#include "effect/effect_data_reader.h"
#include "engine/scene.h"
#include "engine/sprite_frames.h"

namespace court::modules::forge {
namespace {

const FairyTables& tables() {
  static const FairyTables t = [] {
    common::DataManager data{common::default_data_dir(), Region::zh_cn};
    auto loaded = load_fairy_tables(data);
    EXPECT_TRUE(loaded.ok()) << loaded.error().format();
    return loaded.ok() ? std::move(loaded).value() : FairyTables{};
  }();
  return t;
}

class FairyNodeTest : public ::testing::Test {
 protected:
  ManualClock clock;
  engine::Scene scene{clock};
  engine::SpriteFrameRegistry frames;
  // No catalogue rows: the skins' effects play rowless.
  effect::EffectDataReader data{{}, {}, {}};
  effect::EffectManager effects{data, "/nonexistent", Region::zh_cn, scene.scheduler(), frames};
  engine::Node holder{"hero_holder"};
};

TEST_F(FairyNodeTest, StandsAtOurPlaceShiftedByTheHerosOffsets) {
  const struct {
    int32_t hero;
    bool battle;
    engine::Vec2 at;
  } cases[] = {
      {20033, false, {-90 + 50, 120 - 170}},
      {20033, true, {-90 + 15, 120 - 50}},
      {20012, true, {-90 - 10, 120}},
      {20050, false, {-90, 120}},  // no row: no shift
      {0, false, {-90, 120}},      // a row of zeros reads like any id
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hero) + (c.battle ? " in battle" : ""));
    auto fairy = FairyNode::place(tables(), holder, 10001, c.hero, c.battle, effects);
    ASSERT_TRUE(fairy.ok()) << fairy.error().message;
    EXPECT_EQ((*fairy)->position(), c.at);
    EXPECT_EQ(holder.children().size(), 1u) << "a second fairy beside one hero";
  }
}

TEST_F(FairyNodeTest, PlaysTheWornSkinsShape) {
  auto fairy = FairyNode::place(tables(), holder, 10008, 20001, false, effects);
  ASSERT_TRUE(fairy.ok());
  EXPECT_EQ((*fairy)->skin(), 10008);
  ASSERT_EQ((*fairy)->children().size(), 1u);
  EXPECT_EQ((*fairy)->children()[0]->name(), "10376_jingyu");
  EXPECT_FALSE(FairyNode::place(tables(), holder, 10009, 20001, false, effects).ok());
}

}  // namespace
}  // namespace court::modules::forge
