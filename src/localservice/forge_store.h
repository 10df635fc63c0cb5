// The role's equipment pieces in the service's file (table role_eqm_pieces; the
// numbers given so far in role_eqm_numbers, so a number is never given twice).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "platform/sqlite_db.h"
#include "service/game_service.h"

namespace court::localservice {

// No transactions: a handler wraps the writes of one request in one.
class ForgeStore {
 public:
  explicit ForgeStore(platform::SqliteDb& db) : db_(&db) {}

  Result<std::vector<service::EqmPiece>> pieces(int64_t role_id);  // ascending numbers
  Result<std::optional<service::EqmPiece>> piece(int64_t role_id, int32_t number);
  // Stores `piece` under the role's next number (its own number is ignored); the number.
  Result<int32_t> add(int64_t role_id, service::EqmPiece piece);
  // Writes a held piece's state (its number names it).
  Status put(int64_t role_id, const service::EqmPiece& piece);
  Status remove(int64_t role_id, int32_t number);

 private:
  platform::SqliteDb* db_;
};

// Whether an item id is an equipment id: such ids hold no balance, they are pieces.
bool is_equipment_item(int32_t item_id);

// The one way pieces come from an item list: `count` (0-9999) new pieces of an
// equipment id at its entry quality (the ring at fairy level 0), level 0, unblessed,
// not worn. Sums elsewhere in the list are the caller's.
Status credit_pieces(platform::SqliteDb& db, int64_t role_id, int32_t id, int64_t count);

}  // namespace court::localservice
