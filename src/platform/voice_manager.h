// Voice recording for the world channel's voice messages: a stand-in microphone (an
// injected source of samples, silence by default) recorded on the scheduler clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/scheduler.h"

namespace court::platform {

// A microphone: 16 kHz mono 16-bit samples, read as a recording ends.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Writes the next `count` samples.
  virtual void read(int16_t* out, size_t count) = 0;
};

// What a stand-in device hears: nothing.
class SilenceSource final : public PcmSource {
 public:
  void read(int16_t* out, size_t count) override;
};

// A finished recording: its samples as little-endian bytes and its length.
struct VoiceClip {
  std::string pcm;
  int64_t ms = 0;
};

class VoiceManager {
 public:
  static constexpr int64_t kSampleRate = 16000;
  static constexpr int64_t kMaxMs = 15000;  // a recording stops by itself here

  // `source` must outlive the manager; null records silence.
  explicit VoiceManager(engine::Scheduler& scheduler, PcmSource* source = nullptr);
  ~VoiceManager();
  VoiceManager(const VoiceManager&) = delete;
  VoiceManager& operator=(const VoiceManager&) = delete;

  void set_source(PcmSource* source) { source_ = source ? source : &silence_; }

  // Starts a recording; false (and nothing changes) while one runs. At kMaxMs the
  // recording stops by itself and `at_limit` gets the clip.
  bool start(std::function<void(VoiceClip)> at_limit);
  bool recording() const { return started_ms_.has_value(); }
  int64_t elapsed_ms() const;
  // Ends the recording and returns what it holds (nullopt when none ran).
  std::optional<VoiceClip> stop();
  // Ends the recording and drops it.
  void cancel();

 private:
  engine::Scheduler& scheduler_;
  SilenceSource silence_;
  PcmSource* source_;
  std::optional<int64_t> started_ms_;
  engine::TimerId limit_timer_{};
  std::function<void(VoiceClip)> at_limit_;
};

}  // namespace court::platform
