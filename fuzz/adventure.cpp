// Fuzz target: the encounter's readers: the answer path notation (first byte 0) and its
// five tables read through their bindings (first byte 1-5 picks the table).
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "fuzz_tables.h"
#include "modules/adventure/adventure_cfg.h"
#include "modules/adventure/adventure_helper.h"

namespace {

using namespace court;
namespace adv = modules::adventure;

// What reads is written back as the same text, with each element one answer longer.
void answer_path(std::string_view text) {
  auto p = adv::read_answer_path(text);
  if (!p.ok()) {
    fuzz::require_inside_cell(p.error(), text);
    return;
  }
  fuzz::require(adv::answer_path_text(*p) == text, "an answer path is not written back as read");
  fuzz::require(p->questions() <= 3, "more than three questions");
  const std::vector<int> answers = p->answers();
  fuzz::require(answers.size() == p->questions(), "answers and questions differ");
  for (int a : answers) fuzz::require(a >= 1 && a <= 3, "an answer outside 1-3");
  fuzz::require(adv::picks_match(*p, answers), "a path's own answers do not match it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  fuzz::MemoryBound bound(size, 64);
  switch (data[0] % 6) {
    case 0: answer_path(text); break;
    case 1: fuzz::require_table_reads(adv::adventure_npc_info_binding(), text); break;
    case 2: fuzz::require_table_reads(adv::adventure_adventure_base_binding(), text); break;
    case 3: fuzz::require_table_reads(adv::adventure_event_base_binding(), text); break;
    case 4: fuzz::require_table_reads(adv::adventure_talk_binding(), text); break;
    case 5: fuzz::require_table_reads(adv::adventure_npc_yield_binding(), text); break;
  }
  return 0;
}
