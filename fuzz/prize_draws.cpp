// Fuzz target: the prize tables' readers: weighted prizes, tier labels, banded amounts
// and rank bands (first byte 0-3), and the tables that hold them read through their
// bindings (4-8).
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "fuzz_tables.h"
#include "modules/prize_draws/prize_draws_cfg.h"

namespace {

using namespace court;
namespace pd = modules::prize_draws;

// Runs one prize reader per input, picked by the first byte modulo 9: four take the text as a
// single cell, five take it as a whole table through its binding. Cell errors are placed by column
// alone, table errors by line and column, so the two kinds are checked by different helpers. What
// a cell reader accepts must also keep its value ranges, while a table must give as many records
// as it has rows.
void weighted_prizes(std::string_view text) {
  auto r = pd::read_weighted_prizes(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  for (const pd::WeightedPrize& p : *r) {
    fuzz::require(p.item_id > 0 && p.count > 0 && p.weight > 0, "a prize read with a value below 1");
    fuzz::require(p.flag == 0 || p.flag == 1, "a prize flag other than 0 or 1");
  }
}

void tier_label(std::string_view text) {
  auto r = pd::read_tier_label(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  // The reader may succeed with no label, but only for an empty text; any other text must give a
  // label or an error.
  if (!*r) {
    fuzz::require(text.empty(), "a label read as none");
    return;
  }
  const pd::TierLabel& l = **r;
  fuzz::require(l.quality >= 1 && !l.name.empty() && !l.rule.empty(), "a label without a quality, name or rule");
  // Rebuilding the label catches lost or altered characters: quality 3, name A and rule B must
  // come from exactly 3:A:B, so an accepted 03:A:B would abort.
  fuzz::require(std::to_string(l.quality) + ":" + l.name + ":" + l.rule == text, "a label is not written back as read");
}

void banded_amount(std::string_view text) {
  auto r = pd::read_banded_amount(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  if (!*r) return;
  fuzz::require(!(*r)->bands.empty(), "a banded amount without bands");
  for (const pd::AmountBand& b : (*r)->bands) {
    // A band may have equal ends, and its amounts may be negative; only their order is checked.
    fuzz::require(b.min <= b.max && b.weight > 0 && (b.flag == 0 || b.flag == 1), "a band read out of its bounds");
  }
}

void rank_band(std::string_view text) {
  auto r = pd::read_rank_band(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  // Ranks count from 1, and a band of one rank, such as 1 to 1, is valid.
  fuzz::require(r->first >= 1 && r->first <= r->last, "a rank band read out of order");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  fuzz::MemoryBound bound(size, 64);
  switch (data[0] % 9) {
    case 0: weighted_prizes(text); break;
    case 1: tier_label(text); break;
    case 2: banded_amount(text); break;
    case 3: rank_band(text); break;
    case 4: fuzz::require_table_reads(pd::national_reward_binding(), text); break;
    case 5: fuzz::require_table_reads(pd::optional_reward_binding(), text); break;
    case 6: fuzz::require_table_reads(pd::palace_reward_binding(), text); break;
    case 7: fuzz::require_table_reads(pd::smash_egg_binding(), text); break;
    case 8: fuzz::require_table_reads(pd::gift_rank_binding(), text); break;
  }
  return 0;
}
