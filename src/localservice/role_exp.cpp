// Role experience: the level need rule and grants that raise levels.
#include "localservice/role_exp.h"

#include <algorithm>
#include <limits>
#include <string>

namespace court::localservice {

// The level is held to 1..kTopLevel first, so 0 or a negative level needs 1,000 and a level above
// the top needs 9,000,100.
int64_t level_need(int level) {
  const int64_t l = std::clamp(level, 1, kTopLevel);
  return 900 * l * l + 100;
}

ExpLevel grow(ExpLevel now, int64_t gain) {
  ExpLevel out{std::clamp(now.level, 1, kTopLevel), std::max<int64_t>(now.exp, 0)};
  // A sum past the int64 range stops at its maximum instead of wrapping negative.
  if (gain > 0 && __builtin_add_overflow(out.exp, gain, &out.exp)) out.exp = std::numeric_limits<int64_t>::max();
  // Each pass pays one need and keeps the rest: level 1 with 0 gaining 5,000 pays 1,000, then
  // 3,700, and ends at level 3 with 300.
  while (out.level < kTopLevel && out.exp >= level_need(out.level)) {
    out.exp -= level_need(out.level);
    ++out.level;
  }
  if (out.level == kTopLevel) out.exp = std::min(out.exp, level_need(kTopLevel));
  return out;
}

ExpLevel settle(ExpLevel now) {
  const int64_t need = level_need(now.level);
  // Below the top a full need would already be a level passed, so level 1 holds at most 999.
  const int64_t most = now.level >= kTopLevel ? need : need - 1;
  return ExpLevel{now.level, std::clamp<int64_t>(now.exp, 0, most)};
}

Result<std::optional<ExpGrant>> add_experience(platform::SqliteDb& db, int64_t role_id, int64_t gain) {
  if (gain < 0) return Error("experience takes 0 or more, not " + std::to_string(gain));
  ExpGrant g;
  {
    auto stmt = db.prepare("SELECT level, experience FROM roles WHERE id = ?", {role_id});
    if (!stmt.ok()) return stmt.error();
    auto row = stmt->step();
    if (!row.ok()) return row.error();
    if (!*row) return std::optional<ExpGrant>();
    g.before = ExpLevel{static_cast<int>(stmt->column_int(0)), stmt->column_int(1)};
  }
  g.after = grow(g.before, gain);
  // Even a gain of 0 can write, since grow also passes levels on stored experience.
  if (g.after != g.before) {
    auto st = db.exec("UPDATE roles SET level = ?, experience = ? WHERE id = ?",
                      {static_cast<int64_t>(g.after.level), g.after.exp, role_id});
    if (!st.ok()) return st.error();
  }
  return std::optional<ExpGrant>(g);
}

}  // namespace court::localservice
