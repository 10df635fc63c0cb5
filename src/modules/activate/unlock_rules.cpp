// The outPos form and the test of one feature.
#include "modules/activate/unlock_rules.h"

#include "base/excerpt.h"
#include "common/notation.h"

#include "modules/activate/activate_cfg.h"

namespace court::modules::activate {

// Turns an outPos cell into a typed target by the count of its numbers, and decides whether a
// feature is open by asking both of its conditions of the role state.
Result<OutPos> parse_out_pos(std::string_view text) {
  OutPos out;
  auto nums = common::read_id_list(text);
  if (!nums.ok()) {
    Error e = nums.error();
    e.message = "bad outPos \"" + excerpt(text) + "\": " + e.message;
    return e;
  }
  // No numbers leaves the default, kind none.
  if (nums->empty()) return out;
  if (nums->size() == 1) {
    out.kind = OutPos::Kind::slot;
    out.slot = (*nums)[0];
    return out;
  }
  if (nums->size() != 3 && nums->size() != 4) {
    return Error("bad outPos \"" + excerpt(text) + "\": a slot, or a point of three or four numbers",
                 SourcePos{"", 1, 1});
  }
  out.kind = OutPos::Kind::point;
  out.x = (*nums)[0];
  out.y = (*nums)[1];
  out.a = (*nums)[2];
  // "10,20,3" gives x 10, y 20, a 3 and b 0; "10,20,3,4" differs only in b 4.
  out.b = nums->size() == 4 ? (*nums)[3] : 0;
  return out;
}

bool feature_open(const ActivateRule& rule, const common::RoleState& role) {
  return common::condition_holds(rule.cond1, role) && common::condition_holds(rule.cond2, role);
}

}  // namespace court::modules::activate
