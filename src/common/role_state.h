// The client's view of the logged-in role that the unlock rules read: level, tutorial
// steps, official grade and promotion, store-review mode, VIP level.
#pragma once

#include <functional>
#include <set>

#include "common/listeners.h"

namespace court::common {

// Which part of the role state changed.
enum class RoleField { level, guide, grade, gradeup, review_mode, vip_level };

// One small object fed by the game service (later) or by a command line. Every setter
// notifies the listeners, in subscription order, only when the value really changes.
class RoleState {
 public:
  using Listener = std::function<void(RoleField)>;

  // Role level, from 1.
  int level() const { return level_; }
  void set_level(int level);

  // Completed tutorial (guide) steps.
  bool guide_done(int step) const { return guides_.count(step) != 0; }
  const std::set<int>& guides() const { return guides_; }
  void complete_guide(int step);
  void set_guides(std::set<int> steps);

  // Official grade: the number of the grade the role holds, 0 before the first.
  int grade() const { return grade_; }
  void set_grade(int grade);

  // Official promotion: how many promotions the role has passed, 0 before the first.
  int gradeup() const { return gradeup_; }
  void set_gradeup(int gradeup);

  // Store-review mode (the build is under a store's review).
  bool review_mode() const { return review_mode_; }
  void set_review_mode(bool on);

  // VIP level, from 0.
  int vip_level() const { return vip_level_; }
  void set_vip_level(int vip);

  // Returns a handle for unsubscribe. Listeners may read the state and may set it.
  int subscribe(Listener listener);
  void unsubscribe(int handle);

 private:
  void notify(RoleField field) { listeners_.notify(field); }

  int level_ = 1;
  std::set<int> guides_;
  int grade_ = 0;
  int gradeup_ = 0;
  bool review_mode_ = false;
  int vip_level_ = 0;
  Listeners<RoleField> listeners_;
};

}  // namespace court::common
