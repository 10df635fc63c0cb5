// The account platform as the client meets it: register, log in (by name, as a guest,
// with Facebook, automatically), password recovery. Every call answers once, on the
// scheduler, after the call has returned.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace court::platform {

// Why the platform refused. The client shows the words of `platform.<name>`.
enum class PlatformFailure {
  bad_name,           // the name breaks the platform's name rules (kesta_rules.h)
  bad_password,       // the password breaks the platform's password rules
  name_taken,         // registration: the name is another account's
  wrong_credentials,  // no such account, or the password does not match
  no_facebook,        // the Facebook service gave no identity
  unknown_token,      // automatic login: the token is unknown or revoked
  platform_fault,     // the platform could not do its work (its file)
};
inline constexpr PlatformFailure kLastPlatformFailure = PlatformFailure::platform_fault;
std::string_view platform_failure_name(PlatformFailure failure);

template <class T>
class PlatformAnswer {
 public:
  PlatformAnswer(T value) : v_(std::move(value)) {}              // NOLINT: implicit by design
  PlatformAnswer(PlatformFailure failure) : v_(failure) {}       // NOLINT
  bool ok() const { return v_.index() == 0; }
  const T& value() const { assert(ok()); return std::get<0>(v_); }
  PlatformFailure failure() const { assert(!ok()); return std::get<1>(v_); }

 private:
  std::variant<T, PlatformFailure> v_;
};

template <class T>
using PlatformCallback = std::function<void(const PlatformAnswer<T>&)>;

// A signed-in platform account: what the game service logs in with. The ticket is
// signed for the account's id and short-lived; the service accepts nothing less.
struct PlatformAccount {
  int64_t id = 0;
  std::string name;
  std::string ticket;
};

// What a login yields. `auto_token` is a fresh automatic-login token, issued at each
// login, for the device to keep (its digest is all the platform keeps).
struct PlatformLogin {
  PlatformAccount account;
  std::string auto_token;
  // Guest login only: the generated credentials, shown to the player once.
  std::string guest_name;
  std::string guest_password;
};

struct Done {};

class AccountPlatform {
 public:
  virtual ~AccountPlatform() = default;

  virtual void register_account(const std::string& name, const std::string& password,
                                PlatformCallback<Done> done) = 0;
  virtual void log_in(const std::string& name, const std::string& password, PlatformCallback<PlatformLogin> done) = 0;
  // `device_token` is made and kept by the device before it asks, so a request
  // repeated after the app was killed answers the same guest account.
  virtual void guest_login(const std::string& device_token, PlatformCallback<PlatformLogin> done) = 0;
  virtual void facebook_login(PlatformCallback<PlatformLogin> done) = 0;
  virtual void auto_login(const std::string& token, PlatformCallback<PlatformLogin> done) = 0;
  // Ends a token's automatic login; an unknown token is no fault.
  virtual void revoke_token(const std::string& token, PlatformCallback<Done> done) = 0;
  // Records a recovery request for the name; the panel shows nothing of it.
  virtual void recover_password(const std::string& name, PlatformCallback<Done> done) = 0;
};

}  // namespace court::platform
