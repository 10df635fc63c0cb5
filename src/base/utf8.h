// UTF-8 validation and character counting (columns in data errors are in characters).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace court::utf8 {

// Byte offset of the first byte that does not start a well-formed UTF-8 sequence
// (overlong forms, surrogates and values above U+10FFFF are ill-formed), or nullopt.
std::optional<size_t> first_invalid(std::string_view text);

// The same, and also the first C1 control character (U+0080..U+009F), which
// table cells may not hold.
std::optional<size_t> first_invalid_or_c1(std::string_view text);

inline bool valid(std::string_view text) { return !first_invalid(text).has_value(); }

// Number of characters in `text`, counting every byte that is not a continuation
// byte; for valid UTF-8 that is the number of code points.
size_t length(std::string_view text);

// 1-based column (in characters) of the byte at `byte_offset` within `line`.
inline int column_of(std::string_view line, size_t byte_offset) {
  return static_cast<int>(length(line.substr(0, byte_offset))) + 1;
}

}  // namespace court::utf8
