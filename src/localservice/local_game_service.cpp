// The local service's plumbing: its store, sessions, and sending answers.
#include "localservice/local_game_service.h"

#include <filesystem>

namespace court::localservice {

using service::Answer;
using service::LoginReply;
using service::Reason;

LocalGameService::LocalGameService(engine::Scheduler& scheduler, LocalServiceSettings settings)
    : scheduler_(scheduler), settings_(std::move(settings)), notices_(scheduler, settings_.answer_delay_ms) {
  auto store = ServiceStore::open(settings_.database_path, settings_.busy_timeout_ms);
  if (store.ok()) {
    store_ = std::move(store).value();
  } else {
    store_error_ = store.error();
  }
  // The key and the outbox serve only the platform login and the codes: without them
  // those requests fail and everything else works.
  const std::filesystem::path dir = std::filesystem::path(settings_.database_path).parent_path();
  if (settings_.ticket_key_path.empty()) settings_.ticket_key_path = (dir / "platform_ticket.key").string();
  if (settings_.outbox_path.empty()) settings_.outbox_path = platform::outbox_path_for(settings_.database_path);
  if (auto key = platform::load_or_make_ticket_key(settings_.ticket_key_path); key.ok()) {
    ticket_key_ = std::move(key).value();
  }
  // Inherit codes have a key of their own: a leak of another feature's key opens none.
  if (settings_.inherit_key_path.empty()) settings_.inherit_key_path = (dir / "inherit_code.key").string();
  if (auto key = platform::load_or_make_ticket_key(settings_.inherit_key_path); key.ok()) {
    inherit_key_ = std::move(key).value();
  }
  if (auto outbox = platform::Outbox::open(settings_.outbox_path); outbox.ok()) outbox_ = std::move(outbox).value();
  if (settings_.random_seed) random_ = std::make_unique<SeededRandom>(*settings_.random_seed);
  else random_ = std::make_unique<SecureRandom>();
  start_activity();
  start_wardrobe();
  start_heroes();
  arm_buff_timer();
  start_story_and_chat();
  start_operate();
}

void LocalGameService::close_store() {
  store_.reset();
  if (!store_error_) store_error_ = Error("database: the store is closed");
}

int LocalGameService::subscribe_notices(service::NoticeListener listener) {
  return notices_.subscribe(std::move(listener));
}

void LocalGameService::unsubscribe_notices(int handle) { notices_.unsubscribe(handle); }

Answer<LoginReply> LocalGameService::open_session(const AccountRow& account) {
  LoginReply reply;
  reply.session = new_secret();
  // The store keeps only a digest of the token: a copy of the file logs nobody in.
  auto st = store_->insert_session(secret_digest(reply.session), account.id, scheduler_.clock().unix_seconds());
  if (!st.ok()) return Reason::service_fault;
  reply.account_name = account.name;
  reply.quick_account = account.quick;
  reply.real_name_offer = !account.verified;
  if (account.verified) {
    auto young = account_under_18(account.id);
    if (!young.ok()) return Reason::service_fault;
    reply.under_18 = *young;
  }
  return reply;
}

Answer<AccountRow> LocalGameService::session_account(const std::string& session) {
  if (!store_) return Reason::service_fault;
  auto id = store_->session_account(secret_digest(session));
  if (!id.ok()) return Reason::service_fault;
  if (!id->has_value()) return Reason::unknown_session;
  auto account = store_->account_by_id(**id);
  if (!account.ok()) return Reason::service_fault;
  if (!account->has_value()) return Reason::unknown_session;
  return **account;
}

}  // namespace court::localservice
