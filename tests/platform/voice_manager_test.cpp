// Voice recording on the scheduler clock: its length, its samples from the source,
// the stop at 15 s, a cancel, and a second start refused while one runs.
#include "platform/voice_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/clock.h"

namespace court::platform {
namespace {

// Tests voice recording without a microphone or real waiting: the recorder runs on a Scheduler fed
// by a ManualClock, so a recording lasts as long as run_for() lets time pass. CountingSource
// supplies samples of known values, which makes sign and byte order visible in the clip. A
// recording ends in one of three ways: stop() returns the clip, the time limit hands it to the
// callback given to start(), and cancel() drops it.
class CountingSource final : public PcmSource {
 public:
  void read(int16_t* out, size_t count) override {
    // next_ carries on from call to call, so the samples run -2, -1, 0, 1 and so on however the
    // reads are split up.
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(next_++ - 2);
  }

 private:
  int next_ = 0;
};

struct VoiceTest : ::testing::Test {
  ManualClock clock{0, 0};
  engine::Scheduler scheduler{clock};
  // Ticks after every 10 ms, so work due on the way is done in its turn. A length that is no
  // multiple of 10 is rounded up: 25 runs for 30.
  void run_for(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 10) {
      clock.advance_ms(10);
      scheduler.tick();
    }
  }
};

TEST_F(VoiceTest, ARecordingLastsWhatTheClockSaysAndHoldsSilenceByDefault) {
  VoiceManager voice(scheduler);
  EXPECT_FALSE(voice.stop().has_value()) << "nothing runs";
  ASSERT_TRUE(voice.start(nullptr));
  EXPECT_FALSE(voice.start(nullptr)) << "one at a time";
  run_for(2500);
  EXPECT_EQ(voice.elapsed_ms(), 2500);
  auto clip = voice.stop();
  ASSERT_TRUE(clip.has_value());
  EXPECT_EQ(clip->ms, 2500);
  // 2500 ms of 16 samples each, at 2 bytes a sample, are 80000 bytes.
  EXPECT_EQ(clip->pcm.size(), 2500u * 16 * 2);
  EXPECT_EQ(clip->pcm.find_first_not_of('\0'), std::string::npos);
  EXPECT_FALSE(voice.recording());
}

TEST_F(VoiceTest, SamplesComeFromTheSourceLittleEndian) {
  CountingSource source;
  VoiceManager voice(scheduler, &source);
  ASSERT_TRUE(voice.start(nullptr));
  run_for(1000);
  auto clip = voice.stop();
  ASSERT_TRUE(clip.has_value());
  // -2, -1, 0, 1 as 16-bit little-endian.
  EXPECT_EQ(clip->pcm.substr(0, 8), std::string("\xfe\xff\xff\xff\x00\x00\x01\x00", 8));
}

TEST_F(VoiceTest, AtFifteenSecondsItStopsByItselfAndACancelDropsIt) {
  VoiceManager voice(scheduler);
  std::optional<VoiceClip> at_limit;
  ASSERT_TRUE(voice.start([&](VoiceClip c) { at_limit = std::move(c); }));
  // Runs half a second past the limit; the clip still has to measure kMaxMs, without the time
  // after it.
  run_for(VoiceManager::kMaxMs + 500);
  ASSERT_TRUE(at_limit.has_value());
  EXPECT_EQ(at_limit->ms, VoiceManager::kMaxMs);
  EXPECT_FALSE(voice.recording());
  // Emptied so that a clip found after the cancel could come from the second recording alone.
  at_limit.reset();
  ASSERT_TRUE(voice.start([&](VoiceClip c) { at_limit = std::move(c); }));
  run_for(1000);
  voice.cancel();
  // Long enough to pass the moment at which the cancelled recording would have reached its limit.
  run_for(VoiceManager::kMaxMs);
  EXPECT_FALSE(at_limit.has_value()) << "a cancelled recording sends nothing";
  EXPECT_FALSE(voice.stop().has_value());
}

}  // namespace
}  // namespace court::platform
