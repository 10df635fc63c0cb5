// Voice recording on the scheduler clock from an injected sample source.
#include "platform/voice_manager.h"

#include <algorithm>
#include <vector>

namespace court::platform {

// Times a recording and fetches its samples when it ends. start() notes the clock and sets a limit
// timer; stop() reads as many samples from the source as the elapsed time calls for. A recording
// counts as running while started_ms_ is set. The timer's handler holds a pointer to the manager,
// so the destructor cancels it.
void SilenceSource::read(int16_t* out, size_t count) { std::fill(out, out + count, int16_t{0}); }

VoiceManager::VoiceManager(engine::Scheduler& scheduler, PcmSource* source)
    : scheduler_(scheduler), source_(source ? source : &silence_) {}

VoiceManager::~VoiceManager() { cancel(); }

bool VoiceManager::start(std::function<void(VoiceClip)> at_limit) {
  if (recording()) return false;
  started_ms_ = scheduler_.now_ms();
  at_limit_ = std::move(at_limit);
  limit_timer_ = scheduler_.after(kMaxMs, [this] {
    // Cleared first, as this timer has already fired and stop() would otherwise cancel it.
    limit_timer_ = {};
    auto clip = stop();
    // The handler may start the next recording: it runs once this one is over.
    auto done = std::move(at_limit_);
    if (clip && done) done(std::move(*clip));
  });
  return true;
}

int64_t VoiceManager::elapsed_ms() const {
  return started_ms_ ? std::min(kMaxMs, scheduler_.now_ms() - *started_ms_) : 0;
}

std::optional<VoiceClip> VoiceManager::stop() {
  if (!recording()) return std::nullopt;
  VoiceClip clip;
  clip.ms = elapsed_ms();
  // 250 ms gives 4000 samples, or 8000 bytes; the 15000 ms limit gives 240000 samples.
  std::vector<int16_t> samples(static_cast<size_t>(clip.ms * kSampleRate / 1000));
  source_->read(samples.data(), samples.size());
  clip.pcm.resize(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    const auto v = static_cast<uint16_t>(samples[i]);
    clip.pcm[2 * i] = static_cast<char>(v & 0xff);
    clip.pcm[2 * i + 1] = static_cast<char>(v >> 8);
  }
  started_ms_.reset();
  if (limit_timer_) scheduler_.cancel(limit_timer_);
  limit_timer_ = {};
  return clip;
}

void VoiceManager::cancel() {
  started_ms_.reset();
  if (limit_timer_) scheduler_.cancel(limit_timer_);
  limit_timer_ = {};
  at_limit_ = nullptr;
}

}  // namespace court::platform
