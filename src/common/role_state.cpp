// The role state the unlock rules read, with change notices.
#include "common/role_state.h"

#include <utility>

namespace court::common {

namespace {

// Stores the value; true when it differs from the one held.
template <class T>
bool change(T& held, T value) {
  // A listener may set the state during its own notice; setting the value already held ends here,
  // so it causes no further notice.
  if (held == value) return false;
  held = std::move(value);
  return true;
}

}  // namespace

void RoleState::set_level(int level) {
  if (change(level_, level)) notify(RoleField::level);
}

void RoleState::complete_guide(int step) {
  // The notice does not say which step was added; listeners ask guide_done or guides().
  if (guides_.insert(step).second) notify(RoleField::guide);
}

void RoleState::set_guides(std::set<int> steps) {
  // Replaces the whole set, so steps can also disappear. One notice covers all the differences.
  if (change(guides_, std::move(steps))) notify(RoleField::guide);
}

void RoleState::set_grade(int grade) {
  if (change(grade_, grade)) notify(RoleField::grade);
}

void RoleState::set_gradeup(int gradeup) {
  if (change(gradeup_, gradeup)) notify(RoleField::gradeup);
}

void RoleState::set_review_mode(bool on) {
  if (change(review_mode_, on)) notify(RoleField::review_mode);
}

void RoleState::set_vip_level(int vip) {
  if (change(vip_level_, vip)) notify(RoleField::vip_level);
}

void RoleState::set_exp(int64_t exp, int64_t need) {
  // Both stores run before the test. Written as one || expression, a changed `exp` would skip
  // storing `need`. Listeners get a single notice and see both new values.
  bool a = change(exp_, exp);
  bool b = change(exp_need_, need);
  if (a || b) notify(RoleField::exp);
}

void RoleState::set_name(std::string name) {
  if (change(name_, std::move(name))) notify(RoleField::name);
}

void RoleState::set_look(int career, int sex) {
  bool a = change(career_, career);
  bool b = change(sex_, sex);
  if (a || b) notify(RoleField::look);
}

void RoleState::set_attributes(std::vector<std::pair<int, int64_t>> attributes) {
  // Vectors compare in order, so the same pairs arranged differently count as a change.
  if (change(attributes_, std::move(attributes))) notify(RoleField::attributes);
}

int RoleState::subscribe(Listener listener) { return listeners_.add(std::move(listener)); }

void RoleState::unsubscribe(int handle) { listeners_.remove(handle); }

void RoleState::set_look_override(std::vector<std::pair<int, int>> look_override) {
  if (look_override == look_override_) return;
  look_override_ = std::move(look_override);
  // set_look and set_head_icon send this same field, so a listener for `look` must read all three
  // parts again.
  notify(RoleField::look);
}

void RoleState::set_head_icon(std::string frame) {
  if (frame == head_icon_) return;
  head_icon_ = std::move(frame);
  notify(RoleField::look);
}

}  // namespace court::common
