// Experience, VIP and the story-task chain as the local service decides them: grants
// that raise levels in one transaction, the role notices they send, and the current
// story task of a role.
#include <string>

#include "common/data_manager.h"
#include "localservice/chat_store.h"
#include "localservice/local_game_service.h"
#include "localservice/role_exp.h"

namespace court::localservice {

namespace story = modules::story_task;
using service::Reason;

namespace {
// Keeps roles and clients in step with the story-task table: it loads the table at start, works
// out the task for a level and sends notices when experience or VIP changes. start_story_and_chat
// must run before story tasks can be answered, and it also starts the chat poll at this interval,
// twice a second. story_task_at serves both the request and the level-up notice, so the two agree.
// A grant of experience is committed before its notices go out.
constexpr int64_t kChatPollMs = 500;
}  // namespace

// A table that fails to load leaves story_tasks_ null: requests then answer service_fault and
// level-ups send no story notice. Chat needs the store, so without one no timer is started.
void LocalGameService::start_story_and_chat() {
  common::DataManager data(settings_.data_dir.empty() ? common::default_data_dir() : settings_.data_dir, Region::zh_cn);
  if (auto chain = story::load_story_tasks(data); chain.ok()) {
    story_tasks_ = std::make_shared<const std::vector<story::StoryTaskRow>>(std::move(*chain));
  }
  if (!store_) return;
  // Lines said before this service started are not news to its clients.
  if (auto newest = ChatStore(*store_->db()).newest_id(); newest.ok()) chat_seen_ = *newest;
  // Started after chat_seen_ is set, so the first poll already has its starting point. The
  // callback holds a bare `this`, so the timer must not outlive the service.
  chat_timer_ = scheduler_.every(kChatPollMs, [this] { poll_chat(); });
}

// Gives a default StoryTask when there is no table, no row for the level or no goal on the row.
service::StoryTask LocalGameService::story_task_at(int level) const {
  service::StoryTask t;
  const story::StoryTaskRow* row = story_tasks_ ? story::current_story_task(*story_tasks_, level) : nullptr;
  if (!row || !row->goal) return t;
  t.id = row->id;
  t.name = row->name;
  // Puts the format text back together: "A ", "s" and " B" become "A %s B".
  t.goal = row->goal->before + "%" + row->goal->placeholder + row->goal->after;
  t.target = row->target;
  // Progress is capped at the target: for a target of 10, level 7 shows 7 and level 12 shows 10.
  t.progress = std::min<int64_t>(level, row->target);
  t.window_id = story::window_id_text(row->open_win);
  return t;
}

void LocalGameService::story_task(const service::SessionRequest& request,
                                  service::Callback<service::StoryTask> done) {
  answer(do_story_task(request), std::move(done));
}

service::Answer<service::StoryTask> LocalGameService::do_story_task(const service::SessionRequest& request) {
  auto role = session_role(request.session);
  if (!role.ok()) return role.reason();
  // Tested after the session, so a bad session is reported as such even without the table.
  if (!story_tasks_) return Reason::service_fault;
  return story_task_at(role.value().level);
}

// Experience goes out each time, the level only if it changed. `after` must be the stored role,
// since its values are sent as they are.
void LocalGameService::send_exp_notices(int64_t role_id, int level_before, const service::RoleInfo& after) {
  service::RoleChanged changed;
  if (after.level != level_before) changed.level = after.level;
  changed.exp = after.exp;
  changed.exp_need = after.exp_need;
  notices_.send(service::Notice{role_id, changed});
  if (after.level == level_before) return;
  // The level is what the story goals and the level achievements count.
  if (story_tasks_) notices_.send(service::Notice{role_id, service::StoryTaskChanged{story_task_at(after.level)}});
  send_level_achievements(role_id, level_before, after.level);
}

Status LocalGameService::operator_grant_exp(int64_t role_id, int64_t amount) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  if (amount < 1) return Error("experience takes 1 or more, not " + std::to_string(amount));
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return tx.started();
  auto grant = add_experience(*store_->db(), role_id, amount);
  if (!grant.ok()) return grant.error();
  // An empty grant means an unknown role; it returns without a commit.
  if (!grant->has_value()) return Error("no role with id " + std::to_string(role_id));
  if (auto st = tx.commit(); !st.ok()) return st;
  // Read again after the commit so the notices carry stored values; the old level comes from the
  // grant. An error here means the notices were not sent, while the experience is already stored.
  auto role = roles()->role_by_id(role_id);
  if (!role.ok()) return role.error();
  if (role->has_value()) send_exp_notices(role_id, (*grant)->before.level, **role);
  return Status::success();
}

Status LocalGameService::operator_set_vip(int64_t role_id, int vip) {
  if (vip < 0) return Error("vip takes 0 or more, not " + std::to_string(vip));
  // The first function edits the role, the second builds a notice with only the VIP level set.
  return operator_change(
      role_id, [vip](service::RoleInfo& r) { r.vip_level = vip; },
      [](const service::RoleInfo& r) {
        service::RoleChanged c;
        c.vip_level = r.vip_level;
        return c;
      });
}

}  // namespace court::localservice
