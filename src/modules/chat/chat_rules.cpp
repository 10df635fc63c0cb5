// The world channel's rules for text lines and voice clips.
#include "modules/chat/chat_rules.h"

#include <algorithm>

#include "base/utf8.h"

namespace court::modules::chat {

// Judges a text line or a voice clip against the channel's limits. text_line_fault() returns the
// first fault as a sentence to show, or nothing when the line passes; UTF-8 validity is tested
// ahead of the steps that read the text as characters. voice_clip_length() turns a byte count into
// milliseconds or a fault, and shown_seconds() rounds such a length for display.
std::optional<std::string> text_line_fault(std::string_view text) {
  if (text.empty()) return "a line holds 1 character or more";
  if (!utf8::valid(text)) return "a line must be valid UTF-8";
  if (utf8::first_invalid_or_c1(text)) return "a line may not hold a control character";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return "a line may not hold a control character";
  }
  if (utf8::length(text) > static_cast<size_t>(ChatConstants::kMaxTextChars)) {
    return "a line holds at most " + std::to_string(ChatConstants::kMaxTextChars) + " characters";
  }
  return std::nullopt;
}

ClipLength voice_clip_length(size_t bytes) {
  const int64_t per_second = ChatConstants::kSampleRate * ChatConstants::kBytesPerSample;
  if (bytes % ChatConstants::kBytesPerSample != 0) return {0, "a clip holds whole 16-bit samples"};
  // Compared in bytes, so a huge count cannot overflow the milliseconds.
  if (bytes < static_cast<size_t>(per_second * ChatConstants::kMinVoiceMs / 1000)) return {0, "a clip lasts 1 s or more"};
  // Both limits are inclusive: a clip of exactly the least or the greatest size passes.
  if (bytes > static_cast<size_t>(per_second * ChatConstants::kMaxVoiceMs / 1000)) return {0, "a clip lasts 15 s at most"};
  return {static_cast<int64_t>(bytes) * 1000 / per_second, std::nullopt};
}

// Rounds to the nearest second, but never below 1: 1499 gives 1, 1500 gives 2, 400 gives 1.
int64_t shown_seconds(int64_t voice_ms) { return std::max<int64_t>(1, (voice_ms + 500) / 1000); }

}  // namespace court::modules::chat
