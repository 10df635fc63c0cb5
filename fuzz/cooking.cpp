// Fuzz target: the kitchen's readers: its eight cell notations (first byte 0-7) and its
// eight tables read through their bindings (8-15).
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "fuzz_tables.h"
#include "modules/cooking/cooking_cfg.h"

namespace {

using namespace court;
namespace ck = modules::cooking;

// Picks one reader by the first byte and gives it the rest of the input. The notation checks pass
// their result through one helper, which tests the error of a refused text and yields null, or
// yields the value for range and order checks. Notations without such checks stop at the helper.
// Table cases leave their checking to the shared table routine.
template <class R>
const R* cell(const Result<R>& r, std::string_view text) {
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return nullptr;
  }
  // The pointer leads into r, so callers that use it keep the result in a named local first.
  return &r.value();
}

void grade_items(std::string_view text) {
  auto r = ck::read_grade_items(text);
  if (const auto* v = cell(r, text)) {
    fuzz::require(v->size() == 5, "a grade item list of another length");
    // Index 0 must hold grade 1 and index 4 grade 5, which leaves no room for gaps or repeats.
    for (size_t g = 0; g < v->size(); ++g) fuzz::require((*v)[g].grade == static_cast<int32_t>(g) + 1, "grades out of order");
  }
}

void premise(std::string_view text) {
  auto r = ck::read_premise(text);
  if (const auto* v = cell(r, text)) {
    fuzz::require(!v->empty() && v->size() <= 2, "a premise of another size");
    for (const auto& g : *v) {
      fuzz::require(g.column >= 1, "a premise group without a column");
      // The grade is checked for this kind alone; other kinds may hold any value there.
      if (g.kind == ck::PremiseKind::recipe_grade) fuzz::require(g.grade >= 1 && g.grade <= 5, "a grade outside 1-5");
      if (g.kind == ck::PremiseKind::none) fuzz::require(v->size() == 1, "{1} beside another group");
    }
  }
}

void thresholds(std::string_view text) {
  auto r = ck::read_thresholds(text);
  if (const auto* v = cell(r, text)) {
    // Each pair is checked by itself: 5 and 5 fails, but nothing is required between one pair and
    // the next.
    for (const auto& t : *v) fuzz::require(t.low > 0 && t.low < t.high, "thresholds out of order");
  }
}

void option_scores(std::string_view text) {
  auto r = ck::read_option_scores(text);
  if (const auto* v = cell(r, text)) {
    for (const auto& t : *v) fuzz::require(t.color >= 0 && t.flavor >= 0 && t.taste >= 0, "negative points");
  }
}

void slot_scores(std::string_view text) {
  auto r = ck::read_slot_scores(text);
  if (const auto* v = cell(r, text)) {
    fuzz::require(v->size() <= 2, "more than two slots");
    // Starting at 1 compares neighbours, so a list of none or one passes, and two equal slots
    // fail.
    for (size_t k = 1; k < v->size(); ++k) fuzz::require((*v)[k - 1].slot < (*v)[k].slot, "slots out of order");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no selector byte, and size - 1 would wrap around.
  if (size == 0) return 0;
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  fuzz::MemoryBound bound(size, 64);
  switch (data[0] % 16) {
    case 0: grade_items(text); break;
    case 1: premise(text); break;
    case 2: thresholds(text); break;
    // The temporary result lives until the call ends, which is enough because the returned pointer
    // is dropped.
    case 3: (void)cell(ck::read_category_counts(text), text); break;
    case 4: (void)cell(ck::read_extra_step(text), text); break;
    case 5: option_scores(text); break;
    case 6: (void)cell(ck::read_tool_slots(text), text); break;
    case 7: slot_scores(text); break;
    case 8: fuzz::require_table_reads(ck::cooking_base_binding(), text); break;
    case 9: fuzz::require_table_reads(ck::cooking_lev_limit_binding(), text); break;
    case 10: fuzz::require_table_reads(ck::cooking_material_binding(), text); break;
    case 11: fuzz::require_table_reads(ck::cooking_output_way_binding(), text); break;
    case 12: fuzz::require_table_reads(ck::cooking_step_binding(), text); break;
    case 13: fuzz::require_table_reads(ck::cook_develop_base_binding(), text); break;
    case 14: fuzz::require_table_reads(ck::cook_develop_limit_binding(), text); break;
    case 15: fuzz::require_table_reads(ck::cook_develop_property_display_binding(), text); break;
  }
  return 0;
}
