// The timed-buff rules.
#include "modules/buff/buff_rules.h"

#include <algorithm>

#include "base/arith.h"

namespace court::modules::buff {

namespace {

// Works out buff rules on a vector of active buffs, with the table and, where needed, the time
// passed in, so no state is kept between calls. apply_buff and expire_buffs edit the vector, while
// the functions for changes and display only read it. Its order carries meaning: apply_buff
// appends the newest, and buff_show lets later entries win.
constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kWhole = 10000;

}  // namespace

Result<Applied> apply_buff(const BuffData& data, std::vector<ActiveBuff>& active, int32_t id, int64_t now) {
  const BuffRow* row = data.buff(id);
  if (!row) return Error("no buff " + std::to_string(id));
  Applied out;
  if (const std::vector<int32_t>* group = data.group_of(id)) {
    for (const ActiveBuff& a : active) {
      // Only group members still running count as replaced; one past its expiry stays for
      // expire_buffs to report.
      if (a.id != id && a.active_at(now) && std::find(group->begin(), group->end(), a.id) != group->end()) {
        out.replaced.push_back(a.id);
      }
    }
  }
  // The buff's own old entry goes too, so a restarted buff moves to the end and is present once.
  std::erase_if(active, [&](const ActiveBuff& a) {
    return a.id == id || std::find(out.replaced.begin(), out.replaced.end(), a.id) != out.replaced.end();
  });
  // A `time_val` of 30 applied at 1000 ends at 1000 + 30 * 60 = 2800.
  out.buff = ActiveBuff{id, now, now + int64_t{row->time_val} * kSecondsPerMinute};
  active.push_back(out.buff);
  return out;
}

std::vector<int32_t> expire_buffs(std::vector<ActiveBuff>& active, int64_t now) {
  std::vector<int32_t> ended;
  // The ids are collected before the erase, which would lose them; both steps use the same test.
  for (const ActiveBuff& a : active) {
    if (!a.active_at(now)) ended.push_back(a.id);
  }
  std::erase_if(active, [&](const ActiveBuff& a) { return !a.active_at(now); });
  return ended;
}

std::optional<int64_t> next_expiry(const std::vector<ActiveBuff>& active) {
  std::optional<int64_t> out;
  for (const ActiveBuff& a : active) {
    if (!out || a.expiry < *out) out = a.expiry;
  }
  return out;
}

std::map<int, int32_t> buff_changes(const BuffData& data, const std::vector<ActiveBuff>& active, BuffTarget target) {
  // Gathered in a pass of their own, so a strengthener counts whether it was applied before or
  // after the buff it scales.
  std::vector<std::pair<int32_t, int32_t>> strengtheners;  // (buff id, parameter)
  for (const ActiveBuff& a : active) {
    const BuffRow* r = data.buff(a.id);
    if (r && r->effect && r->effect->code == kCodeStrengthen) strengtheners.emplace_back(a.id, r->effect->parameter.value_or(0));
  }
  std::map<int, int64_t> sum;
  for (const ActiveBuff& a : active) {
    const BuffRow* r = data.buff(a.id);
    if (!r) continue;
    for (const common::AttrValue& c : target == BuffTarget::role ? r->attr : r->partner_attr) {
      // Ids 101 to 108 become keys 1 to 8; others are skipped.
      if (c.attr_id < 101 || c.attr_id > 108) continue;
      int64_t v = c.value;
      if (r->type == kCategoryIntrigue) {
        for (const auto& [sid, p] : strengtheners) {
          // A strengthener does not scale itself, and several compound: 500 with parameters 2000
          // and 1000 becomes 600, then 660.
          if (sid != a.id) v = v * (kWhole + p) / kWhole;  // C++ division rounds toward zero
        }
      }
      sum[c.attr_id - 100] += v;
    }
  }
  std::map<int, int32_t> out;
  for (const auto& [attr, v] : sum) {
    // Summed in 64 bits and clamped, so a large total cannot wrap in the cast.
    out[attr] = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  }
  return out;
}

int64_t buff_changed_value(int64_t value, int32_t change) {
  // 999 with a change of -5000 gives 499; a change below -10000 would turn a positive value
  // negative, hence the floor at 0.
  return std::max<int64_t>(0, floor_div(value * (kWhole + change), kWhole));
}

std::string head_icon_name(int32_t icon_id) { return "head_icon_" + std::to_string(icon_id); }

BuffShow buff_show(const BuffData& data, const std::vector<ActiveBuff>& active, int32_t sex) {
  BuffShow s;
  // `active` is in order of application, so a later buff overwrites an earlier one.
  for (const ActiveBuff& a : active) {
    const BuffRow* r = data.buff(a.id);
    if (!r) continue;
    if (r->effect) {
      switch (r->effect->code) {
        case kCodeWorldChat: s.world_chat = true; break;
        case kCodeFace: s.face = true; break;
        case kCodePalaceChat: s.palace_chat = true; break;
        case kCodeHeadIcon:
        case kCodeHeadIconToo: s.head_icon = head_icon_name(r->effect->parameter.value_or(0)); break;
        default: break;
      }
    }
    if (const auto* look = data.look(a.id, sex)) {
      s.look_buff = a.id;
      // Cleared first so that parts of two looks never mix. A buff without a look for this sex
      // leaves the earlier one standing.
      s.look_override.clear();
      for (const common::PartTypeId& p : *look) s.look_override.emplace_back(p.part_type, p.id);
    }
  }
  return s;
}

}  // namespace court::modules::buff
