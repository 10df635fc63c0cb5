// The world channel in the service's SQLite file (table world_chat, made by
// ServiceStore's schema), shared by every service over the same file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/sqlite_db.h"
#include "service/game_service.h"

namespace court::localservice {

class ChatStore {
 public:
  explicit ChatStore(platform::SqliteDb& db) : db_(&db) {}

  // Stores a line; returns its id (ascending in the order said).
  Result<int64_t> add(int64_t role_id, std::string_view sender, std::string_view text, int64_t voice_ms,
                      int64_t unix_seconds);
  // Lines with ids above `after`, oldest first, at most `limit`.
  Result<std::vector<service::WorldChatLine>> since(int64_t after, int64_t limit);
  // The newest line's id (0: none).
  Result<int64_t> newest_id();

 private:
  platform::SqliteDb* db_;
};

}  // namespace court::localservice
