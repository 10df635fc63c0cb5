// The role state the unlock rules read, with change notices.
#include "common/role_state.h"

#include <utility>

namespace court::common {

void RoleState::set_level(int level) {
  if (level == level_) return;
  level_ = level;
  notify(RoleField::level);
}

void RoleState::complete_guide(int step) {
  if (!guides_.insert(step).second) return;
  notify(RoleField::guide);
}

void RoleState::set_guides(std::set<int> steps) {
  if (steps == guides_) return;
  guides_ = std::move(steps);
  notify(RoleField::guide);
}

void RoleState::set_grade(int grade) {
  if (grade == grade_) return;
  grade_ = grade;
  notify(RoleField::grade);
}

void RoleState::set_gradeup(int gradeup) {
  if (gradeup == gradeup_) return;
  gradeup_ = gradeup;
  notify(RoleField::gradeup);
}

void RoleState::set_review_mode(bool on) {
  if (on == review_mode_) return;
  review_mode_ = on;
  notify(RoleField::review_mode);
}

void RoleState::set_vip_level(int vip) {
  if (vip == vip_level_) return;
  vip_level_ = vip;
  notify(RoleField::vip_level);
}

int RoleState::subscribe(Listener listener) { return listeners_.add(std::move(listener)); }

void RoleState::unsubscribe(int handle) { listeners_.remove(handle); }

}  // namespace court::common
