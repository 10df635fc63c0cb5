// Fuzz target: the stage tables' cell readers (extra drop, hero gate, optional
// amount, chest key), the task lists' readers of text (the target in a progress text,
// a calendar date) and the regional character converter over a pair table of the
// input's own. The first byte picks one.
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz_support.h"
#include "common/data_manager.h"
#include "common/notation.h"
#include "common/stage_model.h"
#include "i18n/char_convert.h"
#include "modules/operate_tasks/operate_tasks_rules.h"

namespace {

using namespace court;
namespace tasks = modules::operate_tasks;

void extra_drop(std::string_view text) {
  auto r = common::read_extra_drop(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  fuzz::require(r->has_value() == !text.empty(), "an extra drop read from nothing, or nothing from a text");
  if (!*r) return;
  fuzz::require((*r)->chance >= 0 && (*r)->chance <= 10000, "an extra drop's chance outside 0-10000");
  fuzz::require((*r)->item.item_id > 0 && (*r)->item.count > 0, "an extra drop of no item");
}

void hero_gate(std::string_view text) {
  auto r = common::read_hero_gate(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  if (*r) fuzz::require((*r)->hero_id > 0 && (*r)->need > 0, "a hero gate of no hero or level");
}

void optional_amount(std::string_view text) {
  auto r = common::read_optional_amount(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  fuzz::require(*r >= 0, "a negative amount");
}

// A key read is written back as a key that reads the same.
void chest_key(std::string_view text) {
  auto r = common::read_chest_key(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  fuzz::require(r->chapter > 0 && r->chest_id > 0, "a chest key of no chapter or chest");
  auto again = common::read_chest_key(common::chest_key_text(*r));
  fuzz::require(again.ok() && *again == *r, "a chest key written back reads otherwise");
}

// The target is the one the progress text holds, and the text splits around its
// placeholder without losing a byte.
void progress_target(std::string_view text) {
  const auto target = tasks::text_target(text);
  auto p = common::read_progress_text(text);
  if (!p.ok()) {
    fuzz::require_inside_cell(p.error(), text);
    fuzz::require(!target, "a target from a text that does not read");
    return;
  }
  fuzz::require(target.has_value() == p->has_value(), "a target without its progress text");
  if (!*p) return;
  const common::ProgressText& t = **p;
  fuzz::require(*target == t.target && t.target >= 0, "another or a negative target");
  fuzz::require(t.before + '%' + t.placeholder + t.after == text, "a progress text split with bytes lost");
  (void)t.render(std::numeric_limits<int64_t>::min());
}

// A date is a word of a command or a request, not a cell: its error carries no
// place, but stays short.
void calendar_date(std::string_view text) {
  auto r = tasks::read_calendar_date(text);
  if (!r.ok()) {
    fuzz::require(r.error().message.size() <= 512, "error message longer than 512 bytes");
    return;
  }
  fuzz::require(tasks::date_exists(r->year, r->month, r->day), "a date the calendar lacks");
  fuzz::require(r->year >= 0 && r->year <= 9999, "a year of more than four digits");
}

// The input is a pair table's rows, a zero byte, and a text to convert.
void char_pairs(std::string_view input) {
  const size_t cut = input.find('\0');
  const std::string_view rows = input.substr(0, cut);
  const std::string_view text = cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 1);
  const std::string table_text = "from:str\tto:str\tonly_in:str\n" + std::string(rows);
  auto t = common::parse_table("char_pairs", table_text, "char_pairs.tsv");
  if (!t.ok()) {
    fuzz::require_inside(t.error(), table_text);
    return;
  }
  auto c = i18n::CharConverter::from_table(*t);
  if (!c.ok()) {
    fuzz::require_inside(c.error(), table_text);
    return;
  }
  for (const auto& p : c->pairs()) {
    fuzz::require(p.from.size() == 3 && p.to.size() == 3, "a pair side that is not one three-byte character");
    fuzz::require(c->convert(p.from) == p.to, "a listed character not converted to its partner", p.from);
  }
  const std::string out = c->convert(text);
  fuzz::require(out.size() == text.size(), "a conversion that changed the byte length");
  std::string into = "left over";
  c->convert_into(text, into);
  fuzz::require(into == out, "convert_into and convert disagree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  fuzz::MemoryBound bound(size, 64);
  switch (data[0] % 7) {
    case 0: extra_drop(text); break;
    case 1: hero_gate(text); break;
    case 2: optional_amount(text); break;
    case 3: chest_key(text); break;
    case 4: progress_target(text); break;
    case 5: calendar_date(text); break;
    case 6: char_pairs(text); break;
  }
  return 0;
}
