// Bounded quotes of input in error messages.
#include "base/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace court {
namespace {

TEST(Excerpt, QuotesAShortPrefixOnACharacterBoundaryAndWritesControlsOut) {
  struct Case {
    std::string text;
    size_t max;
    std::string quoted;
  };
  const Case cases[] = {
      {"", 4, ""},
      {"abcd", 4, "abcd"},
      {"abcde", 4, "abcd…"},
      {"铜钱元宝银", 4, "铜钱元宝…"},  // characters, not bytes
      {"a\tb\nc", 10, "a\\x09b\\x0Ac"},
      {std::string("ab\0cd", 5), 10, "ab\\x00cd"},
      {"\x7F", 10, "\\x7F"},
      // Bytes that are not UTF-8 are bounded too: a run of continuation bytes is cut.
      {std::string(12, '\x80'), 2, std::string(11, '\x80') + "…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(excerpt(c.text, c.max), c.quoted);
  }
  // A gigabyte-sized cell would be quoted whole without the bound.
  EXPECT_EQ(excerpt(std::string(1 << 20, 'x')).size(), kExcerptChars + std::string("…").size());
}

}  // namespace
}  // namespace court
