// The client's view of the logged-in role: what the unlock rules read (level, tutorial
// steps, official grade and promotion, store-review mode) and what the main screen's
// widgets show (experience, name, career and sex, attributes, VIP level).
#pragma once

#include <functional>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/listeners.h"

namespace court::common {

// Which part of the role state changed.
enum class RoleField { level, guide, grade, gradeup, review_mode, vip_level, exp, name, look, attributes };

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

  // Experience within the level and the experience the level needs (as the service
  // sent them; at the highest level the first stays at the second).
  int64_t exp() const { return exp_; }
  int64_t exp_need() const { return exp_need_; }
  void set_exp(int64_t exp, int64_t need);

  // The role's name (player-made: shown as plain text only).
  const std::string& name() const { return name_; }
  void set_name(std::string name);

  // Career (1-3) and sex (0 female, 1 male): what the avatar shows.
  int career() const { return career_; }
  int sex() const { return sex_; }
  void set_look(int career, int sex);

  // The look override of the role's buffs ({partType, shapeId}, a shape id of 0
  // empties the part): what its figures draw over what it wears. Notifies `look`.
  const std::vector<std::pair<int, int>>& look_override() const { return look_override_; }
  void set_look_override(std::vector<std::pair<int, int>> look_override);
  // The head icon frame a buff puts on the role's head plate ("" for its own avatar).
  // Notifies `look`.
  const std::string& head_icon() const { return head_icon_; }
  void set_head_icon(std::string frame);

  // Attributes {attribute id, value}, ascending ids: what combat power is made of.
  const std::vector<std::pair<int, int64_t>>& attributes() const { return attributes_; }
  void set_attributes(std::vector<std::pair<int, int64_t>> attributes);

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
  int64_t exp_ = 0;
  int64_t exp_need_ = 0;
  std::string name_;
  int career_ = 1;
  int sex_ = 0;
  std::vector<std::pair<int, int64_t>> attributes_;
  std::vector<std::pair<int, int>> look_override_;
  std::string head_icon_;
  Listeners<RoleField> listeners_;
};

}  // namespace court::common
