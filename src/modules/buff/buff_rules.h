// The rules of timed buffs: applying one (its group's others end), expiry, the
// attribute changes of the active set, and what the set shows (flags, head icon,
// look override).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "modules/buff/buff_data.h"

namespace court::modules::buff {

// A buff on a role: when it was applied and when it ends (unix seconds). Active
// from `applied` until, not at, `expiry`.
struct ActiveBuff {
  int32_t id = 0;
  int64_t applied = 0;
  int64_t expiry = 0;
  bool active_at(int64_t now) const { return now < expiry; }
  friend bool operator==(const ActiveBuff&, const ActiveBuff&) = default;
};

// What applying a buff did.
struct Applied {
  ActiveBuff buff;
  std::vector<int32_t> replaced;  // the other active buffs of its group, now ended
};

// Applies buff `id` at `now` to `active` (kept in order of application, the latest
// last): the other active buffs of its group end, and the buff gets the expiry now +
// `time_val` minutes; applied again, it restarts. An unknown id is an error.
Result<Applied> apply_buff(const BuffData& data, std::vector<ActiveBuff>& active, int32_t id, int64_t now);
// Removes the buffs whose expiry has come and returns their ids, in order.
std::vector<int32_t> expire_buffs(std::vector<ActiveBuff>& active, int64_t now);
// The earliest expiry of the set (nullopt when empty).
std::optional<int64_t> next_expiry(const std::vector<ActiveBuff>& active);

// Whom a buff's changes reach: the role (`attr`) or each of its heroes (`partner_attr`).
enum class BuffTarget { role, hero };

// The summed change (per ten thousand) per attribute 1-8 of the active set on a
// target. A code-5 buff scales the changes of every other active intrigue buff by
// (10000 + parameter) / 10000, toward zero, before they add.
std::map<int, int32_t> buff_changes(const BuffData& data, const std::vector<ActiveBuff>& active, BuffTarget target);
// Applies summed changes once per attribute: v x (10000 + sum) / 10000, rounded down,
// never below 0. Attributes without a change are kept; absent ones stay absent.
// One value after its summed change.
int64_t buff_changed_value(int64_t value, int32_t change);
template <class Values>
Values apply_buff_changes(Values values, const std::map<int, int32_t>& changes) {
  for (auto& [attr, v] : values) {
    auto c = changes.find(attr);
    if (c != changes.end()) v = buff_changed_value(v, c->second);
  }
  return values;
}
inline std::map<int, int64_t> apply_buff_changes(std::map<int, int64_t> values, const std::map<int, int32_t>& changes) {
  return apply_buff_changes<std::map<int, int64_t>>(std::move(values), changes);
}

// What the active set shows of the role.
struct BuffShow {
  bool world_chat = false;   // code 1
  bool face = false;         // code 2
  bool palace_chat = false;  // code 4
  // The head icon frame name of the latest applied code 3 or 13 ("head_icon_10001"), or "".
  std::string head_icon;
  // The look override of the latest applied buff that has one for the sex (its buff
  // id, 0 when none), {part type, shape id (0 empties)}.
  int32_t look_buff = 0;
  std::vector<std::pair<int, int>> look_override;
};
BuffShow buff_show(const BuffData& data, const std::vector<ActiveBuff>& active, int32_t sex);
// The head icon frame name of an icon id.
std::string head_icon_name(int32_t icon_id);

}  // namespace court::modules::buff
