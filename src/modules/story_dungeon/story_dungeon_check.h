// The story dungeon's data check: what its tables must hold beyond their cell forms.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"

namespace court::modules::story_dungeon {

// Sections a chapter has; rows a reward panel holds; the longest section name and
// the fashion name's length (the plate's and the name plate's design widths).
inline constexpr size_t kSectionsPerChapter = 6;
inline constexpr size_t kMostRewardRows = 4;
inline constexpr size_t kMostNameChars = 10;
inline constexpr size_t kFashionNameChars = 2;

struct CheckInputs {
  const common::ConfigTable& chapters;
  const common::ConfigTable& sections;
  const common::ConfigTable& rewards;
  // Whether a frame is registered.
  std::function<bool(std::string_view frame)> has_frame;
  // The sex of a shipped set, none for a set that is not shipped.
  std::function<std::optional<int>(int32_t set_id)> set_sex;
};

// Every fault at its cell: a chapter without its title frame, a reward kind other
// than 1 (rows: reward rows, no set) or 2 (fashion: both sets of the right sexes, a
// two-character name, no rows); not six sections, stars outside 1-3, a script that
// does not read, a name too long, a section of no chapter; thresholds that do not
// rise, do not end at the chapter's stars, more than four rows, a row not one item
// group. Tables that do not read give their first bad cell.
std::vector<Error> story_dungeon_faults(const CheckInputs& in);

}  // namespace court::modules::story_dungeon
