// The stand-in of the `kesta` account platform: in process, over its own SQLite file,
// with real rules. Passwords are kept as Argon2id hashes and tokens as digests only;
// answers travel through the scheduler like a remote platform's would.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "engine/scheduler.h"
#include "platform/account_platform.h"
#include "platform/password_hash.h"
#include "platform/platform_ticket.h"
#include "platform/sqlite_db.h"

namespace court::platform {

struct KestaSettings {
  std::string database_path;     // the platform's SQLite file; created owner-only when missing
  std::string ticket_key_path;   // the key shared with the game service (platform_ticket.h)
  // The identity the stand-in Facebook service gives; empty: Facebook login fails.
  std::string facebook_identity;
  HashCost hash_cost = HashCost::interactive();
  int64_t answer_delay_ms = 0;
};

class KestaPlatform final : public AccountPlatform {
 public:
  static constexpr std::string_view kFileName = "kesta.db";
  static constexpr std::string_view kKeyFileName = "platform_ticket.key";

  // A file or key that cannot be opened leaves the platform up: every call then fails
  // with platform_fault, and open_error() says why.
  KestaPlatform(engine::Scheduler& scheduler, KestaSettings settings);
  const std::optional<Error>& open_error() const { return open_error_; }

  void register_account(const std::string& name, const std::string& password, PlatformCallback<Done> done) override;
  void log_in(const std::string& name, const std::string& password, PlatformCallback<PlatformLogin> done) override;
  void guest_login(const std::string& device_token, PlatformCallback<PlatformLogin> done) override;
  void facebook_login(PlatformCallback<PlatformLogin> done) override;
  void auto_login(const std::string& token, PlatformCallback<PlatformLogin> done) override;
  void revoke_token(const std::string& token, PlatformCallback<Done> done) override;
  void recover_password(const std::string& name, PlatformCallback<Done> done) override;

 private:
  template <class T>
  void answer(PlatformAnswer<T> a, PlatformCallback<T> done) {
    scheduler_.after(settings_.answer_delay_ms, [a = std::move(a), done = std::move(done)] { done(a); });
  }
  PlatformAnswer<Done> do_register(const std::string& name, const std::string& password);
  PlatformAnswer<PlatformLogin> do_log_in(const std::string& name, const std::string& password);
  PlatformAnswer<PlatformLogin> do_guest(const std::string& device_token);
  PlatformAnswer<PlatformLogin> do_facebook();
  PlatformAnswer<PlatformLogin> do_auto(const std::string& token);
  // Signs the account in: a ticket and a fresh automatic-login token (or `keep_token`).
  PlatformAnswer<PlatformLogin> sign_in(int64_t id, const std::string& name, const std::string& keep_token = {});
  Status migrate();

  engine::Scheduler& scheduler_;
  KestaSettings settings_;
  std::unique_ptr<SqliteDb> db_;
  std::optional<TicketKey> key_;
  std::optional<Error> open_error_;
};

}  // namespace court::platform
