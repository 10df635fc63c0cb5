// Celestial equipment, the fairy ring and the artifact: the requests and answers of its service section.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Included by service/game_service.h after the shared types (ItemCredit) and the
// forge's (EqmPiece, EqmChange: the ring is a forge piece).
namespace court::service {

// --- Celestial equipment --------------------------------------------------------
// Each request carries the login token and the zone; the service acts on that
// account's role in that zone alone. Prices and draws are the service's; a refusal
// changes nothing.

// One extra attribute of a celestial piece.
struct CelestialExtra {
  int attr = 0;   // attribute id 1-10
  int value = 0;
  bool operator==(const CelestialExtra&) const = default;
};

// A celestial piece the role holds. Numbers are per role from 1 in the order the
// pieces came, and never given again.
struct CelestialPiece {
  int32_t number = 0;
  int32_t id = 0;       // 200001-200044
  int star = 1;         // 1-5
  int quality = 1;      // 1-3: as many extras as the quality
  std::vector<CelestialExtra> extras;  // in the order drawn, no attribute twice
  int32_t hero = 0;     // the hero wearing it; 0: not worn
  bool operator==(const CelestialPiece&) const = default;
};

struct CelestialRequest {
  std::string session;
  int64_t zone_id = 0;
};
struct CelestialPieces {
  std::vector<CelestialPiece> pieces;  // ascending numbers
};
// Take-off, star-up, the two re-draws and breaking down name one piece.
struct CelestialPieceRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t piece = 0;
};
// Puts a piece on a hero the role holds, at the piece's position; a hero wears one
// piece a position (a second one there is refused). A piece another hero wore comes
// off that hero.
struct CelestialWearRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t hero = 0;
  int32_t piece = 0;
};
// What a celestial request changed: the pieces after it, the pieces given up, what
// it took and gave.
struct CelestialChange {
  std::vector<CelestialPiece> changed;  // ascending numbers
  std::vector<int32_t> removed;         // ascending numbers
  std::vector<ItemCredit> spent;        // in the order of the prices
  std::vector<ItemCredit> granted;
};

// --- The fairy ring ---------------------------------------------------------------
// The ring is the forge piece 150010 (its quality the fairy level); its worn skin and
// skills are on its EqmPiece. Answers are the forge's EqmChange.

// Makes a ring (at fairy level 0, skin 10001 worn, the open families' skills drawn).
struct RingRequest {
  std::string session;
  int64_t zone_id = 0;
};
// Raises a ring's fairy level by one.
struct RingPieceRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t piece = 0;
};
// Draws the skill of one open family of a ring anew.
struct RingEnchantRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t piece = 0;
  int32_t family = 0;  // 26001-26071
};
// Wears a skin the ring has reached.
struct RingSkinRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t piece = 0;
  int32_t skin = 0;  // 10001-10008
};

// --- The artifact and its wash ------------------------------------------------------

struct ArtifactSkill {
  int32_t id = 0;
  int level = 1;  // 1-30
  bool operator==(const ArtifactSkill&) const = default;
};
// An open wash slot; attribute 0: not washed yet.
struct WashSlot {
  int32_t slot = 0;  // 10001-10020
  int attr = 0;
  int value = 0;
  bool operator==(const WashSlot&) const = default;
};
// The role's artifact: its grade, skills, skins, wash, and its own attributes and power.
struct ArtifactState {
  int grade = 1;                      // 1-30
  int steps = 0;                      // steps fed in this grade
  std::vector<ArtifactSkill> skills;  // usable ones, ascending ids
  std::vector<int32_t> skins;         // owned, ascending
  int32_t skin = 0;                   // worn
  int wash_level = 1;                 // 1-2000
  std::vector<WashSlot> slots;        // open ones, ascending
  std::vector<std::pair<int, int64_t>> attrs;  // grade, skins, wash level and slots summed
  int64_t power = 0;
  bool operator==(const ArtifactState&) const = default;
};

struct ArtifactRequest {
  std::string session;
  int64_t zone_id = 0;
};
// Steps fed or wash levels bought: `times` (1-2000) at once, each at its own price; all or none.
struct ArtifactTimesRequest {
  std::string session;
  int64_t zone_id = 0;
  int times = 1;
};
// A skill raised, or a skin worn.
struct ArtifactIdRequest {
  std::string session;
  int64_t zone_id = 0;
  int32_t id = 0;
};
// One wash: kind 1 normal, 2 senior; `locks` the slots kept (senior only, at most two).
struct ArtifactWashRequest {
  std::string session;
  int64_t zone_id = 0;
  int kind = 1;
  std::vector<int32_t> locks;
};
// Another role's artifact in the same zone, read-only.
struct ArtifactOfRequest {
  std::string session;
  int64_t zone_id = 0;
  int64_t role_id = 0;
};
// What an artifact request changed: the state after it and what it took.
struct ArtifactChange {
  ArtifactState state;
  std::vector<ItemCredit> spent;
};

}  // namespace court::service
