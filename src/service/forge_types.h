// Equipment forge: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Included by service/game_service.h after the shared types (ItemCredit).
namespace court::service {

// --- Equipment forge requests ------------------------------------------------
// Each carries the login token and the zone; the service acts on that account's role
// in that zone alone. Prices, levels and draws come from the service's tables and its
// own random source, never from the request. One request is one transaction: a
// refusal changes nothing.

// A piece's blessing: its attribute, quality (1-5), level (1-20) and the experience
// gathered toward the next level. Level 0: not opened (the other fields are 0).
struct EqmBlessing {
  int attr = 0;
  int quality = 0;
  int level = 0;
  int64_t exp = 0;
  bool operator==(const EqmBlessing&) const = default;
};

// A skill of the fairy ring: the one skill an open family holds.
struct FairySkill {
  int32_t family = 0;  // 26001-26071
  int32_t skill = 0;   // 25001-25075
  bool operator==(const FairySkill&) const = default;
};

// A piece the role holds. Pieces are numbered per role from 1 in the order they came,
// and a number is never given again (a returned piece's number stays unused).
struct EqmPiece {
  int32_t number = 0;
  int32_t id = 0;       // equipment id
  int quality = 0;      // the ring 150010: its fairy level
  int level = 0;        // reinforce level 0-120
  EqmBlessing bless;
  int32_t hero = 0;     // the hero wearing it; 0: not worn
  // The ring 150010 only: its worn skin and its open families' skills (in
  // the order the families opened).
  int32_t fairy_skin = 0;
  std::vector<FairySkill> fairy_skills;
  bool operator==(const EqmPiece&) const = default;
};

struct EqmRequest {
  std::string session;
  int64_t zone_id = 0;
};
struct EqmPieces {
  std::vector<EqmPiece> pieces;  // ascending numbers
};

// Take-off, return, blessing's opening, step-up and transform name one piece.
struct EqmPieceRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t piece = 0;
};
// Puts a piece on a hero the role holds: in its slot (or as its ring), in place of
// what the hero wore there; a piece another hero wore comes off that hero.
struct EqmWearRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t hero = 0;
  int32_t piece = 0;
};
// Raises a piece by `levels` (1-120) reinforce levels, each at its own price: all or none.
struct EqmReinforceRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t piece = 0;
  int levels = 1;
};
// Passes the giver's reinforce level to the receiver (below it); the giver drops to 0.
struct EqmInheritRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t from = 0;
  int32_t to = 0;
};
// Blesses a piece `times` (1-190) times: all or none.
struct EqmBlessRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t piece = 0;
  int times = 1;
};
// Re-rolls a blessing: type 1 draws the attribute anew, type 2 the attribute and the
// quality (never lower); level and experience stay.
struct EqmRerollRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t piece = 0;
  int type = 1;
};
// Crafts the piece of an equipment id (tiers 14 and 15).
struct EqmCraftRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t id = 0;
};

// What a forge request changed: the pieces after it (a new or changed piece, and a
// piece another hero took off), the pieces given up, what it took and gave.
struct EqmChange {
  std::vector<EqmPiece> changed;  // ascending numbers
  std::vector<int32_t> removed;   // ascending numbers
  std::vector<ItemCredit> spent;  // in the order of the prices
  std::vector<ItemCredit> granted;
};

}  // namespace court::service
