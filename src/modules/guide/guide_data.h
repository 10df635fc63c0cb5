// GuideData: the tutorial steps the role has done, as the role state holds them (the
// service keeps the record; the role state follows its answers and notices).
#pragma once

#include <set>

#include "common/role_state.h"

namespace court::modules::guide {

class GuideData {
 public:
  explicit GuideData(const common::RoleState& role) : role_(role) {}

  bool done(int step) const { return role_.guide_done(step); }
  const std::set<int>& done_steps() const { return role_.guides(); }
  const common::RoleState& role() const { return role_; }

 private:
  const common::RoleState& role_;
};

}  // namespace court::modules::guide
