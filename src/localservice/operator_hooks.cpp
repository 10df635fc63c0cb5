// Operator hooks of the local service: changes to a stored role, each told to the
// client as a notice.
#include <set>
#include <string>

#include "localservice/local_game_service.h"

namespace court::localservice {

using service::RoleInfo;

namespace {

// Changes one property of a stored role and tells the client about it. The setters check their
// numbers with at_least before touching the store, then hand operator_change two functions: one
// edits the role, the other builds the notice from the role as the store returned it. A refused
// value or failed update therefore sends no notice.
Status at_least(std::string_view what, int value, int least) {
  if (value >= least) return Status::success();
  return Error(std::string(what) + " takes " + std::to_string(least) + " or more, not " + std::to_string(value));
}

}  // namespace

Status LocalGameService::operator_change(int64_t role_id, const std::function<void(RoleInfo&)>& change,
                                         const std::function<service::NoticeBody(const RoleInfo&)>& body) {
  RoleStore* rs = roles();
  // Without an open store, the error kept in store_error_ is preferred, as it tells more than the
  // general text.
  if (!rs) return store_error_ ? *store_error_ : Error("database: the store is closed");
  auto changed = rs->update_role(role_id, change);
  if (!changed.ok()) return changed.error();
  // The update can succeed and still find no role; that is reported as an error here, before any
  // notice.
  if (!changed->has_value()) return Error("no role with id " + std::to_string(role_id));
  notices_.send(service::Notice{role_id, body(**changed)});
  return Status::success();
}

Status LocalGameService::operator_set_level(int64_t role_id, int level) {
  if (auto st = at_least("level", level, 1); !st.ok()) return st;
  // Filled in by the change below, which runs before operator_change returns, so capturing it by
  // reference is sound.
  int before = level;
  auto st = operator_change(
      role_id,
      [level, &before](RoleInfo& r) {
        before = r.level;
        r.level = level;
      },
      [](const RoleInfo& r) {
        // The experience is held within the new level; the notice carries it and the need.
        service::RoleChanged c;
        c.level = r.level;
        c.exp = r.exp;
        c.exp_need = r.exp_need;
        return c;
      });
  // The level series counts the level: after the role's notice, the achievements'.
  if (st.ok()) send_level_achievements(role_id, before, level);
  return st;
}

Status LocalGameService::operator_set_guides(int64_t role_id, const std::vector<int>& steps) {
  // All steps are checked before the role is touched, so one bad step refuses the whole list.
  for (int step : steps) {
    if (auto st = at_least("a tutorial step", step, 1); !st.ok()) return st;
  }
  return operator_change(
      role_id,
      [&steps](RoleInfo& r) {
        // Steps are added and never removed. The set drops duplicates and sorts: stored 1, 3 with
        // new 3, 2 becomes 1, 2, 3.
        std::set<int> all(r.guides.begin(), r.guides.end());
        all.insert(steps.begin(), steps.end());
        r.guides.assign(all.begin(), all.end());
      },
      [](const RoleInfo& r) { return service::RoleGuidesChanged{r.guides}; });
}

Status LocalGameService::operator_set_grade(int64_t role_id, int grade) {
  // Grade may be 0, unlike level and tutorial steps, which start at 1.
  if (auto st = at_least("grade", grade, 0); !st.ok()) return st;
  return operator_change(
      role_id, [grade](RoleInfo& r) { r.grade = grade; },
      [](const RoleInfo& r) { return service::RoleGradeChanged{r.grade}; });
}

Status LocalGameService::operator_set_gradeup(int64_t role_id, int gradeup) {
  if (auto st = at_least("gradeup", gradeup, 0); !st.ok()) return st;
  return operator_change(
      role_id, [gradeup](RoleInfo& r) { r.gradeup = gradeup; },
      [](const RoleInfo& r) { return service::RoleGradeupChanged{r.gradeup}; });
}

Status LocalGameService::operator_set_review(int64_t role_id, bool on) {
  return operator_change(
      role_id, [on](RoleInfo& r) { r.review_mode = on; },
      [](const RoleInfo& r) { return service::RoleReviewModeChanged{r.review_mode}; });
}

}  // namespace court::localservice
