// Account-security requests of the local service: bindings, codes, password change,
// reset and recovery.
#include "base/random.h"
#include "localservice/local_game_service.h"
#include "modules/account/account_rules.h"
#include "modules/account/security_rules.h"

namespace court::localservice {

using service::Accepted;
using service::AccountSecurity;
using service::Answer;
using service::CodePurpose;
using service::Reason;
namespace rules = modules::account;

namespace {

// The same text names the purpose in the stored row, in the digest and in the message sent out.
// send_code and check_code both take it from here, so they cannot drift apart.
std::string purpose_key(CodePurpose p) { return std::string(service::code_purpose_name(p)); }

}  // namespace

void LocalGameService::account_security(const service::SessionRequest& request,
                                        service::Callback<AccountSecurity> done) {
  // Each public request below follows this shape: its do_ method works out the answer at once, and
  // `answer` takes it together with the callback.
  answer(do_account_security(request), std::move(done));
}
void LocalGameService::get_code(const service::GetCodeRequest& request, service::Callback<Accepted> done) {
  answer(do_get_code(request), std::move(done));
}
void LocalGameService::change_password(const service::ChangePasswordRequest& request,
                                       service::Callback<Accepted> done) {
  answer(do_change_password(request), std::move(done));
}
void LocalGameService::reset_password(const service::ResetPasswordRequest& request,
                                      service::Callback<Accepted> done) {
  answer(do_reset_password(request), std::move(done));
}
void LocalGameService::bind_phone(const service::BindPhoneRequest& request, service::Callback<Accepted> done) {
  answer(do_bind_phone(request), std::move(done));
}
void LocalGameService::bind_email(const service::BindEmailRequest& request, service::Callback<Accepted> done) {
  answer(do_bind_email(request), std::move(done));
}
void LocalGameService::find_password(const service::FindPasswordRequest& request,
                                     service::Callback<Accepted> done) {
  answer(do_find_password(request), std::move(done));
}
void LocalGameService::recover_password(const service::RecoverPasswordRequest& request,
                                        service::Callback<Accepted> done) {
  answer(do_recover_password(request), std::move(done));
}

Answer<AccountRow> LocalGameService::named_account(const std::string& name) {
  if (!store_) return Reason::service_fault;
  // A name of the wrong form gets the same reason as an unknown one, without a lookup. Callers
  // turn no_binding into the reason that fits their own request, such as bad_code for a reset, so
  // a new caller must decide what an unknown name should look like.
  if (rules::check_account_name(name)) return Reason::no_binding;
  auto account = store_->account_by_name(name);
  if (!account.ok()) return Reason::service_fault;
  if (!account->has_value()) return Reason::no_binding;
  return **account;
}

Answer<AccountSecurity> LocalGameService::do_account_security(const service::SessionRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  auto b = security()->bindings(account.value().id);
  if (!b.ok()) return Reason::service_fault;
  AccountSecurity out;
  // Only masked forms leave the service. A binding that is not set is stored as an empty text and
  // leaves its field in the reply untouched.
  if (!b->phone.empty()) out.phone = rules::mask_phone(b->phone);
  if (!b->email.empty()) out.email = rules::mask_email(b->email);
  out.has_password = !account.value().password_hash.empty();
  return out;
}

// Makes a code, stores its digest and hands the plain code to the outbox. Callers have already
// settled the account and checked the destination. check_code later rebuilds the digest from the
// same parts.
Answer<Accepted> LocalGameService::send_code(int64_t account_id, CodePurpose purpose, const std::string& destination) {
  SecurityStore* sec = security();
  if (!sec || !ticket_key_ || !outbox_) return Reason::service_fault;
  const int64_t now = scheduler_.clock().unix_seconds();
  // The wait is counted per destination, not per account or purpose, so one phone or email is not
  // flooded through several accounts. A gap of exactly kCodeResendSeconds is enough.
  auto last = sec->last_sent_to(destination);
  if (!last.ok()) return Reason::service_fault;
  if (last->has_value() && now - **last < rules::kCodeResendSeconds) return Reason::too_soon;
  SecureRandom random;
  std::string code = std::to_string(random.below(1000000));
  // The number runs from 0 to 999,999 and may be short, so zeros fill the front: with six digits,
  // 42 becomes "000042". kCodeDigits must not be less than 6, or the subtraction would wrap
  // around.
  code.insert(0, rules::kCodeDigits - code.size(), '0');
  const std::string purpose_name = purpose_key(purpose);
  // Keyed with the service's secret: a copy of the file cannot try all million codes.
  const std::string digest = platform::keyed_digest(*ticket_key_, purpose_name + "\n" + destination + "\n" + code);
  const int64_t expires = now + rules::kCodeLifetimeSeconds;
  // The row is written before the code goes out, so a code that reaches the player has something
  // to be checked against.
  if (!sec->insert_code(account_id, purpose_name, destination, digest, now, expires).ok()) {
    return Reason::service_fault;
  }
  // The store gets only the digest, so this message is where the plain code goes.
  if (!outbox_->send({destination, purpose_name, code, now, expires}).ok()) return Reason::service_fault;
  return Accepted{};
}

// Answers the id of the matching code row and does not use the code up itself. The caller passes
// that id on to set_password or bind along with the change. An empty `destination` means the
// caller does not tie the code to one.
Answer<int64_t> LocalGameService::check_code(int64_t account_id, CodePurpose purpose, const std::string& code,
                                             const std::string& destination) {
  SecurityStore* sec = security();
  if (!sec || !ticket_key_) return Reason::service_fault;
  // A text that is not shaped like a code is refused before the lookup and does not count as a
  // wrong try.
  if (!rules::code_form(code)) return Reason::bad_code;
  const std::string purpose_name = purpose_key(purpose);
  auto live = sec->live_code(account_id, purpose_name);
  if (!live.ok()) return Reason::service_fault;
  if (!live->has_value()) return Reason::bad_code;
  const CodeRow& row = **live;
  // The end is exclusive: a code that expires at second 1,000 is refused at 1,000 and last
  // accepted at 999.
  if (row.expires <= scheduler_.clock().unix_seconds()) return Reason::bad_code;
  // A code sent elsewhere is refused here without counting a try, since the digits have not been
  // compared yet.
  if (!destination.empty() && destination != row.destination) return Reason::bad_code;
  // The parts and their order must be those of send_code, or no code would ever match. The
  // destination comes from the row, so this also works when the caller gave none.
  const std::string digest = platform::keyed_digest(*ticket_key_, purpose_name + "\n" + row.destination + "\n" + code);
  if (!platform::same_secret(digest, row.digest)) {
    // Only a well-formed code that fails against a live row is counted. If the count cannot be
    // stored the answer is a service fault, so the failure is not passed off as an ordinary wrong
    // code.
    if (!sec->count_wrong_try(row.id, rules::kCodeMaxTries).ok()) return Reason::service_fault;
    return Reason::bad_code;
  }
  return row.id;
}

Answer<Accepted> LocalGameService::do_get_code(const service::GetCodeRequest& request) {
  switch (request.purpose) {
    case CodePurpose::bind_phone:
    case CodePurpose::bind_email: {
      auto account = session_account(request.session);
      if (!account.ok()) return account.reason();
      // Both bindings need an account that has a password, and this is checked before the
      // destination is looked at.
      if (account.value().password_hash.empty()) return Reason::no_password;
      if (request.purpose == CodePurpose::bind_phone) {
        if (auto bad = rules::check_phone(request.destination)) return *bad;
        // Binding proves the owner: the password goes with the phone.
        if (!verify_password(account.value().password_hash, request.password)) return Reason::wrong_credentials;
      } else if (auto bad = rules::check_email(request.destination)) {
        return *bad;
      }
      return send_code(account.value().id, request.purpose, request.destination);
    }
    case CodePurpose::reset_password: {
      auto account = named_account(request.account_name);
      if (!account.ok()) return account.reason();
      auto b = security()->bindings(account.value().id);
      if (!b.ok()) return Reason::service_fault;
      // The code goes to a binding on record, the phone before the email. The destination in the
      // request is not used for this purpose.
      const std::string& to = !b->phone.empty() ? b->phone : b->email;
      if (to.empty()) return Reason::no_binding;
      return send_code(account.value().id, request.purpose, to);
    }
    case CodePurpose::recover_password: {
      // An unknown account reads as an entry that is not bound: nobody learns names here.
      auto account = named_account(request.account_name);
      if (!account.ok()) return account.reason() == Reason::no_binding ? Reason::not_bound : account.reason();
      auto b = security()->bindings(account.value().id);
      if (!b.ok()) return Reason::service_fault;
      const std::string& entry = request.destination;
      // An unset binding is an empty text, so an empty entry would equal it; that is why emptiness
      // is tested first.
      if (entry.empty() || (entry != b->phone && entry != b->email)) return Reason::not_bound;
      return send_code(account.value().id, request.purpose, entry);
    }
  }
  // Reached only by a purpose value outside the cases above, as each of them returns.
  return Reason::service_fault;
}

Answer<Accepted> LocalGameService::do_change_password(const service::ChangePasswordRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  const AccountRow& a = account.value();
  if (a.password_hash.empty()) return Reason::no_password;
  // The new password's form is checked before the current one is verified, so with both wrong the
  // player hears about the new one.
  if (auto bad = rules::check_password(request.new_password)) return *bad;
  if (!verify_password(a.password_hash, request.current_password)) return Reason::wrong_credentials;
  auto hash = hash_password(request.new_password, settings_.hash_cost);
  if (!hash) return Reason::service_fault;
  // The player stays logged in here; every other session of the account ends.
  const std::string keep = secret_digest(request.session);
  // No code takes part in this change, hence the nullopt. The session to keep is named by its
  // digest, not by the session text itself.
  if (!security()->set_password(a.id, *hash, std::nullopt, keep).ok()) return Reason::service_fault;
  return Accepted{};
}

Answer<Accepted> LocalGameService::do_reset_password(const service::ResetPasswordRequest& request) {
  // The new password is checked before the code, so a password refused for its form costs no try
  // on the code.
  if (auto bad = rules::check_password(request.new_password)) return *bad;
  auto account = named_account(request.account_name);
  // An unknown account gets the same reason as a wrong code, so the answer does not tell whether
  // the name exists.
  if (!account.ok()) return account.reason() == Reason::no_binding ? Reason::bad_code : account.reason();
  // No destination is passed: this request does not say where the code was sent, and do_get_code
  // chose the binding itself.
  auto code = check_code(account.value().id, CodePurpose::reset_password, request.code);
  if (!code.ok()) return code.reason();
  // Hashing comes before the code's id is handed on, so if it fails the code has not been spent.
  auto hash = hash_password(request.new_password, settings_.hash_cost);
  if (!hash) return Reason::service_fault;
  // Unlike do_change_password there is no session to keep, as the player is not logged in through
  // this request.
  if (!security()->set_password(account.value().id, *hash, code.value(), std::nullopt).ok()) {
    return Reason::service_fault;
  }
  return Accepted{};
}

Answer<Accepted> LocalGameService::do_bind_phone(const service::BindPhoneRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  const AccountRow& a = account.value();
  if (a.password_hash.empty()) return Reason::no_password;
  if (auto bad = rules::check_phone(request.phone)) return *bad;
  // A wrong password ends the request before check_code, so it does not count against the code.
  if (!verify_password(a.password_hash, request.password)) return Reason::wrong_credentials;
  // Passing the phone ties the code to it: a code sent to one number cannot bind another.
  auto code = check_code(a.id, CodePurpose::bind_phone, request.code, request.phone);
  if (!code.ok()) return code.reason();
  if (!security()->bind(a.id, BindingKind::phone, request.phone, code.value()).ok()) return Reason::service_fault;
  return Accepted{};
}

Answer<Accepted> LocalGameService::do_bind_email(const service::BindEmailRequest& request) {
  auto account = session_account(request.session);
  if (!account.ok()) return account.reason();
  const AccountRow& a = account.value();
  if (a.password_hash.empty()) return Reason::no_password;
  if (auto bad = rules::check_email(request.email)) return *bad;
  // As with the phone, the code must have been sent to this very address; a code for another one
  // reads as bad_code.
  auto code = check_code(a.id, CodePurpose::bind_email, request.code, request.email);
  if (!code.ok()) return code.reason();
  if (!security()->bind(a.id, BindingKind::email, request.email, code.value()).ok()) return Reason::service_fault;
  return Accepted{};
}

Answer<Accepted> LocalGameService::do_find_password(const service::FindPasswordRequest& request) {
  // One refusal for an unknown account and one without a binding.
  auto account = named_account(request.account_name);
  if (!account.ok()) return account.reason();
  auto b = security()->bindings(account.value().id);
  if (!b.ok()) return Reason::service_fault;
  if (b->phone.empty() && b->email.empty()) return Reason::no_binding;
  // This only records that recovery was asked for, with the time. No code is sent and the password
  // stays as it is; those steps belong to do_get_code and do_recover_password.
  if (!security()->record_recovery(account.value().id, scheduler_.clock().unix_seconds()).ok()) {
    return Reason::service_fault;
  }
  return Accepted{};
}

Answer<Accepted> LocalGameService::do_recover_password(const service::RecoverPasswordRequest& request) {
  if (auto bad = rules::check_password(request.new_password)) return *bad;
  auto account = named_account(request.account_name);
  if (!account.ok()) return account.reason() == Reason::no_binding ? Reason::not_bound : account.reason();
  auto b = security()->bindings(account.value().id);
  if (!b.ok()) return Reason::service_fault;
  // The bindings are read again, since they may have changed after the code was sent.
  if (request.entry.empty() || (request.entry != b->phone && request.entry != b->email)) return Reason::not_bound;
  // With both a phone and an email bound, the entry must be the one the code went to: a code sent
  // to the phone is refused when the email is given.
  auto code = check_code(account.value().id, CodePurpose::recover_password, request.code, request.entry);
  if (!code.ok()) return code.reason();
  auto hash = hash_password(request.new_password, settings_.hash_cost);
  if (!hash) return Reason::service_fault;
  // The code's id goes along with the new hash, and as in do_reset_password no session is named to
  // be kept.
  if (!security()->set_password(account.value().id, *hash, code.value(), std::nullopt).ok()) {
    return Reason::service_fault;
  }
  return Accepted{};
}

}  // namespace court::localservice
