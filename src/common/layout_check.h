// Consistency checks of a loaded layout that go beyond its syntax: keys against
// each region's string table, and recorded text sizes against the design rule.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "common/layout.h"

namespace court::common {

// A region's words, named for messages ("zh_cn").
struct NamedTexts {
  std::string_view region;
  const TextSource* texts;
};

// Every keyed text and title has words in every given region; every auto-sized
// literal text records the size of its design text; every text with a text area
// records that area as its size, and its words (literal, or keyed in each region),
// wrapped at the area's width, stand within its height. One error per fault, at the
// record's line.
std::vector<Error> check_layout(const Layout& layout, const std::vector<NamedTexts>& regions);

}  // namespace court::common
