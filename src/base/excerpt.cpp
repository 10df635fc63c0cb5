// Bounded quotes of input in error messages.
#include "base/excerpt.h"

#include <cstdio>

namespace court {

std::string excerpt(std::string_view text, size_t max_chars) {
  std::string out;
  size_t chars = 0;
  size_t run = 0;  // continuation bytes since the last character's first byte
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A character has at most three continuation bytes; more (in text that is not
    // UTF-8) count as characters of their own, so the excerpt stays short.
    bool continuation = (c & 0xC0) == 0x80 && ++run <= 3;
    if (!continuation) run = 0;
    if (!continuation && chars++ == max_chars) {
      out += "…";
      return out;
    }
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace court
