// The board game's cell notations over the shared notation reader.
#include "modules/board_game/board_game_notation.h"

#include <climits>
#include <string>

#include "common/notation.h"

namespace court::modules::board_game {

namespace {

Error fail(int column, std::string msg) { return Error(std::move(msg), SourcePos{"", 1, column > 0 ? column : 1}); }

// A brace group of exactly two integers that fit 32 bits, named `a` and `b` in errors.
struct Pair {
  int32_t a = 0;
  int32_t b = 0;
};
Result<Pair> int_pair(const common::NotationValue& v, std::string_view shape) {
  if (!v.is_group() || v.items.size() != 2) return fail(v.column, "expected a group " + std::string(shape));
  Pair out;
  for (size_t i = 0; i < 2; ++i) {
    const common::NotationValue& e = v.items[i];
    if (!e.is_integer()) return fail(e.column, "expected a whole number in " + std::string(shape));
    // The range is tested before the cast below narrows the value, so 2147483648 is refused
    // instead of changing its value.
    if (e.integer < INT32_MIN || e.integer > INT32_MAX) return fail(e.column, "number out of range");
    (i == 0 ? out.a : out.b) = static_cast<int32_t>(e.integer);
  }
  return out;
}

}  // namespace

Result<std::vector<TeamUnit>> read_team_layout(std::string_view text) {
  auto n = common::read_notation(text);
  if (!n.ok()) return n.error();
  if (n->size() != static_cast<size_t>(kTeamSize)) {
    // With too many groups the error points at the first surplus one: seven groups give the column
    // of the sixth. With too few there is no such group, so column 1 stands in.
    const int col = n->size() > static_cast<size_t>(kTeamSize) ? (*n)[kTeamSize].column : 1;
    return fail(col, "a team holds " + std::to_string(kTeamSize) + " groups {unitId,cell}, not " +
                         std::to_string(n->size()));
  }
  std::vector<TeamUnit> out;
  out.reserve(n->size());
  for (const common::NotationValue& g : *n) {
    auto p = int_pair(g, "{unitId,cell}");
    if (!p.ok()) return p.error();
    if (p->a <= 0) return fail(g.items[0].column, "unit id must be positive");
    if (p->b < 1 || p->b > kGridCells) return fail(g.items[1].column, "cell must be 1-9");
    // Comparing with the last accepted cell is enough for both order and uniqueness: after cell 4,
    // another 4 and a 3 both fail. The first group has no predecessor, and back() must not be
    // called on an empty vector.
    if (!out.empty() && p->b <= out.back().cell) {
      return fail(g.items[1].column, "cell " + std::to_string(p->b) + " does not follow cell " +
                                         std::to_string(out.back().cell) + " (cells ascend, each once)");
    }
    out.push_back({p->a, p->b});
  }
  return out;
}

Result<BuffValue> read_buff_value(int32_t type, std::string_view text) {
  if (type == static_cast<int32_t>(BuffKind::raise)) {
    auto n = common::read_notation(text);
    if (!n.ok()) return n.error();
    if (n->size() != 1) return fail(n->size() > 1 ? (*n)[1].column : 1, "a raise is one group {attrId,value}");
    auto p = int_pair((*n)[0], "{attrId,value}");
    if (!p.ok()) return p.error();
    if (p->a < 2 || p->a > 4) return fail((*n)[0].items[0].column, "a raise is of attribute 2, 3 or 4");
    if (p->b < 1 || p->b > 10000) return fail((*n)[0].items[1].column, "a raise is 1-10000 per ten thousand");
    return BuffValue{BuffKind::raise, p->a, p->b};
  }
  if (type == static_cast<int32_t>(BuffKind::heal) || type == static_cast<int32_t>(BuffKind::revive)) {
    auto v = common::read_number_string(text);
    if (!v.ok()) return v.error();
    if (!v->has_value()) return fail(1, "a heal or revive needs a number string");
    const Decimal& d = **v;
    if (!d.is_integer()) return fail(1, "a heal or revive is a whole percentage");
    // Fractions were refused just above, so the rounding mode changes nothing here.
    const int64_t pct = d.to_integer(Rounding::toward_zero);
    if (pct < 1 || pct > 100) return fail(1, "a heal or revive is 1-100 percent");
    // Only types 2 and 3 reach this cast, so it gives a named BuffKind.
    return BuffValue{static_cast<BuffKind>(type), 0, static_cast<int32_t>(pct)};
  }
  return fail(1, "buff type " + std::to_string(type) + " is none of 1 (raise), 2 (heal), 3 (revive)");
}

}  // namespace court::modules::board_game
