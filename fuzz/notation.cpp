// Fuzz target: the notation reader and each typed reader, with the notations of the
// festival games' tables (weighted item lists, cake labels, VIP brackets, guessed
// places) and the festival dungeon's goal conditions; the first byte picks one.
#include <string>

#include "base/random.h"
#include "common/notation.h"
#include "fuzz_support.h"
#include "modules/festival_games/christmas_gifts.h"
#include "modules/festival_games/eyesight.h"
#include "modules/festival_games/games_cfg.h"
#include "modules/festival_dungeon/festival_dungeon_cfg.h"

namespace {

using namespace court;
using common::NotationValue;

// The notation written back: numbers as written, texts in quotes.
void print(const NotationValue& v, std::string& out) {
  // Recursion follows the nesting of the value, so the notation's depth is also the depth of calls
  // here.
  switch (v.kind) {
    case NotationValue::Kind::integer: out += std::to_string(v.integer); break;
    case NotationValue::Kind::decimal: out += v.decimal.to_string(); break;
    case NotationValue::Kind::text: out += "\"" + v.text + "\""; break;
    case NotationValue::Kind::group:
    case NotationValue::Kind::list: {
      // Only the brackets tell a group from a list; the items are joined alike. A group of 1 and a
      // list of 2 and 3 prints as {1,[2,3]}.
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

// The outermost items get commas but no brackets round them: 1 and a group of 2 and 3 print as
// 1,{2,3}. An empty notation prints as an empty text.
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
  // A refused text is no failure of the target; only an error placed outside the cell or with too
  // long a message aborts. Callers therefore go on after this and must test ok() themselves before
  // using the value.
  if (!r.ok()) fuzz::require_inside_cell(r.error(), text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  fuzz::MemoryBound bound(size, 64);
  // The modulus must equal the number of cases: a new case left out of it is never reached.
  // Changing it also makes kept inputs pick other readers, since byte 20 picks case 2 under 18 but
  // case 1 under 19.
  switch (data[0] % 18) {
    case 0: {
      auto n = common::read_notation(text);
      if (!n.ok()) {
        fuzz::require_inside_cell(n.error(), text);
        break;
      }
      const std::string once = print(*n);
      auto again = common::read_notation(once);
      if (!again.ok()) fuzz::fail("printed notation does not read again", again.error().format());
      // Two prints are compared, not a print with the input, so a text that spells the same values
      // in another way still passes. What must hold is that one print and one read change nothing
      // more.
      fuzz::require(print(*again) == once, "printed notation reads as another");
      break;
    }
    case 1: typed(common::read_item_list(text), text); break;
    case 2: typed(common::read_attribute_list(text), text); break;
    case 3: {
      auto w = common::read_weighted_list(text);
      typed(w, text);
      // An empty list may read without error but offers nothing to draw, so it is left out.
      if (w.ok() && !w->empty()) {
        // The seed comes from the input's size, so a replayed input makes the same draw again.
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
      // The reader can succeed and still hold no range, hence the second test before the ends are
      // looked at. Equal ends pass.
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
      // Both readers get the same text, and a refusal by the first does not keep the second from
      // running.
      typed(common::read_number_string(text), text);
      typed(common::read_icon_name(text), text);
      break;
    }
    case 13: {
      auto w = modules::festival_games::read_weighted_items(text);
      typed(w, text);
      if (w.ok()) {
        int64_t total = 0;
        for (const auto& p : *w) {
          fuzz::require(p.item_id > 0 && p.count > 0 && p.weight > 0, "a weighted item read with a value below 1");
          total += p.weight;
        }
        // The weights must add up exactly: 4000 and 6000 pass, 4000 and 5999 abort. An empty list
        // has a sum of 0 and is let through by its own test.
        fuzz::require(w->empty() || total == modules::festival_games::kWeightTotal, "weights read that do not make 10000");
      }
      break;
    }
    case 14: {
      auto c = modules::festival_games::read_cake_label(text);
      typed(c, text);
      if (c.ok()) fuzz::require(c->grams > 0 && c->text == text, "a cake label read without its weight or as another text");
      break;
    }
    case 15: {
      auto b = modules::festival_games::read_vip_bracket(text);
      typed(b, text);
      // A bracket may lack its high end, and then only the label is checked. With both ends, high
      // may equal low.
      if (b.ok()) fuzz::require(b->label == text && (!b->high || *b->high >= b->low), "a bracket read as another or upside down");
      break;
    }
    case 16: {
      auto p = modules::festival_games::read_places(text);
      typed(p, text);
      // Stricter than the round trip of case 0: the places must give back the input itself,
      // character for character.
      if (p.ok()) fuzz::require(modules::festival_games::places_text(*p) == text, "guesses read as others");
      break;
    }
    case 17: {
      auto g = modules::festival_dungeon::read_goal_condition(text);
      typed(g, text);
      if (g.ok()) {
        auto again = modules::festival_dungeon::read_goal_condition(modules::festival_dungeon::goal_condition_text(*g));
        // The goals are compared as values, so the text written back may differ from the input.
        fuzz::require(again.ok() && *again == *g, "a goal condition written back reads as another");
      }
      break;
    }
  }
  return 0;
}
