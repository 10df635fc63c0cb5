// The daily activity's rules.
#include "modules/activity/activity_rules.h"

#include <algorithm>

namespace court::modules::activity {

// Answers questions about the loaded tables with linear scans and sorted lists of pointers, and
// about the day with the data held by ActivityManager. The returned pointers refer into the vector
// that was searched, so they last as long as that vector stays alive and unchanged. Where a key
// occurs twice, a lookup gives the first record in file order. chest_state joins both sides,
// checking the table first and then the day.
const ActivityTask* ActivityTaskCfg::task(int32_t uid) const {
  for (const auto& t : tasks_) {
    if (t.uid == uid) return &t;
  }
  return nullptr;
}

std::vector<const ActivityTask*> ActivityTaskCfg::offered(int32_t type, int32_t level) const {
  std::vector<const ActivityTask*> out;
  for (const auto& t : tasks_) {
    if (t.type == type && t.role_lev <= level) out.push_back(&t);
  }
  return out;
}

Result<TaskRewards> ActivityTaskCfg::rewards(const ActivityTask& task, int32_t level) {
  TaskRewards r;
  struct One {
    const char* field;
    const LevelFormula* formula;
    Fraction* exact;
    int64_t* credit;
  };
  // Each formula is paired with its two results so that one loop serves all three. At level 13,
  // "175/10000*Lev*Lev*Lev" is exactly 384475/10000, kept as 38.4475 and credited as 38.
  for (const One& one : {One{"experience", &task.experience, &r.experience_exact, &r.experience},
                         One{"lead", &task.lead, &r.lead_exact, &r.lead},
                         One{"support", &task.support, &r.support_exact, &r.support}}) {
    auto v = evaluate(*one.formula, level);
    // The first formula to fail ends the call and the partly filled rewards are discarded. The
    // field name goes in front of the message, while the position still counts within the
    // formula's own text.
    if (!v.ok()) return Error(std::string(one.field) + ": " + v.error().message, v.error().pos);
    *one.exact = *v;
    *one.credit = v->floor();
  }
  r.value = task.value;
  r.items = task.reward;
  return r;
}

std::vector<const ActivityChest*> ActivityHelper::chests_ascending(const std::vector<ActivityChest>& chests) {
  std::vector<const ActivityChest*> out;
  for (const auto& c : chests) out.push_back(&c);
  // The stable sort keeps chests of equal threshold in file order.
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->value < b->value; });
  return out;
}

const ActivityChest* ActivityHelper::chest(const std::vector<ActivityChest>& chests, int32_t value) {
  for (const auto& c : chests) {
    if (c.value == value) return &c;
  }
  return nullptr;
}

std::vector<int32_t> ActivityHelper::chests_reached(const std::vector<ActivityChest>& chests, int64_t points) {
  std::vector<int32_t> out;
  for (const auto* c : chests_ascending(chests)) {
    // Reaching a threshold exactly is enough: with chests at 20, 40 and 60, 40 points give 20 and
    // 40. Chests already opened are listed too, since points alone are compared.
    if (points >= c->value) out.push_back(c->value);
  }
  return out;
}

int64_t ActivityHelper::chest_gold(const ActivityChest& chest) {
  // A chest without a number credits 0; a number of 12.9 credits 12.
  return chest.reward ? chest.reward->to_integer(Rounding::floor) : 0;
}

std::vector<const CalendarEntry*> ActivityHelper::entries_by_id(const std::vector<CalendarEntry>& entries) {
  std::vector<const CalendarEntry*> out;
  for (const auto& e : entries) out.push_back(&e);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->id < b->id; });
  return out;
}

std::optional<common::WindowId> ActivityHelper::jump(const CalendarEntry& entry) {
  // Values of can_jump other than 1 count as no jump, and so does an entry whose window is none;
  // the calendar row then gets no button.
  if (entry.can_jump != 1 || entry.win.kind == common::WindowIdKind::none) return std::nullopt;
  return entry.win;
}

const JoinPrompt* ActivityHelper::prompt(const std::vector<JoinPrompt>& prompts, int32_t id) {
  for (const auto& p : prompts) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

const JoinPrompt* ActivityHelper::start_prompt(const std::vector<JoinPrompt>& prompts, const CalendarEntry& entry) {
  for (const auto& p : prompts) {
    // The title is the link between the two tables, so it must match exactly, and changing it in
    // one table alone breaks the pairing.
    if (p.title == entry.title) return &p;
  }
  return nullptr;
}

std::vector<const ExpSource*> ActivityHelper::sources_by_id(const std::vector<ExpSource>& sources) {
  std::vector<const ExpSource*> out;
  for (const auto& s : sources) out.push_back(&s);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->id < b->id; });
  return out;
}

int32_t ActivityManager::done(int32_t uid) const {
  auto it = data_.progress.find(uid);
  // A task the service did not mention counts as 0 actions, which also makes a task with a count
  // of 0 finished from the start.
  return it == data_.progress.end() ? 0 : it->second;
}

ChestState ActivityManager::chest_state(const std::vector<ActivityChest>& chests, int32_t value) const {
  if (!ActivityHelper::chest(chests, value)) return ChestState::unknown;
  // Opened is tested before the points, so a chest in the opened set is not offered again. A chest
  // at 40 that is not in the set is locked at 39 points and claimable from 40.
  if (data_.opened.count(value)) return ChestState::opened;
  return data_.points >= value ? ChestState::claimable : ChestState::locked;
}

}  // namespace court::modules::activity
