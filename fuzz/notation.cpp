// Fuzz target: the notation reader and each typed reader; the first byte picks one.
#include <string>

#include "base/random.h"
#include "common/notation.h"
#include "fuzz_support.h"

namespace {

using namespace court;
using common::NotationValue;

// The notation written back: numbers as written, texts in quotes.
void print(const NotationValue& v, std::string& out) {
  switch (v.kind) {
    case NotationValue::Kind::integer: out += std::to_string(v.integer); break;
    case NotationValue::Kind::decimal: out += v.decimal.to_string(); break;
    case NotationValue::Kind::text: out += "\"" + v.text + "\""; break;
    case NotationValue::Kind::group:
    case NotationValue::Kind::list: {
      out += v.kind == NotationValue::Kind::group ? '{' : '[';
      for (size_t i = 0; i < v.items.size(); ++i) {
        if (i > 0) out += ',';
        print(v.items[i], out);
      }
      out += v.kind == NotationValue::Kind::group ? '}' : ']';
      break;
    }
  }
}

std::string print(const common::Notation& n) {
  std::string out;
  for (size_t i = 0; i < n.size(); ++i) {
    if (i > 0) out += ',';
    print(n[i], out);
  }
  return out;
}

// A typed reader's error lies in the text; its value is not checked further here.
template <class R>
void typed(const R& r, std::string_view text) {
  if (!r.ok()) fuzz::require_inside_cell(r.error(), text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  fuzz::MemoryBound bound(size, 64);
  switch (data[0] % 13) {
    case 0: {
      auto n = common::read_notation(text);
      if (!n.ok()) {
        fuzz::require_inside_cell(n.error(), text);
        break;
      }
      const std::string once = print(*n);
      auto again = common::read_notation(once);
      if (!again.ok()) fuzz::fail("printed notation does not read again", again.error().format());
      fuzz::require(print(*again) == once, "printed notation reads as another");
      break;
    }
    case 1: typed(common::read_item_list(text), text); break;
    case 2: typed(common::read_attribute_list(text), text); break;
    case 3: {
      auto w = common::read_weighted_list(text);
      typed(w, text);
      if (w.ok() && !w->empty()) {
        SeededRandom random(size);
        auto pick = common::draw(*w, random);
        fuzz::require(pick.ok(), "no draw from a weighted list that read");
      }
      break;
    }
    case 4: typed(common::read_weighted_list(text, 100), text); break;
    case 5: typed(common::read_id_list(text), text); break;
    case 6: typed(common::read_screen_point(text), text); break;
    case 7: {
      auto m = common::read_min_max(text);
      typed(m, text);
      if (m.ok() && *m) fuzz::require((*m)->min <= (*m)->max, "min above max");
      break;
    }
    case 8: typed(common::read_star_values(text), text); break;
    case 9: typed(common::read_part_type_list(text), text); break;
    case 10: typed(common::read_where_to_get(text), text); break;
    case 11: {
      auto p = common::read_progress_text(text);
      typed(p, text);
      // The counter goes in literally: a text holding "%s" or "%n" elsewhere is no format.
      if (p.ok() && *p) (void)(*p)->render(INT64_MIN), (void)(*p)->render("%s%n");
      break;
    }
    case 12: {
      typed(common::read_number_string(text), text);
      typed(common::read_icon_name(text), text);
      break;
    }
  }
  return 0;
}
