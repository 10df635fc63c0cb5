// AdventureHelper: the encounter's decisions as plain functions over values: the
// answer path notation, whether the picks match it, the events and materials drawn,
// and the yield of an adventure.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/random.h"
#include "base/result.h"

namespace court::modules::adventure {

// An event's answer path "{3,32,321}": element k holds the answers to the first k
// questions, so the last element is the whole sequence. Empty: no dialogue.
struct AnswerPath {
  std::vector<std::string> elements;
  // The answer to each question in order, 1 to 3 (the last element's digits).
  std::vector<int> answers() const;
  size_t questions() const { return elements.size(); }
  bool empty() const { return elements.empty(); }
  friend bool operator==(const AnswerPath&, const AnswerPath&) = default;
};

// Reads the notation: the empty text, or one group of one to three elements, each
// of digits 1-3 and each its predecessor plus one digit. The error's column is
// within the text (1-based, in characters), at the fault.
Result<AnswerPath> read_answer_path(std::string_view text);
// "{3,32,321}"; "" for the empty path.
std::string answer_path_text(const AnswerPath& path);

// Whether the picks (the choice buttons pressed, 1 to 3, in order) give every answer
// of the path: fewer picks, as a skipped dialogue leaves, never match.
bool picks_match(const AnswerPath& path, std::span<const int> picks);

// Why a set of picks cannot be an answer to the path: more picks than questions, or a
// pick outside 1-3. Empty when they can.
std::string picks_fault(const AnswerPath& path, std::span<const int> picks);

// The yield of one adventure (ours: the tables hold no rewards): 2 of one material,
// twice that on a match, and 3/2 of it rounded down while the lucky day holds.
inline constexpr int kBaseYield = 2;
int64_t yield_count(bool matched, bool lucky);

// Each row of a pool an equal chance: the index drawn (the pool must not be empty).
size_t draw_index(size_t rows, Random& random);

// What a yielded item is, by the id rules of the items: the crafting materials of
// part types 1-5 (11000 + 10 x (type - 1) + grade 0-7), the fashion step-up items
// 11050-11054 and the equipment step-up stones 12000-12004.
enum class MaterialKind : uint8_t { none, hair, headwear, jewelry, clothes, hand_held, fashion_step, equipment_step };
MaterialKind material_kind(int32_t item_id);
// "hair", "headwear", ...
std::string_view material_kind_name(MaterialKind kind);

// How many adventures a role may take a service day (ours).
inline constexpr int kAdventuresPerDay = 10;

// The lucky day that raises the adventure's output.
inline constexpr int32_t kLuckyDay = 10002;

}  // namespace court::modules::adventure
