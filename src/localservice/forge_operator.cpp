// Equipment forge: its `service` steps (`service eqm ID QUALITY LEVEL`) and the
// operator hooks behind them.
#include "localservice/forge_operator.h"

#include "localservice/forge_service.h"
#include "localservice/forge_store.h"
#include "localservice/local_game_service.h"
#include "modules/forge/forge_piece.h"

namespace court::localservice {

namespace forge = modules::forge;

namespace {

// Exactly three words, each a whole number within its limit. The limit on the id also keeps the
// cast to `int32_t` in `do_eqm` within range.
bool fits_eqm(const std::vector<std::string>& w) {
  return w.size() == 3 && whole_word(w, 0, INT32_MAX) && whole_word(w, 1, 7) && whole_word(w, 2, forge::kTopLevel);
}

Result<std::string> do_eqm(LocalGameService& s, int64_t role_id, const std::vector<std::string>& w) {
  const auto id = static_cast<int32_t>(word_number(w, 0));
  const auto quality = static_cast<int>(word_number(w, 1));
  const auto level = static_cast<int>(word_number(w, 2));
  auto number = s.operator_give_piece(role_id, id, quality, level);
  if (!number.ok()) return number.error();
  return std::to_string(id) + " quality " + std::to_string(quality) + " level " + std::to_string(level) + ": piece " +
         std::to_string(*number);
}

}  // namespace

// The limits in the usage text are written out by hand, so they must be changed together with
// those tested in `fits_eqm`.
std::vector<OperatorForm> forge_operator_forms() {
  return {{"eqm",
           "service eqm takes an equipment id, a quality (the ring: its fairy level 0-7) and a reinforce level 0-120",
           fits_eqm, do_eqm}};
}

// Every check that needs no write comes before the transaction: the store, the tables, the id, the
// piece's state and the role. The store picks the piece's number, which is the answer.
Result<int32_t> LocalGameService::operator_give_piece(int64_t role_id, int32_t id, int quality, int level) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  const ForgeRules* rules = forge_rules();
  if (!rules) return Error("the forge tables did not load");
  service::EqmPiece piece;
  piece.id = id;
  piece.quality = quality;
  piece.level = level;
  if (!forge::decode_eqm(id).is_equipment()) return Error(std::to_string(id) + " is no equipment id");
  // Quality and level each within range can still be wrong for this piece, so the tables judge the
  // combination.
  if (auto st = forge::check_piece(rules->tables, forge::piece_state(piece)); !st.ok()) return st.error();
  auto role = roles()->role_by_id(role_id);
  // A failed read and a role that does not exist are told apart, so the operator sees which it
  // was.
  if (!role.ok()) return role.error();
  if (!role->has_value()) return Error("no role with id " + std::to_string(role_id));
  SqlTransaction tx(*store_->db());
  if (!tx.started().ok()) return tx.started().error();
  auto number = ForgeStore(*store_->db()).add(role_id, piece);
  if (!number.ok()) return number.error();
  if (auto st = tx.commit(); !st.ok()) return st.error();
  // Sent only after the commit, so no listener hears of a piece that was not stored.
  send_equipment_changed(role_id, {*number});
  return *number;
}

// Needs neither the forge tables nor a transaction, so it works even when the tables did not load.
Result<std::vector<service::EqmPiece>> LocalGameService::role_pieces(int64_t role_id) {
  if (!store_) return store_error_ ? *store_error_ : Error("database: the store is closed");
  return ForgeStore(*store_->db()).pieces(role_id);
}

}  // namespace court::localservice
