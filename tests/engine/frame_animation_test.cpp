// Frame animation on a stepped clock: frames by rate, plays, looping, a fixed
// playing time, the end callback.
#include "engine/frame_animation.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "engine/scene.h"

namespace court::engine {
namespace {

struct AnimFixture : ::testing::Test {
  ManualClock clock;
  Scheduler scheduler{clock};
  GUIImage image{"fx"};
  int ends = 0;

  // Steps the clock by `ms` in 16 ms frames and ticks each.
  void run(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 16) {
      clock.advance_ms(16);
      scheduler.tick();
    }
  }
};

TEST_F(AnimFixture, PlaysEachFrameAtItsRateAndEnds) {
  struct Case {
    const char* what;
    int fps, plays;
    int64_t duration, run_ms;
    bool ended;
    const char* frame;
  } cases[] = {
      {"first frame at once", 10, 1, 0, 0, false, "f1"},
      {"second after 100 ms", 10, 1, 0, 112, false, "f2"},
      {"one play of three frames ends after 300 ms", 10, 1, 0, 320, true, "f3"},
      {"two plays: the second round", 10, 2, 0, 416, false, "f2"},
      {"looping never ends", 10, 0, 0, 10000, false, nullptr},
      {"a playing time loops until it passes", 10, 1, 500, 480, false, "f2"},
      {"and then ends", 10, 1, 500, 512, true, nullptr},
      {"a faster rate", 30, 1, 0, 48, false, "f2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ends = 0;
    FrameAnimation anim(scheduler, image, {{"f1", "f2", "f3"}, c.fps, c.plays, c.duration});
    anim.on_end([this] { ++ends; });
    anim.play();
    run(c.run_ms);
    EXPECT_EQ(anim.ended(), c.ended);
    EXPECT_EQ(ends, c.ended ? 1 : 0);
    if (c.frame) {
      EXPECT_EQ(image.frame(), c.frame);
    }
  }
}

TEST_F(AnimFixture, LengthAndStop) {
  FrameAnimation anim(scheduler, image, {{"a", "b", "c", "d"}, 24, 2, 0});
  EXPECT_EQ(anim.length_ms(), 334);  // 8 frames at 24 per second, rounded up
  anim.play();
  EXPECT_TRUE(anim.playing());
  anim.stop();
  run(1000);
  EXPECT_FALSE(anim.ended()) << "a stopped animation does not end by itself";
  EXPECT_EQ(FrameAnimation(scheduler, image, {{"a"}, 24, 0, 0}).length_ms(), -1);
}

TEST_F(AnimFixture, TheEndCallbackMayDestroyTheAnimation) {
  auto anim = std::make_unique<FrameAnimation>(scheduler, image, FrameAnimationSpec{{"a"}, 10, 1, 0});
  anim->on_end([&] { anim.reset(); });
  anim->play();
  run(200);
  EXPECT_EQ(anim, nullptr);
}

}  // namespace
}  // namespace court::engine

namespace court::engine {
namespace {

// A node that plays as long as it lives, as an effect does.
struct PlayingNode : GUIImage {
  PlayingNode(Scheduler& s) : GUIImage("playing"), animation(s, *this, {{"a", "b"}, 24, 0, 0}) { animation.play(); }
  FrameAnimation animation;
};

TEST(FrameAnimationInAScene, TheSceneGoesWithAnAnimationStillPlaying) {
  ManualClock clock;
  {
    Scene scene(clock);
    scene.add(std::make_shared<PlayingNode>(scene.scheduler()));
    clock.advance_ms(16);
    scene.scheduler().tick();
  }  // the tree cancels its timers while the scheduler still stands (the sanitizer build sees it)
  SUCCEED();
}

}  // namespace
}  // namespace court::engine
