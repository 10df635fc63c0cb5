// The text-markup tokenizer: plain text, line breaks, colour runs and emoticons.
#include "common/markup.h"

#include "base/utf8.h"

namespace court::common {
namespace {

// Splits display text in one pass from left to right. Characters that start no token gather in a
// pending buffer, which becomes a single text token before any other token and at the end, so the
// order of the text is kept. The first malformed colour or emoticon token ends the pass with an
// error instead of a partial list.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Result<std::vector<MarkupToken>> tokenize_markup(std::string_view text) {
  constexpr std::string_view kNewline = "{newline}";
  constexpr std::string_view kString = "{string,";
  constexpr std::string_view kFace = "{faceanim,/a";
  constexpr std::string_view kFacePrefix = "{faceanim,";

  std::vector<MarkupToken> out;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    MarkupToken t;
    t.text = std::move(pending);
    out.push_back(std::move(t));
    // A moved-from string has unspecified content, so it is emptied before it gathers the next run
    // of text.
    pending.clear();
  };
  auto fail = [&](size_t at, std::string msg) {
    return Error(std::move(msg), SourcePos{"", 1, utf8::column_of(text, at)});
  };

  size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    if (text[i] == '\n' || rest.starts_with(kNewline)) {
      flush();
      MarkupToken t;
      t.kind = MarkupToken::Kind::newline;
      out.push_back(t);
      i += text[i] == '\n' ? 1 : kNewline.size();
      continue;
    }
    if (rest.starts_with(kString)) {
      // {string,RRGGBB,text}: the text runs to the closing brace.
      size_t j = i + kString.size();
      uint32_t rgb = 0;
      for (int k = 0; k < 6; ++k, ++j) {
        // Running off the end counts as a bad digit, so a cut-off "{string,FF" fails without a
        // read past the text.
        const int d = j < text.size() ? hex_digit(text[j]) : -1;
        if (d < 0) return fail(i, "a colour token needs six hexadecimal digits: {string,RRGGBB,text}");
        rgb = rgb * 16 + static_cast<uint32_t>(d);
      }
      if (j >= text.size() || text[j] != ',') {
        return fail(i, "a colour token needs six hexadecimal digits: {string,RRGGBB,text}");
      }
      // The first brace after the comma ends the run, so coloured text can not hold a '}' or
      // another token.
      const size_t close = text.find('}', j + 1);
      if (close == std::string_view::npos) return fail(i, "unclosed colour token");
      flush();
      MarkupToken t;
      t.kind = MarkupToken::Kind::colored;
      t.rgb = rgb;
      t.text = std::string(text.substr(j + 1, close - j - 1));
      out.push_back(std::move(t));
      i = close + 1;
      continue;
    }
    if (rest.starts_with(kFacePrefix)) {
      // {faceanim,/aNN}
      const size_t j = i + kFace.size();
      // The length is tested before the two digits and the brace are read. "{faceanim,/a07}"
      // passes and gives face 7.
      if (!rest.starts_with(kFace) || j + 3 > text.size() || text[j] < '0' ||
          text[j] > '9' || text[j + 1] < '0' || text[j + 1] > '9' || text[j + 2] != '}') {
        return fail(i, "an emoticon token is {faceanim,/aNN} with two digits");
      }
      flush();
      MarkupToken t;
      t.kind = MarkupToken::Kind::face;
      t.face = (text[j] - '0') * 10 + (text[j + 1] - '0');
      out.push_back(t);
      i = j + 3;
      continue;
    }
    pending.push_back(text[i]);
    ++i;
  }
  flush();
  return out;
}

}  // namespace court::common
