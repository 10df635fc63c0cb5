// Frame animation: an image stepping through sprite frames at a frame rate, a number
// of plays (0: looping), an optional fixed playing time, and a callback at its end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scheduler.h"
#include "engine/widgets.h"

namespace court::engine {

struct FrameAnimationSpec {
  std::vector<std::string> frames;  // flat frame names, in playing order
  int fps = 24;                     // frames per second, at least 1
  int plays = 1;                    // times through the frames; 0 loops
  // When > 0: the playing time in ms, looping the frames until it has passed (the
  // plays then count for nothing).
  int64_t duration_ms = 0;
};

// Shows frame i of its frame list on its image from the moment play() is called, on the
// scheduler's frame updates (time read from the scheduler's clock, so a test steps
// a ManualClock and ticks). Cancels its update when it ends, stops or goes.
class FrameAnimation {
 public:
  // `image` and `scheduler` must outlive the animation.
  FrameAnimation(Scheduler& scheduler, GUIImage& image, FrameAnimationSpec spec);
  ~FrameAnimation();
  FrameAnimation(const FrameAnimation&) = delete;
  FrameAnimation& operator=(const FrameAnimation&) = delete;

  // Runs once when the animation ends by itself (not on stop()); it may destroy the
  // animation.
  void on_end(std::function<void()> fn) { on_end_ = std::move(fn); }
  // Shows the first frame and starts. An empty frame list ends on the next update.
  void play();
  void stop();

  bool playing() const { return update_ != 0; }
  bool ended() const { return ended_; }
  // The index into the frames now shown.
  size_t frame_index() const { return index_; }
  const FrameAnimationSpec& spec() const { return spec_; }
  // The whole playing time in ms; -1 when it loops for ever.
  int64_t length_ms() const;

 private:
  void update();

  Scheduler& scheduler_;
  GUIImage& image_;
  FrameAnimationSpec spec_;
  std::function<void()> on_end_;
  TimerId update_ = 0;
  int64_t start_ms_ = 0;
  size_t index_ = 0;
  bool ended_ = false;
};

}  // namespace court::engine
