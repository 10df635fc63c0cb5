// The world channel as the local service runs it: lines stored in the SQLite file,
// polled every 500 ms for rows newer than the last seen (so a second service on the
// same file hears them too) and told to every role entered here.
#include <string>

#include "localservice/chat_store.h"
#include "localservice/local_game_service.h"
#include "modules/chat/chat_rules.h"
#include "modules/role/role_rules.h"

namespace court::localservice {

namespace chat = modules::chat;
using service::Reason;

namespace {
// Lines told per poll; a longer backlog goes out over the next polls.
constexpr int64_t kPollBatch = 100;
}  // namespace

void LocalGameService::poll_chat() {
  if (!store_) return;
  auto lines = ChatStore(*store_->db()).since(chat_seen_, kPollBatch);
  if (!lines.ok() || lines->empty()) return;
  for (const service::WorldChatLine& line : *lines) {
    for (const auto& [role_id, level] : entered_levels_) notices_.send(service::Notice{role_id, line});
    chat_seen_ = line.id;
  }
}

void LocalGameService::send_voice(const service::SendVoiceRequest& request,
                                  service::Callback<service::Accepted> done) {
  answer(do_send_voice(request), std::move(done));
}

service::Answer<service::Accepted> LocalGameService::do_send_voice(const service::SendVoiceRequest& request) {
  auto role = session_role(request.session);
  if (!role.ok()) return role.reason();
  chat::ClipLength clip = chat::voice_clip_length(request.pcm.size());
  if (clip.fault) return Reason::bad_request;
  // The sender is the session's role: a client names no sender.
  auto id = ChatStore(*store_->db()).add(role.value().id, role.value().name, "", clip.ms,
                                         scheduler_.clock().unix_seconds());
  if (!id.ok()) return Reason::service_fault;
  return service::Accepted{};
}

Status LocalGameService::operator_chat(const std::string& name, const std::string& text) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  if (auto bad = modules::role::check_role_name(name)) {
    return Error("chat: the name breaks the role-name rules (" + std::string(service::reason_name(*bad)) + ")");
  }
  if (auto fault = chat::text_line_fault(text)) return Error("chat: " + *fault);
  auto id = ChatStore(*store_->db()).add(0, name, text, 0, scheduler_.clock().unix_seconds());
  if (!id.ok()) return id.error();
  return Status::success();
}

}  // namespace court::localservice
