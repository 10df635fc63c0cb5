// A piece as the service reports it (service::EqmPiece) and as the rules read it
// (PieceState): the one translation both the client and the local service use.
#pragma once

#include "modules/forge/forge_rules.h"
#include "service/game_service.h"

namespace court::modules::forge {

PieceState piece_state(const service::EqmPiece& piece);
// Puts a rule's state (id, quality, level, blessing) on the piece; its number and
// wearer stay.
void apply_state(service::EqmPiece& piece, const PieceState& state);

}  // namespace court::modules::forge
