// UTF-8 validation and character columns.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace court {
namespace {

TEST(Utf8, FindsTheFirstIllFormedByte) {
  struct Case {
    std::string text;
    std::optional<size_t> first_invalid;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"plain ascii text, long enough to pass the eight-byte path", std::nullopt},
      {"铜钱元宝", std::nullopt},
      {"\xF0\x9F\x98\x80", std::nullopt},       // U+1F600
      {"ab\xFF", 2},                             // never valid
      {"a\xC0\x80", 1},                          // overlong NUL
      {"\xE0\x80\xAF", 0},                       // overlong
      {"x\xED\xA0\x80", 1},                      // surrogate
      {"\xF4\x90\x80\x80", 0},                   // above U+10FFFF
      {"铜\xE9\x92", 3},                         // cut short
      {"\x80", 0},                               // lone continuation
      {"12345678\xE9\x92\x9F\xC3", 11},          // after the fast path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utf8::first_invalid(c.text), c.first_invalid);
  }
}

TEST(Utf8, CountsCharactersForColumns) {
  EXPECT_EQ(utf8::length("登录"), 2u);
  EXPECT_EQ(utf8::length("a登b"), 3u);
  EXPECT_EQ(utf8::column_of("登录\tx", 7), 4);  // after two characters and the TAB
}

}  // namespace
}  // namespace court
