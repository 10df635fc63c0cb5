// The role's celestial pieces, its rings' skins and skills, and its artifact with the
// wash in the service's file (the tables of step_gear).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.h"
#include "modules/hired_ware/hired_ware_rules.h"
#include "platform/sqlite_db.h"
#include "service/game_service.h"

namespace court::localservice {

// The ring's skin and skills as stored beside its forge piece.
struct RingLook {
  int32_t skin = 0;  // 0: none stored (a ring read so wears the first skin)
  std::vector<service::FairySkill> skills;  // in the order the families opened
};

// No transactions: a handler wraps the writes of one request in one.
class GearStore {
 public:
  explicit GearStore(platform::SqliteDb& db) : db_(&db) {}

  Result<std::vector<service::CelestialPiece>> celestial(int64_t role_id);  // ascending numbers
  // Stores `piece` under the role's next number (its own number is ignored); the number.
  Result<int32_t> add_celestial(int64_t role_id, service::CelestialPiece piece);
  // Writes a held piece's state (its number names it).
  Status put_celestial(int64_t role_id, const service::CelestialPiece& piece);
  Status remove_celestial(int64_t role_id, int32_t number);

  Result<RingLook> ring(int64_t role_id, int32_t number);
  Status put_ring(int64_t role_id, int32_t number, const RingLook& look);
  Status remove_ring(int64_t role_id, int32_t number);

  // None until the artifact is made.
  Result<std::optional<modules::hired_ware::Artifact>> artifact(int64_t role_id);
  Status put_artifact(int64_t role_id, const modules::hired_ware::Artifact& a);

 private:
  platform::SqliteDb* db_;
};

// Whether an item id is a celestial piece id: such ids hold no balance, they are pieces.
bool is_celestial_item(int32_t item_id);

// The one way celestial pieces come from an item list: `count` (0-9999) new pieces of
// the id at star 1, not worn, their quality and extras left to draw (quality 0). The
// credit has no random source: the gear section draws them from the service's before
// any request of it reads the pieces.
Status credit_celestial(platform::SqliteDb& db, int64_t role_id, int32_t id, int64_t count);

}  // namespace court::localservice
