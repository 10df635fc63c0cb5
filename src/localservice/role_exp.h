// The service's rule for role experience: what each level needs, how a grant raises
// levels, and the grant written to the store inside the caller's transaction.
#pragma once

#include <cstdint>
#include <optional>

#include "base/result.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

// The highest level: experience stops there at the level's need.
inline constexpr int kTopLevel = 100;

// The experience level `level` needs to pass to the next: 900 * level^2 + 100
// (level 1: 1,000; level 100: 9,000,100, so both numbers of "a/b" stay within 7 digits).
int64_t level_need(int level);

struct ExpLevel {
  int level = 1;
  int64_t exp = 0;  // within the level
  bool operator==(const ExpLevel&) const = default;
};

// `now` after gaining `gain` (0 or more): each full need passes a level, up to
// kTopLevel, where the experience stays at the need. A level above the top reads as
// the top; experience past what a level holds (an older file's) is carried on too.
ExpLevel grow(ExpLevel now, int64_t gain);

// `now` with its experience held within what its level holds (below the top: less
// than the need; at the top: the need at most), its level kept as it is.
ExpLevel settle(ExpLevel now);

// Adds `gain` to the role's experience in `db`, raising its level, inside a transaction
// the caller holds. The role before and after; nullopt: no such role.
struct ExpGrant {
  ExpLevel before;
  ExpLevel after;
};
Result<std::optional<ExpGrant>> add_experience(platform::SqliteDb& db, int64_t role_id, int64_t gain);

}  // namespace court::localservice
