// UTF-8 validation and character columns.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "base/random.h"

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

namespace court {
namespace {

// The block check and the byte-by-byte check must agree on every input; random
// mixes of ASCII, lead and continuation bytes around block edges cover the cases.
TEST(Utf8, BlockCheckAgreesWithTheByteCheck) {
  SeededRandom rng(1234);
  const unsigned char pieces[] = {'a', '\t', 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF,
                                  0xE0, 0xE9, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  const char* good[] = {"铜", "钱", "é", "\xC2\x85", "\xF0\x9F\x98\x80", "abc", "\xEF\xBF\xBF"};
  for (int round = 0; round < 20000; ++round) {
    std::string s;
    const size_t len = rng.below(70);
    while (s.size() < len) {
      if (rng.below(4) == 0) s.push_back(static_cast<char>(pieces[rng.below(sizeof pieces)]));
      else s += good[rng.below(7)];
    }
    // The reference: a plain decoder written independently of both checks.
    auto reference = [](const std::string& t, bool c1) -> std::optional<size_t> {
      size_t i = 0;
      while (i < t.size()) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > t.size()) return i;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < len; ++k) {
          const unsigned char d = static_cast<unsigned char>(t[i + k]);
          if ((d & 0xC0) != 0x80) return i;
          cp = (cp << 6) | (d & 0x3F);
        }
        const uint32_t min[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < min[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        if (c1 && cp >= 0x80 && cp <= 0x9F) return i;
        i += len;
      }
      return std::nullopt;
    };
    ASSERT_EQ(utf8::first_invalid(s), reference(s, false)) << round;
    ASSERT_EQ(utf8::first_invalid_or_c1(s), reference(s, true)) << round;
  }
}

}  // namespace
}  // namespace court
