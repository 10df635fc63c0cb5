// Bounded quotes of input in error messages: a huge cell or token yields a short line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace court {

// How many characters of an offending cell, token or line an error message quotes.
inline constexpr size_t kExcerptChars = 40;

// `text` as an error message quotes it: at most kExcerptChars characters, cut on a
// character boundary and followed by "…" when cut; control characters (NUL, line
// feed, ...) written as \xNN so the message stays one printable line.
std::string excerpt(std::string_view text, size_t max_chars = kExcerptChars);

}  // namespace court
