// The translation between a reported piece and the rules' piece state.
#include "modules/forge/forge_piece.h"

namespace court::modules::forge {

PieceState piece_state(const service::EqmPiece& p) {
  PieceState s;
  s.id = p.id;
  s.quality = p.quality;
  s.level = p.level;
  s.bless = {p.bless.attr, p.bless.quality, p.bless.level, static_cast<int>(p.bless.exp)};
  return s;
}

void apply_state(service::EqmPiece& p, const PieceState& s) {
  p.id = s.id;
  p.quality = s.quality;
  p.level = s.level;
  p.bless = {s.bless.attr, s.bless.quality, s.bless.level, s.bless.exp};
}

}  // namespace court::modules::forge
