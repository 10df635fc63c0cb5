// Fuzz target: the cell readers the gear tables keep for themselves (the celestial
// pieces' weighted band list, suit effect list and suit text list; the artifact's
// effect layer list and lock cost list). The first byte picks one.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "modules/hero/celestial_cfg.h"
#include "modules/hired_ware/hired_ware_cfg.h"

namespace {

using namespace court;
namespace hero = modules::hero;
namespace ware = modules::hired_ware;

// Hands the text after the first byte to one of five cell readers, picked by that byte modulo 5. A
// refusal is a normal outcome as long as its error lies within the cell; an accepted list has its
// records checked against fixed ranges, and one bad value aborts the run. An empty list passes, as
// none of the checks demands a record. The two suit readers share one test of pieces and stars, so
// a change to the permitted sets reaches both.
bool star_group(int32_t pieces, int32_t star) { return (pieces == 2 || pieces == 4) && star >= 1 && star <= 5; }

void band_list(std::string_view text) {
  auto r = hero::read_band_list(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  for (const auto& b : *r) {
    fuzz::require(b.weight > 0, "a band of weight 0 or below");
    // Equal ends pass, so a band may hold a single value: 5 to 5 is fine, 6 to 5 aborts, and so
    // does a band starting at -1.
    fuzz::require(b.low >= 0 && b.low <= b.high, "a band whose ends are out of order");
  }
}

void suit_effects(std::string_view text) {
  auto r = hero::read_suit_effects(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  for (const auto& e : *r) {
    fuzz::require(star_group(e.pieces, e.star), "a suit effect outside pieces 2/4 and stars 1-5");
    fuzz::require(!e.effects.empty(), "a suit effect granting nothing");
    for (int32_t id : e.effects) fuzz::require(id > 0, "an effect id of 0 or below");
  }
}

void suit_texts(std::string_view text) {
  auto r = hero::read_suit_texts(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  for (const auto& t : *r) {
    fuzz::require(star_group(t.pieces, t.star), "a suit text outside pieces 2/4 and stars 1-5");
    fuzz::require(!t.label.empty() && !t.value.empty(), "a suit text with an empty side");
  }
}

void effect_layers(std::string_view text) {
  auto r = ware::read_effect_layers(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  fuzz::require(r->size() <= 2, "more than two effect layers");
  for (const auto& l : *r) {
    fuzz::require(l.depth == ware::kBackDepth || l.depth == ware::kFrontDepth, "a layer at another depth");
    // The id becomes part of a path: nothing that could leave the effects' folder.
    fuzz::require(!l.effect.empty() && l.effect.find_first_of("/\\.") == std::string::npos,
                  "an effect id that is not a plain name", l.effect);
  }
}

void lock_costs(std::string_view text) {
  auto r = ware::read_lock_costs(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  for (size_t i = 0; i < r->size(); ++i) {
    const auto& c = (*r)[i];
    // Entry i must be the cost for i + 1 locked, so three entries must run 1, 2, 3. A gap, a
    // repeat or a start at 0 aborts.
    fuzz::require(c.locked == static_cast<int32_t>(i) + 1, "lock costs out of order");
    fuzz::require(c.item_id > 0 && c.amount >= 0, "a lock cost of no item or a negative amount");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is nothing to pick a reader with, and size - 1 would wrap round to
  // a huge length.
  if (size == 0) return 0;
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  fuzz::MemoryBound bound(size, 64);
  switch (data[0] % 5) {
    case 0: band_list(text); break;
    case 1: suit_effects(text); break;
    case 2: suit_texts(text); break;
    case 3: effect_layers(text); break;
    case 4: lock_costs(text); break;
  }
  return 0;
}
