// Christmas gifts: the bracket label reader, the binding and the claim.
#include "modules/festival_games/christmas_gifts.h"

#include <limits>

#include "base/utf8.h"

namespace court::modules::festival_games {

using common::CellForm;

namespace {

// Reads VIP bracket labels, binds the gift table with that reader, and settles a claim. A label
// becomes a low end and an optional high end when its cell is read; christmas_claim later looks
// for the bracket holding the role's level and lists its gifts. Whether the run was already
// claimed comes from the caller, since no state is kept here.
constexpr std::string_view kVip = "vip";
constexpr std::string_view kAndAbove = "及以上";

// Turns a byte offset into a character column, because a character such as "及" takes three bytes
// but counts as one column.
Error fail_at(std::string_view text, size_t byte, std::string msg) {
  return Error(std::move(msg), SourcePos{"", 1, static_cast<int>(utf8::length(text.substr(0, byte))) + 1});
}

// "vip" and a level at `at`; moves `at` past them.
Result<int32_t> vip_level(std::string_view text, size_t& at) {
  if (text.substr(at, kVip.size()) != kVip) return fail_at(text, at, "a bracket label names levels as \"vipN\"");
  at += kVip.size();
  const size_t from = at;
  int64_t level = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    level = level * 10 + (text[at] - '0');
    // Tested after each digit, so the 64-bit level cannot overflow however long the digit run is.
    if (level > std::numeric_limits<int32_t>::max()) return fail_at(text, from, "a VIP level too large");
    ++at;
  }
  if (at == from) return fail_at(text, from, "a VIP level must follow \"vip\"");
  // "vip0" passes but "vip03" does not, which leaves one spelling per level.
  if (at - from > 1 && text[from] == '0') return fail_at(text, from, "a VIP level has no leading zero");
  return static_cast<int32_t>(level);
}

}  // namespace

Result<VipBracket> read_vip_bracket(std::string_view text) {
  VipBracket out;
  out.label = std::string(text);
  size_t at = 0;
  auto low = vip_level(text, at);
  if (!low.ok()) return low.error();
  // Both ends start at the first level, so "vip5" alone means 5 to 5; the branches below change
  // only the high end.
  out.low = out.high.emplace(*low);
  if (at == text.size()) return out;
  if (text[at] == '~') {
    // Keeps the start of the second level for the error column, as vip_level moves `at` past it.
    const size_t high_at = ++at;
    auto high = vip_level(text, at);
    if (!high.ok()) return high.error();
    if (*high < *low) return fail_at(text, high_at, "a bracket's last level is below its first");
    out.high = *high;
  } else if (text.substr(at) == kAndAbove) {
    out.high.reset();
    at = text.size();
  } else {
    return fail_at(text, at, "a bracket label is \"vipN\", \"vipA~vipB\" or \"vipN及以上\"");
  }
  if (at != text.size()) return fail_at(text, at, "nothing may follow a bracket's last level");
  return out;
}

const common::TableBinding<ChristmasRow>& christmas_gifts_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ChristmasRow> b("festival_act_christmas_gifts");
    b.field<CellForm::integer>("type", &ChristmasRow::type)
        .field("level_description", "VIP bracket", &read_vip_bracket, &ChristmasRow::level_description)
        .field<CellForm::markup>("description", &ChristmasRow::description)
        .field<CellForm::id_list>("reward_id", &ChristmasRow::reward_id)
        .line(&ChristmasRow::line);
    return b;
  }();
  return kBinding;
}

// If brackets overlap, the first row in table order wins. The pointer points into `rows`, which
// must outlive it.
const ChristmasRow* christmas_bracket_of(const std::vector<ChristmasRow>& rows, int32_t vip) {
  for (const ChristmasRow& r : rows) {
    if (r.level_description.holds(vip)) return &r;
  }
  return nullptr;
}

ChristmasGrant christmas_claim(const std::vector<ChristmasRow>& rows, int32_t vip, bool claimed_in_run) {
  ChristmasGrant out;
  out.bracket = christmas_bracket_of(rows, vip);
  if (!out.bracket) {
    out.refused = SmallRefusal::unknown_id;
    return out;
  }
  // The bracket stays set in this refusal, unlike the one above.
  if (claimed_in_run) {
    out.refused = SmallRefusal::already_claimed;
    return out;
  }
  for (int32_t id : out.bracket->reward_id) out.gifts.push_back({id, 1});
  return out;
}

}  // namespace court::modules::festival_games
