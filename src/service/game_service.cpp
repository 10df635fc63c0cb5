// Names of refusal reasons.
#include "service/game_service.h"

namespace court::service {

std::string_view reason_name(Reason reason) {
  switch (reason) {
    case Reason::bad_name: return "bad_name";
    case Reason::bad_password: return "bad_password";
    case Reason::password_has_space: return "password_has_space";
    case Reason::name_taken: return "name_taken";
    case Reason::wrong_credentials: return "wrong_credentials";
    case Reason::unknown_device: return "unknown_device";
    case Reason::unknown_session: return "unknown_session";
    case Reason::unknown_zone: return "unknown_zone";
    case Reason::no_zone: return "no_zone";
    case Reason::zone_maintenance: return "zone_maintenance";
    case Reason::zone_full: return "zone_full";
    case Reason::service_fault: return "service_fault";
    case Reason::not_in_phase: return "not_in_phase";
    case Reason::level_too_low: return "level_too_low";
    case Reason::already_done: return "already_done";
    case Reason::at_cap: return "at_cap";
    case Reason::not_finalist: return "not_finalist";
    case Reason::bad_text: return "bad_text";
    case Reason::not_open: return "not_open";
    case Reason::out_of_turn: return "out_of_turn";
    case Reason::not_running: return "not_running";
    case Reason::sold_out: return "sold_out";
    case Reason::no_shake_left: return "no_shake_left";
    case Reason::bad_receipt: return "bad_receipt";
    case Reason::already_redeemed: return "already_redeemed";
    case Reason::in_use: return "in_use";
    case Reason::not_blessed: return "not_blessed";
    case Reason::all_fallen: return "all_fallen";
    case Reason::series_closed: return "series_closed";
    case Reason::premise_not_met: return "premise_not_met";
    case Reason::wrong_category: return "wrong_category";
    case Reason::bad_answers: return "bad_answers";
    case Reason::not_higher: return "not_higher";
    case Reason::pool_incomplete: return "pool_incomplete";
    case Reason::pick_fixed: return "pick_fixed";
    case Reason::no_draw_left: return "no_draw_left";
    case Reason::no_choice: return "no_choice";
    case Reason::bad_move: return "bad_move";
    case Reason::no_game: return "no_game";
    case Reason::not_returning: return "not_returning";
    case Reason::own_code: return "own_code";
    case Reason::too_many_tries: return "too_many_tries";
    case Reason::not_a_guest: return "not_a_guest";
    case Reason::feast_full: return "feast_full";
    case Reason::no_partner: return "no_partner";
    case Reason::bad_token: return "bad_token";
    case Reason::timeout: return "timeout";
    case Reason::bad_role_name: return "bad_role_name";
    case Reason::role_name_taken: return "role_name_taken";
    case Reason::bad_role_choice: return "bad_role_choice";
    case Reason::role_exists: return "role_exists";
    case Reason::bad_ticket: return "bad_ticket";
    case Reason::no_password: return "no_password";
    case Reason::bad_phone: return "bad_phone";
    case Reason::bad_email: return "bad_email";
    case Reason::bad_code: return "bad_code";
    case Reason::too_soon: return "too_soon";
    case Reason::no_binding: return "no_binding";
    case Reason::not_bound: return "not_bound";
    case Reason::bad_real_name: return "bad_real_name";
    case Reason::bad_identity_number: return "bad_identity_number";
    case Reason::already_verified: return "already_verified";
    case Reason::bad_inherit_code: return "bad_inherit_code";
    case Reason::inherit_locked: return "inherit_locked";
    case Reason::own_inherit_code: return "own_inherit_code";
    case Reason::not_reached: return "not_reached";
    case Reason::already_claimed: return "already_claimed";
    case Reason::earlier_step_unclaimed: return "earlier_step_unclaimed";
    case Reason::unknown_id: return "unknown_id";
    case Reason::feature_locked: return "feature_locked";
    case Reason::not_owned: return "not_owned";
    case Reason::already_owned: return "already_owned";
    case Reason::short_of_goods: return "short_of_goods";
    case Reason::at_top: return "at_top";
    case Reason::not_offered: return "not_offered";
    case Reason::limit_not_met: return "limit_not_met";
    case Reason::bad_request: return "bad_request";
    case Reason::no_role: return "no_role";
  }
  return "unknown";
}

std::string_view code_purpose_name(CodePurpose purpose) {
  switch (purpose) {
    case CodePurpose::reset_password: return "reset_password";
    case CodePurpose::bind_phone: return "bind_phone";
    case CodePurpose::bind_email: return "bind_email";
    case CodePurpose::recover_password: return "recover_password";
  }
  return "unknown";
}

}  // namespace court::service
