// The stand-in phone and mailbox: where the game service's verification codes go.
// Its own SQLite file beside the service's, owner-only; the player reads it through
// `court outbox` (its screen) and scripts through the `code` step. Never a log.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/sqlite_db.h"

namespace court::platform {

// One message as it reached the phone or the mailbox.
struct OutboxMessage {
  std::string destination;  // the phone number or e-mail address
  std::string purpose;      // what the code is for: reset_password, bind_phone, ...
  std::string code;
  int64_t sent = 0;         // unix seconds
  int64_t expires = 0;      // unix seconds; the message is dropped after it
};

class Outbox {
 public:
  static constexpr std::string_view kFileName = "outbox.sqlite";

  // Opens (and creates, mode 0600) the outbox file.
  static Result<std::unique_ptr<Outbox>> open(const std::string& path);

  Status send(const OutboxMessage& message);
  // The live messages to `destination` at `now`, newest first.
  Result<std::vector<OutboxMessage>> messages(std::string_view destination, int64_t now);
  // The code of the newest live message to `destination`, if any.
  Result<std::optional<std::string>> newest_code(std::string_view destination, int64_t now);

 private:
  explicit Outbox(std::unique_ptr<SqliteDb> db) : db_(std::move(db)) {}
  std::unique_ptr<SqliteDb> db_;
};

// The outbox file that belongs with a service file: beside it.
std::string outbox_path_for(const std::string& service_file);

}  // namespace court::platform
