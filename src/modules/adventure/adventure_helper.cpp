// The answer path reader and the encounter's yield and draws.
#include "modules/adventure/adventure_helper.h"

#include <algorithm>

#include "base/excerpt.h"

namespace court::modules::adventure {

namespace {

Error at(std::string message, size_t byte) {
  return Error(std::move(message), SourcePos{"", 1, static_cast<int>(byte) + 1});
}

}  // namespace

// The last element alone is enough, since each element repeats the one before it: "321" gives 3,
// 2, 1. The subtraction relies on the elements holding digits only.
std::vector<int> AnswerPath::answers() const {
  std::vector<int> out;
  if (elements.empty()) return out;
  for (char c : elements.back()) out.push_back(c - '0');
  return out;
}

Result<AnswerPath> read_answer_path(std::string_view text) {
  AnswerPath path;
  // Only the empty text means no dialogue; "{}" fails at column 2, where the first element should
  // start.
  if (text.empty()) return path;
  // The text is ASCII up to any fault found, so a byte offset is a character column.
  if (text.front() != '{') return at("an answer path starts with '{'", 0);
  size_t i = 1;
  // Each turn reads one element and the character after it. For "{3,32,321}" the turns start at
  // bytes 1, 3 and 6, and the last one leaves `i` just past the '}'.
  while (true) {
    const size_t start = i;
    // The loop takes every decimal digit, so that a 0 or a 4 is named as an answer out of range
    // and not as an unexpected character.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (text[i] < '1' || text[i] > '3') {
        return at("answer '" + std::string(1, text[i]) + "' is outside 1-3", i);
      }
      ++i;
    }
    if (i == start) return at("an element of an answer path is one to three answers 1-3", start);
    std::string element(text.substr(start, i - start));
    if (path.elements.size() == 3) return at("an answer path holds one to three elements", start);
    // The conditional yields a temporary string, so `before` is a copy kept alive by the
    // reference, not a view into `elements`.
    const std::string& before = path.elements.empty() ? std::string() : path.elements.back();
    // With no element before, the length must be 1. After "3", "32" passes (length 2, same start)
    // while "12" and "321" fail.
    if (element.size() != before.size() + 1 || element.compare(0, before.size(), before) != 0) {
      return at(before.empty() ? "the first element holds one answer, not '" + excerpt(element) + "'"
                               : "element '" + excerpt(element) + "' does not extend '" + before + "' by one answer",
                start);
    }
    path.elements.push_back(std::move(element));
    // The fault lies one past the text: "{3" is reported at column 3.
    if (i >= text.size()) return at("an answer path ends with '}'", i);
    // The next turn must find a digit, so "{3,}" fails at column 4.
    if (text[i] == ',') {
      ++i;
      continue;
    }
    if (text[i] != '}') return at("unexpected character in an answer path", i);
    ++i;
    break;
  }
  if (i != text.size()) return at("an answer path is one group, nothing after its '}'", i);
  return path;
}

std::string answer_path_text(const AnswerPath& path) {
  if (path.empty()) return "";
  std::string out = "{";
  for (size_t k = 0; k < path.elements.size(); ++k) {
    if (k) out += ',';
    out += path.elements[k];
  }
  return out + "}";
}

bool picks_match(const AnswerPath& path, std::span<const int> picks) {
  const std::vector<int> answers = path.answers();
  // The sizes are compared first because std::equal takes its length from `picks` and would read
  // past shorter answers. An empty path matches no picks.
  return picks.size() == answers.size() && std::equal(picks.begin(), picks.end(), answers.begin());
}

std::string picks_fault(const AnswerPath& path, std::span<const int> picks) {
  // Too few picks are no fault here; they just cannot match.
  if (picks.size() > path.questions()) {
    return std::to_string(picks.size()) + " picks for " + std::to_string(path.questions()) + " questions";
  }
  for (int p : picks) {
    if (p < 1 || p > 3) return "a pick is 1 to 3, not " + std::to_string(p);
  }
  return {};
}

int64_t yield_count(bool matched, bool lucky) {
  int64_t n = kBaseYield;
  if (matched) n *= 2;
  // With the base of 2 this gives 2 plain, 4 matched, 3 lucky and 6 for both. Multiplying before
  // dividing leaves a single rounding, at the end.
  if (lucky) n = n * 3 / 2;
  return n;
}

MaterialKind material_kind(int32_t item_id) {
  // The last digit is the grade, so ids ending in 8 or 9 belong to no kind. 11032 gives 32 / 10 =
  // 3, clothes; 11038 falls through to none.
  if (item_id >= 11000 && item_id <= 11047 && item_id % 10 <= 7) {
    switch ((item_id - 11000) / 10) {
      case 0: return MaterialKind::hair;
      case 1: return MaterialKind::headwear;
      case 2: return MaterialKind::jewelry;
      case 3: return MaterialKind::clothes;
      case 4: return MaterialKind::hand_held;
      default: break;
    }
  }
  if (item_id >= 11050 && item_id <= 11054) return MaterialKind::fashion_step;
  if (item_id >= 12000 && item_id <= 12004) return MaterialKind::equipment_step;
  return MaterialKind::none;
}

std::string_view material_kind_name(MaterialKind kind) {
  switch (kind) {
    case MaterialKind::none: return "none";
    case MaterialKind::hair: return "hair";
    case MaterialKind::headwear: return "headwear";
    case MaterialKind::jewelry: return "jewelry";
    case MaterialKind::clothes: return "clothes";
    case MaterialKind::hand_held: return "hand-held";
    case MaterialKind::fashion_step: return "fashion step-up";
    case MaterialKind::equipment_step: return "equipment step-up";
  }
  return "none";
}

size_t draw_index(size_t rows, Random& random) { return static_cast<size_t>(random.below(rows)); }

}  // namespace court::modules::adventure
