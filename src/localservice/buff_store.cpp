// The role's active buffs in the service's file, and the buffs' stages of the totals.
#include <algorithm>

#include "localservice/buff_service.h"

namespace court::localservice {

namespace buff = modules::buff;

// Keeps each role's buffs as numbered rows and turns a list of buffs into attribute changes and
// the client's view. The row number seq preserves the order of application, which all restores and
// active keeps while dropping ended buffs. roles_due and next_expiry look across roles and drive
// the expiry timer. The functions after the store work on lists already read and do not touch the
// file.
Result<std::vector<buff::ActiveBuff>> BuffStore::all(int64_t role_id) {
  auto stmt = db_->prepare("SELECT buff_id, applied, expiry FROM role_buffs WHERE role_id = ? ORDER BY seq", {role_id});
  if (!stmt.ok()) return stmt.error();
  std::vector<buff::ActiveBuff> out;
  while (true) {
    auto r = stmt->step();
    if (!r.ok()) return r.error();
    if (!*r) break;
    out.push_back({static_cast<int32_t>(stmt->column_int(0)), stmt->column_int(1), stmt->column_int(2)});
  }
  return out;
}

// Filters the full list in memory by the buff's own active_at; ended rows stay stored.
Result<std::vector<buff::ActiveBuff>> BuffStore::active(int64_t role_id, int64_t now) {
  auto all_buffs = all(role_id);
  if (!all_buffs.ok()) return all_buffs.error();
  std::erase_if(*all_buffs, [now](const buff::ActiveBuff& b) { return !b.active_at(now); });
  return all_buffs;
}

// Deletes the role's rows and inserts the list again with seq from 1, so an empty list clears the
// role. Outside a transaction, a failed insert would leave the role with only the first part of
// its buffs.
Status BuffStore::put(int64_t role_id, const std::vector<buff::ActiveBuff>& buffs) {
  if (auto st = db_->exec("DELETE FROM role_buffs WHERE role_id = ?", {role_id}); !st.ok()) return st;
  int64_t seq = 0;
  for (const buff::ActiveBuff& b : buffs) {
    if (auto st = db_->exec("INSERT INTO role_buffs (role_id, buff_id, applied, expiry, seq) VALUES (?, ?, ?, ?, ?)",
                            {role_id, int64_t{b.id}, b.applied, b.expiry, ++seq});
        !st.ok()) {
      return st;
    }
  }
  return Status::success();
}

// An expiry equal to now is due: at 1000, buffs ending at 1000 and 990 count and one ending at
// 1001 does not. DISTINCT names a role once even if several of its buffs are due.
Result<std::vector<int64_t>> BuffStore::roles_due(int64_t now) {
  auto stmt = db_->prepare("SELECT DISTINCT role_id FROM role_buffs WHERE expiry <= ? ORDER BY role_id", {now});
  if (!stmt.ok()) return stmt.error();
  std::vector<int64_t> out;
  while (true) {
    auto r = stmt->step();
    if (!r.ok()) return r.error();
    if (!*r) break;
    out.push_back(stmt->column_int(0));
  }
  return out;
}

Result<std::optional<int64_t>> BuffStore::next_expiry() {
  auto stmt = db_->prepare("SELECT expiry FROM role_buffs ORDER BY expiry LIMIT 1");
  if (!stmt.ok()) return stmt.error();
  auto r = stmt->step();
  if (!r.ok()) return r.error();
  // No stored buffs is a success with an empty value, which tells the timer that there is nothing
  // to wait for.
  if (!*r) return std::optional<int64_t>{};
  return std::optional<int64_t>{stmt->column_int(0)};
}

AttrMap buffed_hero(const HeroSourceInput& in, AttrMap values) {
  auto& kept = in.role.hero_buff_changes;
  // The changes depend on the role's buffs and not on the hero, so they are worked out once and
  // reused for the role's other heroes. The copy of the list kept beside them is compared each
  // time, so a changed buff list leads to a new calculation.
  if (!kept || kept->from != in.role.buffs) {
    kept = RoleHeroSide::HeroBuffChanges{in.role.buffs,
                                         buff::buff_changes(in.rules.buffs, in.role.buffs, buff::BuffTarget::hero)};
  }
  return buff::apply_buff_changes(std::move(values), kept->changes);
}

// Works the changes out on each call, without the kept copy that the heroes share.
AttrMap buffed_role(const HeroRules& rules, const RoleHeroSide& role, AttrMap values) {
  return buff::apply_buff_changes(std::move(values), buff::buff_changes(rules.buffs, role.buffs, buff::BuffTarget::role));
}

service::BuffsState buffs_state(const buff::BuffData& data, const std::vector<buff::ActiveBuff>& active, int sex) {
  service::BuffsState s;
  for (const buff::ActiveBuff& b : active) s.buffs.push_back({b.id, b.applied, b.expiry});
  buff::BuffShow show = buff::buff_show(data, active, sex);
  s.world_chat = show.world_chat;
  s.face = show.face;
  s.palace_chat = show.palace_chat;
  s.head_icon = show.head_icon;
  s.look_buff = show.look_buff;
  s.look_override = show.look_override;
  // The changes are listed apart for the role and for its heroes, from the same active buffs.
  for (const auto& [a, c] : buff::buff_changes(data, active, buff::BuffTarget::role)) s.role_changes.emplace_back(a, c);
  for (const auto& [a, c] : buff::buff_changes(data, active, buff::BuffTarget::hero)) s.hero_changes.emplace_back(a, c);
  return s;
}

}  // namespace court::localservice
