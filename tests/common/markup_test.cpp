// The text-markup tokenizer.
#include "common/markup.h"

#include <gtest/gtest.h>

namespace court::common {
namespace {

// These builders set fields a kind does not use to zero or empty, because the test compares whole
// tokens with what the tokenizer returns.
MarkupToken text(std::string s) { return {MarkupToken::Kind::text, std::move(s), 0, 0}; }
MarkupToken newline() { return {MarkupToken::Kind::newline, "", 0, 0}; }
MarkupToken colored(uint32_t rgb, std::string s) { return {MarkupToken::Kind::colored, std::move(s), rgb, 0}; }
MarkupToken face(int n) { return {MarkupToken::Kind::face, "", 0, n}; }

// Both the {newline} token and a raw line break give the same newline token. Commas and spaces
// after the colour belong to the coloured text, and the face number drops its leading zero: /a02
// is 2.
TEST(Markup, Tokenizes) {
  const std::pair<const char*, std::vector<MarkupToken>> cases[] = {
      {"", {}},
      {"普通文字", {text("普通文字")}},
      {"{string,fc8902,达到4座山4万米}", {colored(0xfc8902, "达到4座山4万米")}},
      {"第一行{newline}第二行", {text("第一行"), newline(), text("第二行")}},
      {"行一\n行二", {text("行一"), newline(), text("行二")}},
      {"{faceanim,/a22}{faceanim,/a02}", {face(22), face(2)}},
      {"看{string,FFFFFF,白, 字}了", {text("看"), colored(0xFFFFFF, "白, 字"), text("了")}},
      {"{1,2} {other}", {text("{1,2} {other}")}},  // braces that start no token are text
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input);
    auto r = tokenize_markup(input);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(*r, expected);
  }
}

// The column is where the broken token opens, not where the fault inside it lies. It counts
// characters, not bytes: after "好", three bytes in UTF-8, the brace is at column 2.
TEST(Markup, MalformedTokensNameTheirColumn) {
  const std::pair<const char*, int> cases[] = {
      {"ab{string,fc89,x}", 3},
      {"{string,fc8902x}", 1},
      {"{string,fc8902,never closed", 1},
      {"好{faceanim,/a2}", 2},
      {"{faceanim,a22}", 1},
  };
  for (const auto& [input, column] : cases) {
    SCOPED_TRACE(input);
    auto r = tokenize_markup(input);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().pos.column, column);
  }
}

}  // namespace
}  // namespace court::common
