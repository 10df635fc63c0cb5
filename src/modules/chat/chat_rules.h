// The world channel's rules, shared by the client and the service: what a text line
// and a voice clip must be.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace court::modules::chat {

struct ChatConstants {
  static constexpr int kMaxTextChars = 60;
  // Voice clips: 16 kHz mono 16-bit PCM, 1 to 15 s.
  static constexpr int64_t kSampleRate = 16000;
  static constexpr int64_t kBytesPerSample = 2;
  static constexpr int64_t kMinVoiceMs = 1000;
  static constexpr int64_t kMaxVoiceMs = 15000;
};

// Why a text line may not be said (empty, over 60 characters, not UTF-8, a control
// character), or nullopt when it may.
std::optional<std::string> text_line_fault(std::string_view text);

// The length of a clip of `bytes` PCM bytes, or why it is refused (an odd byte count,
// under 1 s, over 15 s). Judged on the bytes alone.
struct ClipLength {
  int64_t ms = 0;
  std::optional<std::string> fault;
};
ClipLength voice_clip_length(size_t bytes);

// The whole seconds shown for a clip (rounded, 1 at least).
int64_t shown_seconds(int64_t voice_ms);

}  // namespace court::modules::chat
