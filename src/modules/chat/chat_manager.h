// ChatManager: the world channel's newest lines as the client holds them, fed by the
// service's notices, heard by the mini chat.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "common/listeners.h"

namespace court::modules::chat {

// One line of the world channel. `sender` and `text` are player-made: shown as
// plain text only.
struct ChatLine {
  int64_t id = 0;
  std::string sender;
  std::string text;      // empty for a voice clip
  int64_t voice_ms = 0;  // a voice clip's length; 0 for a text line
  int64_t unix_seconds = 0;
  bool is_voice() const { return voice_ms > 0; }
};

class ChatManager {
 public:
  // How many lines the client keeps (more than the mini chat can show).
  static constexpr size_t kKept = 50;

  // Adds a line; one whose id is not newer than the newest held is a repeat and dropped.
  // Listeners hear each added line.
  void add(ChatLine line);
  // Oldest first.
  const std::deque<ChatLine>& world() const { return world_; }
  void clear() { world_.clear(); }

  int subscribe(std::function<void(const ChatLine&)> listener) { return listeners_.add(std::move(listener)); }
  void unsubscribe(int handle) { listeners_.remove(handle); }

 private:
  std::deque<ChatLine> world_;
  common::Listeners<const ChatLine&> listeners_;
};

}  // namespace court::modules::chat
