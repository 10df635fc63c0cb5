// Frame animation on the scheduler's frame updates.
#include "engine/frame_animation.h"

#include <algorithm>

namespace court::engine {

// Playback derives the frame to show from the time elapsed since play(), so late updates skip
// frames instead of slowing the animation. play() drops any earlier update before registering its
// own, and each update either changes the image or ends the run.
FrameAnimation::FrameAnimation(Scheduler& scheduler, GUIImage& image, FrameAnimationSpec spec)
    : scheduler_(scheduler), image_(image), spec_(std::move(spec)) {
  spec_.fps = std::max(1, spec_.fps);
  spec_.plays = std::max(0, spec_.plays);
}

FrameAnimation::~FrameAnimation() { stop(); }

int64_t FrameAnimation::length_ms() const {
  if (spec_.duration_ms > 0) return spec_.duration_ms;
  if (spec_.plays == 0) return -1;
  // The last frame shows for its full time before the end.
  int64_t frames = static_cast<int64_t>(spec_.frames.size()) * spec_.plays;
  // Rounded up to a whole millisecond: 5 frames at 24 fps take 208.33 ms, giving 209.
  return (frames * 1000 + spec_.fps - 1) / spec_.fps;
}

void FrameAnimation::play() {
  stop();
  ended_ = false;
  index_ = 0;
  start_ms_ = scheduler_.now_ms();
  if (!spec_.frames.empty()) image_.set_frame(spec_.frames.front());
  update_ = scheduler_.on_update([this](int64_t) { update(); });
}

void FrameAnimation::stop() {
  if (update_ != 0) scheduler_.cancel(update_);
  update_ = 0;
}

void FrameAnimation::update() {
  const int64_t elapsed = scheduler_.now_ms() - start_ms_;
  const int64_t length = length_ms();
  if (spec_.frames.empty() || (length >= 0 && elapsed >= length)) {
    // Cancelled before the callback runs, so a play() made from inside it keeps its new update.
    stop();
    ended_ = true;
    if (on_end_) {
      auto fn = on_end_;  // the callback may destroy this animation
      fn();
    }
    return;
  }
  // At 24 fps, 250 ms gives step 6, which is index 2 in a list of 4 frames.
  const int64_t step = elapsed * spec_.fps / 1000;
  const size_t index = static_cast<size_t>(step % static_cast<int64_t>(spec_.frames.size()));
  if (index != index_) {
    index_ = index;
    image_.set_frame(spec_.frames[index_]);
  }
}

}  // namespace court::engine
