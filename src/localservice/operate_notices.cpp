// The notices of timed operations starting and ending, sent from the service's minute tick.
#include "localservice/local_game_service.h"
#include "localservice/operate_store.h"

namespace court::localservice {

void LocalGameService::send_run_notices(int64_t from, int64_t to) {
  if (!store_ || to <= from) return;
  auto runs = OperateStore(*store_->db()).all_runs();
  if (!runs.ok()) return;
  bool changed = false;
  for (const service::OperateRun& r : *runs) {
    const bool started = r.start > from && r.start <= to;
    const bool ended = r.end > from && r.end <= to;
    if (!started && !ended) continue;
    changed = true;
    for (const auto& entered : entered_levels_) {
      if (started) notices_.send(service::Notice{entered.first, service::RunChanged{r.type, r.sub_id, true}});
      if (ended) notices_.send(service::Notice{entered.first, service::RunChanged{r.type, r.sub_id, false}});
    }
  }
  // A lucky day that ended may have a later one waiting: the wardrobe reads the one now.
  if (changed) refresh_lucky_day();
  send_festival_day_notices(from, to);
}

}  // namespace court::localservice
