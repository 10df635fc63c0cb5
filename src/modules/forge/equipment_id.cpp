// Equipment id decoding.
#include "modules/forge/equipment_id.h"

#include "modules/forge/forge_cfg.h"

namespace court::modules::forge {

namespace {
// Entry and top quality by tier 11-15.
constexpr int kEntry[] = {1, 2, 3, 4, 4};
constexpr int kTop[] = {3, 4, 5, 5, 5};
constexpr int kFirstTier = 11;
constexpr int kLastTier = 15;
constexpr int kRingTopLevel = 7;
constexpr int kSpecialQuality = 4;
constexpr int kSpecialSlot = 4;
}  // namespace

EqmId decode_eqm(int32_t id) {
  EqmId e;
  e.id = id;
  // The ring is matched before the split below, which would read 150010 as tier 15, index 10 and
  // refuse it.
  if (id == kRing) {
    e.kind = EqmKind::ring;
    e.slot = kRingSlot;
    e.entry_quality = 0;
    e.top_quality = kRingTopLevel;
    return e;
  }
  if (id == kSpecial) {
    e.kind = EqmKind::special;
    e.slot = kSpecialSlot;
    e.entry_quality = e.top_quality = kSpecialQuality;
    return e;
  }
  const int tier = id / 10000;
  const int index = id % 10000;
  // An id such as 120010 gives index 10 and leaves here with kind none, only its id filled in. The
  // tier range also keeps the two array reads below in bounds.
  if (id < 0 || tier < kFirstTier || tier > kLastTier || index > 9) return e;
  e.kind = EqmKind::ordinary;
  e.tier = tier;
  e.index = index;
  // For 140007 the index 7 gives slot 2 and series 1.
  e.slot = index % kSlots;
  e.series = index / kSlots;
  e.entry_quality = kEntry[tier - kFirstTier];
  e.top_quality = kTop[tier - kFirstTier];
  return e;
}

int32_t suit_of(const EqmId& e) { return e.kind == EqmKind::ordinary ? kSuitFirst + e.series : 0; }

std::optional<int32_t> bless_type_of(const EqmId& e) {
  if (e.kind == EqmKind::ring) return 106;
  if (e.crafted()) return 101 + e.slot;
  return std::nullopt;
}

std::optional<int32_t> transform_twin(const EqmId& e) {
  if (!e.crafted()) return std::nullopt;
  // The two series lie five indices apart, so 140002 and 140007 are each other's twin.
  return e.series == 0 ? e.id + kSlots : e.id - kSlots;
}

std::optional<int32_t> paper_of(const EqmId& e) {
  if (!e.crafted()) return std::nullopt;
  // For 150007 this is 13200 + 200 + 2 + 1 = 13403.
  return 13200 + 100 * e.slot + 2 * (e.tier - 14) + e.series;
}

}  // namespace court::modules::forge
