// Tutorial steps as the local service records them: in the role's guides, only for a
// step that exists and whose own tokens hold for the role, so that a client cannot
// open features by naming steps.
#include <set>

#include "common/condition_token.h"
#include "common/data_manager.h"
#include "localservice/local_game_service.h"
#include "localservice/role_store.h"
#include "modules/guide/guide_cfg.h"

namespace court::localservice {

using service::Answer;
using service::Reason;

// Completing and skipping a step are recorded alike: both go through do_record_guide, with the
// same conditions.
void LocalGameService::complete_guide(const service::GuideStepRequest& request,
                                      service::Callback<service::GuideReply> done) {
  answer(do_record_guide(request), std::move(done));
}

void LocalGameService::skip_guide(const service::GuideStepRequest& request,
                                  service::Callback<service::GuideReply> done) {
  answer(do_record_guide(request), std::move(done));
}

Answer<service::GuideReply> LocalGameService::do_record_guide(const service::GuideStepRequest& request) {
  auto role = session_role(request.session);
  if (!role.ok()) return role.reason();
  // The step table is loaded on the first request and kept. A failed load leaves guide_cfg_ empty,
  // so the next request tries again.
  if (!guide_cfg_) {
    common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir,
                             Region::zh_cn);
    auto cfg = modules::guide::GuideCfg::load(data);
    if (!cfg.ok()) return Reason::service_fault;
    guide_cfg_ = std::make_shared<const modules::guide::GuideCfg>(std::move(*cfg));
  }
  const modules::guide::GuideStep* step = guide_cfg_->step(request.step);
  if (!step) return Reason::unknown_id;
  const service::RoleInfo& r = role.value();
  service::GuideReply reply;
  std::set<int> done(r.guides.begin(), r.guides.end());
  // A step already recorded is answered with the current list before its conditions are looked at,
  // so a repeated request succeeds without a write even if the conditions no longer hold.
  if (done.count(step->id)) {
    reply.guides = r.guides;
    return reply;
  }
  common::RoleState state = role_state_of(r);
  if (!common::condition_holds(step->cond1, state) || !common::condition_holds(step->cond2, state)) {
    return Reason::not_reached;
  }
  RoleStore* rs = roles();
  if (!rs) return Reason::service_fault;
  const int id = step->id;
  // Works on the row that update_role passes in, not on the session's copy `r`. The set keeps the
  // list sorted and free of duplicates: 3, 7 with step 5 added is stored as 3, 5, 7.
  auto changed = rs->update_role(r.id, [id](service::RoleInfo& row) {
    std::set<int> all(row.guides.begin(), row.guides.end());
    all.insert(id);
    row.guides.assign(all.begin(), all.end());
  });
  // An update that found no role is a fault here, because the session has just named one.
  if (!changed.ok() || !changed->has_value()) return Reason::service_fault;
  reply.guides = (*changed)->guides;
  return reply;
}

}  // namespace court::localservice
