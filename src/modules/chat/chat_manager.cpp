// The world channel's lines held by the client.
#include "modules/chat/chat_manager.h"

#include <utility>

namespace court::modules::chat {

void ChatManager::add(ChatLine line) {
  if (!world_.empty() && line.id <= world_.back().id) return;
  world_.push_back(std::move(line));
  while (world_.size() > kKept) world_.pop_front();
  listeners_.notify(world_.back());
}

}  // namespace court::modules::chat
