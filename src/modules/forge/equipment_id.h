// Equipment ids: tier x 10000 + index for the forge pieces, the ring, the special
// piece; what an id says of a piece before any table is read.
#pragma once

#include <cstdint>
#include <optional>

namespace court::modules::forge {

enum class EqmKind : uint8_t {
  none,      // no equipment
  ordinary,  // tiers 11-15, indices 0-9
  ring,      // 150010, worn besides the five slots; its quality is its fairy level
  special,   // 999994, quality 4, worn in slot 4
};

// The ring's place beside slots 0-4.
inline constexpr int kRingSlot = 5;
inline constexpr int kSlots = 5;

struct EqmId {
  int32_t id = 0;
  EqmKind kind = EqmKind::none;
  int tier = 0;           // 11-15 for ordinary pieces, 0 otherwise
  int index = 0;          // 0-9 for ordinary pieces
  int slot = 0;           // index mod 5; 4 for 999994; kRingSlot for the ring
  int series = 0;         // 0 for indices 0-4, 1 for 5-9
  int entry_quality = 0;  // the quality a piece enters at (0 for the ring)
  int top_quality = 0;    // the highest quality (the ring: fairy level 7)

  bool is_equipment() const { return kind != EqmKind::none; }
  // Whether a piece of this id can have `quality`.
  bool has_quality(int quality) const { return quality >= entry_quality && quality <= top_quality; }
  // Ordinary pieces alone take reinforce levels.
  bool reinforceable() const { return kind == EqmKind::ordinary; }
  // Tiers 14 and 15: crafted, blessed, transformed.
  bool crafted() const { return kind == EqmKind::ordinary && tier >= 14; }
};

// Decodes an id; kind none for anything that is not equipment (150010 is the ring,
// never tier 15 index 10).
EqmId decode_eqm(int32_t id);

// The suit of a piece: 10001 for series 0, 10002 for series 1; 0 for the ring and 999994.
int32_t suit_of(const EqmId& e);

// The blessing type: 101 + slot for tiers 14-15, 106 for the ring; none otherwise.
std::optional<int32_t> bless_type_of(const EqmId& e);

// The same-tier, same-slot piece of the other series (what a transform yields);
// none outside tiers 14-15.
std::optional<int32_t> transform_twin(const EqmId& e);

// The paper that names a piece of tiers 14-15: 13200 + 100 slot + 2 (tier - 14) + series.
std::optional<int32_t> paper_of(const EqmId& e);

}  // namespace court::modules::forge
