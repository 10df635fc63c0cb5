// Fuzz target: the festival fashion cells: a sex pair list of the shops and the fixed
// date-time of fashion making. The first byte picks one.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "modules/fashion_making/making_cfg.h"
#include "modules/festival_shop/shop_cfg.h"

namespace {

using namespace court;

void sex_pairs(std::string_view text) {
  auto r = modules::festival_shop::read_sex_pairs(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  fuzz::require(r->empty() || (r->size() == 2 && (*r)[0].sex == 0 && (*r)[1].sex == 1),
                "a sex pair list not of both sexes, female first");
}

// A moment read is a real date and time, and lies where its fields say.
void fixed_date_time(std::string_view text) {
  auto r = modules::fashion_making::read_fixed_date_time(text);
  if (!r.ok()) {
    fuzz::require_inside_cell(r.error(), text);
    return;
  }
  fuzz::require(r->month >= 1 && r->month <= 12 && r->day >= 1 && r->day <= 31, "a date outside the calendar");
  fuzz::require(r->hour <= 23 && r->minute <= 59 && r->second <= 59, "a time outside the day");
  const int64_t at = modules::fashion_making::fixed_unix_seconds(*r, 0);
  fuzz::require(at % 60 == r->second, "the moment's seconds lie elsewhere");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  fuzz::MemoryBound bound(size, 64);
  switch (data[0] % 2) {
    case 0: sex_pairs(text); break;
    case 1: fixed_date_time(text); break;
  }
  return 0;
}
