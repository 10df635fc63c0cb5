// Text markup inside display texts: "{newline}", {string,RRGGBB,text}, {faceanim,/aNN}.
//
// This is not the notation reader: markup stands inside ordinary display text, and
// a brace that starts no token is just text. Player-made and service-sent text is
// never run through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace court::common {

struct MarkupToken {
  enum class Kind { text, newline, colored, face };

  Kind kind = Kind::text;
  std::string text;     // Kind::text and Kind::colored
  uint32_t rgb = 0;     // Kind::colored: 0xRRGGBB
  int face = 0;         // Kind::face: emoticon number NN (0..99)

  friend bool operator==(const MarkupToken&, const MarkupToken&) = default;
};

// Splits a display text into tokens in order. A line feed in the text and
// "{newline}" both give a newline token. "{string," and "{faceanim," must complete
// their token; a malformed one is an error at its 1-based character column.
Result<std::vector<MarkupToken>> tokenize_markup(std::string_view text);

}  // namespace court::common
